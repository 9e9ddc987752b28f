#include "export/export_prepare.h"

#include <filesystem>

#include "base/json_value.h"
#include "base/uuid.h"
#include "platform/file_util.h"

namespace rediv::FFmpegExport {

namespace {

// An element as a dictionary is printed in messages: ["key": value, …], "[:]" when empty.
std::string printed(const JSONValue& element) {
    const JSONValue::Object& members = element.asObject();
    if (members.empty())
        return "[:]";
    std::string out = "[";
    bool first = true;
    for (const auto& [key, value] : members) {
        out += first ? "" : ", ";
        first = false;
        out += writeJSON(JSONValue(key)).valueOr("\"\"") + ": " + writeJSON(value).valueOr("null");
    }
    return out + "]";
}

const std::string* stringMember(const JSONValue& element, std::string_view key) {
    const JSONValue* member = element.find(key);
    return member && member->isString() ? &member->asString() : nullptr;
}

} // namespace

Result<std::vector<TitleLayer>> titleGroups(const std::string& path) {
    const Error unreadable = Error::invalidInput(
        "--title-groups ต้องเป็นไฟล์ JSON [{\"under\": \"<track id>\", \"list\": \"<ffconcat>\"}]: " + path);
    const Result<std::string> bytes = readFileBytes(path);
    if (!bytes)
        return unreadable;
    const Result<JSONValue> json = parseJSON(*bytes);
    if (!json || !json->isArray())
        return unreadable;
    for (const JSONValue& element : json->asArray())
        if (!element.isObject())
            return unreadable;

    std::vector<TitleLayer> layers;
    for (const JSONValue& element : json->asArray()) {
        const std::string* under = stringMember(element, "under");
        const std::string* list = stringMember(element, "list");
        const std::optional<UUID> id = under ? UUID::parse(*under) : std::nullopt;
        std::error_code error;
        if (!id || !list || !std::filesystem::exists(*list, error))
            return Error::invalidInput(
                "--title-groups: แต่ละรายการต้องมี under (track id) และ list (ไฟล์ ffconcat ที่มีอยู่): " +
                printed(element));
        layers.push_back(TitleLayer{*id, *list});
    }
    return layers;
}

} // namespace rediv::FFmpegExport
