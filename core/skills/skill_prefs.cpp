#include "skills/skill_prefs.h"

#include "base/json_value.h"
#include "platform/atomic_file.h"
#include "platform/file_util.h"
#include "runtime/kit_linker.h"
#include "skills/vendor_kit.h"

namespace rediv {

namespace fs = std::filesystem;

Result<SkillPrefs> SkillPrefs::decode(std::string_view text) {
    Result<JSONValue> json = parseJSON(text);
    const Error unreadable = Error::invalidInput("skills-state.json is not a skill preferences record");
    if (!json || !json->isObject())
        return unreadable;
    const JSONValue* schema = json->find("schema");
    const JSONValue* disabled = json->find("disabled");
    if (!schema || !schema->isInteger() || !schema->asInt64() || !disabled || !disabled->isArray())
        return unreadable;
    SkillPrefs prefs;
    prefs.schema = *schema->asInt64();
    for (const JSONValue& name : disabled->asArray()) {
        if (!name.isString())
            return unreadable;
        prefs.disabled.push_back(name.asString());
    }
    return prefs;
}

std::string SkillPrefs::encode() const {
    const std::set<std::string> names(disabled.begin(), disabled.end());
    JSONValue list = JSONValue::array();
    for (const std::string& name : names)
        list.push(name);
    JSONValue json = JSONValue::object();
    json["disabled"] = std::move(list);
    json["schema"] = schema;
    return writeJSON(json, {.pretty = true}).value();
}

SkillPrefs SkillLibrary::prefs(const KitLayout& layout) {
    Result<std::string> text = readFileBytes(layout.skillsState(), 1u << 20);
    if (!text)
        return {};
    Result<SkillPrefs> decoded = SkillPrefs::decode(*text);
    return decoded ? *decoded : SkillPrefs{};
}

std::set<std::string> SkillLibrary::disabledNames(const KitLayout& layout) {
    const SkillPrefs read = prefs(layout);
    return {read.disabled.begin(), read.disabled.end()};
}

std::vector<SetupAction> SkillLibrary::refreshWorkspace(const KitLayout& layout) {
    if (!SkillConnector::connectedVendor(layout) || !isDirectory(layout.workspace))
        return {};
    return KitLinker::buildWorkspace(layout, false);
}

Result<std::vector<SetupAction>> SkillLibrary::setEnabled(const std::string& name, bool enabled,
                                                          const KitLayout& layout) {
    if (Result<void> allowed = guardOutsideVendor(layout.skillsState(), layout); !allowed)
        return allowed.error();
    SkillPrefs read = prefs(layout);
    std::set<std::string> names(read.disabled.begin(), read.disabled.end());
    if (enabled)
        names.erase(name);
    else
        names.insert(name);
    read.disabled.assign(names.begin(), names.end());
    std::error_code ec;
    fs::create_directories(layout.kitHome, ec);
    if (ec)
        return Error::io(layout.kitHome.string() + ": " + ec.message());
    if (Result<void> written = writeFileAtomically(layout.skillsState(), read.encode() + "\n"); !written)
        return written.error();
    return refreshWorkspace(layout);
}

} // namespace rediv
