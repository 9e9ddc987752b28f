#include "motion/motion_command.h"

#include <algorithm>

#include "base/graphemes.h"
#include "base/text_case.h"
#include "base/unicode_text.h"
#include "base/url.h"
#include "timeline/record_json.h"

namespace rediv {

namespace {

// A map of text to text, read whole or not at all.
std::optional<std::map<std::string, std::string>> readTextMap(const JSONValue& json, std::string_view key,
                                                              bool urls) {
    const JSONValue* member = presentMember(json, key);
    if (member == nullptr || !member->isObject())
        return std::nullopt;
    std::map<std::string, std::string> map;
    for (const auto& [name, value] : member->asObject()) {
        if (!value.isString() || (urls && !URL::parse(value.asString())))
            return std::nullopt;
        map.emplace(name, value.asString());
    }
    return map;
}

std::optional<std::vector<std::string>> readURLList(const JSONValue& json, std::string_view key) {
    const JSONValue* member = presentMember(json, key);
    if (member == nullptr || !member->isArray())
        return std::nullopt;
    std::vector<std::string> list;
    for (const JSONValue& value : member->asArray()) {
        if (!value.isString() || !URL::parse(value.asString()))
            return std::nullopt;
        list.push_back(value.asString());
    }
    return list;
}

JSONValue textMap(const std::map<std::string, std::string>& map) {
    JSONValue::Object object;
    for (const auto& [name, value] : map)
        object[name] = value;
    return object;
}

} // namespace

bool MotionCommand::asksForMotion(std::string_view instruction) {
    const std::string lower = lowercased(instruction);
    return std::any_of(motionWords.begin(), motionWords.end(),
                       [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

std::string MotionCommand::aiPrompt() const {
    std::string prompt(UnicodeText::trimmed(brief));
    prompt += "\nการวาง: " + MotionScenePlacements::promptHint(placement);
    if (!references.empty()) {
        prompt += "\nผู้ใช้แนบรูปตัวอย่าง " + std::to_string(std::min(references.size(), maxReferences)) +
                  " รูป = แบบที่อยากได้ (สี ฟอนต์ การจัดวาง อารมณ์) — ทำให้ออกมาหน้าตาแนวเดียวกัน ไม่ต้องลอกทุกจุด";
    }
    return prompt;
}

std::string MotionCommand::clipLabel() const {
    std::string name = templateID ? templateName : Graphemes::prefix(brief, 24);
    if (name.empty())
        name = "โมชัน";
    return "🎬 " + name;
}

Result<MotionCommand> JSONCoding<MotionCommand>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isObject())
        return typeMismatch("MotionCommand", json);
    MotionCommand command;
    (void)readNumber(json, "at", command.at);
    if (double duration = 0; readNumber(json, "duration", duration) == MemberRead::Ok)
        command.duration = duration;
    if (std::string id; readText(json, "templateID", id) == MemberRead::Ok)
        command.templateID = id;
    (void)readText(json, "templateName", command.templateName);
    if (auto values = readTextMap(json, "values", false))
        command.values = std::move(*values);
    if (auto images = readTextMap(json, "images", true))
        command.images = std::move(*images);
    (void)readText(json, "brief", command.brief);
    (void)readEnumeration(json, "placement", command.placement);
    if (auto references = readURLList(json, "references"))
        command.references = std::move(*references);
    return command;
}

JSONValue JSONCoding<MotionCommand>::encode(const MotionCommand& command) {
    JSONValue::Object object;
    object["at"] = command.at;
    if (command.duration)
        object["duration"] = *command.duration;
    if (command.templateID)
        object["templateID"] = *command.templateID;
    object["templateName"] = command.templateName;
    object["values"] = textMap(command.values);
    object["images"] = textMap(command.images);
    object["brief"] = command.brief;
    object["placement"] = rawValue(command.placement);
    JSONValue::Array references;
    for (const std::string& url : command.references)
        references.push_back(url);
    object["references"] = std::move(references);
    return object;
}

} // namespace rediv
