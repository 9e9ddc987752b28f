#include "runtime/build_commit.h"

namespace rediv::BuildCommit {
namespace {

// Trimmed of spaces and tabs; empty, "dev" and "?" count as absent.
std::optional<std::string> known(std::optional<std::string> value) {
    if (!value)
        return std::nullopt;
    const std::string& text = *value;
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    const auto last = text.find_last_not_of(" \t");
    std::string trimmed = text.substr(first, last - first + 1);
    if (trimmed == "dev" || trimmed == "?")
        return std::nullopt;
    return trimmed;
}

std::optional<std::string> infoText(const JSONValue* info, std::string_view key) {
    const JSONValue* member = info ? info->find(key) : nullptr;
    if (!member || !member->isString())
        return std::nullopt;
    return member->asString();
}

std::string orUnknown(std::optional<std::string> value) {
    return value ? std::move(*value) : std::string(Stamp::unknown);
}

} // namespace

Stamp Stamp::resolve(const JSONValue* info, std::optional<std::string> version, std::optional<std::string> build,
                     std::optional<std::string> commit, std::optional<std::string> builtAt) {
    Stamp stamp;
    auto bundleVersion = known(infoText(info, "CFBundleShortVersionString"));
    stamp.version = orUnknown(bundleVersion ? bundleVersion : known(std::move(version)));
    auto bundleBuild = known(infoText(info, "CFBundleVersion"));
    stamp.build = orUnknown(bundleBuild ? bundleBuild : known(std::move(build)));
    stamp.commit = orUnknown(known(std::move(commit)));
    stamp.builtAt = orUnknown(known(std::move(builtAt)));
    return stamp;
}

std::string Stamp::line() const {
    std::string text = "Dizezov " + version + " (" + build + ") · commit " + commit + " · built " + builtAt;
    if (!stamped())
        text += " · ไม่ได้ประทับ commit ตอน build (unknown)";
    return text;
}

JSONValue Stamp::json() const {
    JSONValue object = JSONValue::object();
    object["type"] = "version";
    object["app"] = "Dizezov";
    object["version"] = version;
    object["build"] = build;
    object["commit"] = commit;
    object["builtAt"] = builtAt;
    object["stamped"] = stamped();
    return object;
}

} // namespace rediv::BuildCommit
