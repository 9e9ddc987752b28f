#include "prompts/technique_notebook.h"

#include <algorithm>

#include "base/iso_date.h"
#include "base/json_value.h"
#include "base/unicode_text.h"
#include "platform/atomic_file.h"
#include "platform/file_util.h"
#include "platform/app_folders.h"

namespace rediv {

namespace fs = std::filesystem;

std::string_view storageKey(ClipStyle style) { return slug(style); }

namespace TechniqueNotebook {

namespace {

std::chrono::sys_seconds nowSeconds() { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); }

std::optional<TechniqueLesson> decodeLesson(const JSONValue& json) {
    const JSONValue* text = json.find("text");
    if (!text || !text->isString())
        return std::nullopt;
    TechniqueLesson lesson;
    lesson.text = text->asString();
    auto string = [&](const char* key) -> const std::string* {
        const JSONValue* value = json.find(key);
        return value && value->isString() ? &value->asString() : nullptr;
    };
    if (const std::string* id = string("id"))
        lesson.id = UUID::parse(*id).value_or(UUID::random());
    if (const std::string* why = string("why"))
        lesson.why = *why;
    if (const std::string* style = string("style"))
        lesson.style = *style;
    if (const std::string* origin = string("origin"))
        lesson.origin = *origin;
    lesson.createdAt = nowSeconds();
    if (const std::string* created = string("createdAt"))
        if (auto date = parseISODate(*created))
            lesson.createdAt = *date;
    if (const JSONValue* enabled = json.find("enabled"); enabled && enabled->isBool())
        lesson.enabled = enabled->asBool();
    return lesson;
}

JSONValue encodeLesson(const TechniqueLesson& lesson) {
    JSONValue json = JSONValue::object();
    json["createdAt"] = isoDateText(lesson.createdAt);
    json["enabled"] = lesson.enabled;
    json["id"] = lesson.id.uuidString();
    json["origin"] = lesson.origin;
    if (lesson.style)
        json["style"] = *lesson.style;
    json["text"] = lesson.text;
    json["why"] = lesson.why;
    return json;
}

} // namespace

fs::path defaultFile(const fs::path& home) { return AppFolders::data(home) / "notebook.json"; }

std::vector<TechniqueLesson> load(const fs::path& file) {
    Result<std::string> bytes = readFileBytes(file, 64u << 20);
    if (!bytes)
        return {};
    Result<JSONValue> json = parseJSON(*bytes);
    if (!json || !json->isObject())
        return {};
    const JSONValue* version = json->find("version");
    const JSONValue* lessons = json->find("lessons");
    if (!version || !version->isInteger() || !lessons || !lessons->isArray())
        return {};
    std::vector<TechniqueLesson> out;
    for (const JSONValue& item : lessons->asArray()) {
        std::optional<TechniqueLesson> lesson = decodeLesson(item);
        if (!lesson)
            return {};
        out.push_back(std::move(*lesson));
    }
    return out;
}

Result<void> save(const std::vector<TechniqueLesson>& lessons, const fs::path& file) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec)
        return Error::fromErrno("mkdir", file.parent_path().string(), ec.value());
    JSONValue list = JSONValue::array();
    for (const TechniqueLesson& lesson : lessons)
        list.push(encodeLesson(lesson));
    JSONValue json = JSONValue::object();
    json["lessons"] = std::move(list);
    json["version"] = 1;
    Result<std::string> text = writeJSON(json, {.pretty = true});
    if (!text)
        return text.error();
    return writeFileAtomically(file, *text);
}

std::vector<TechniqueLesson> applicable(const std::vector<TechniqueLesson>& lessons, ClipStyle style) {
    std::vector<TechniqueLesson> out;
    for (const TechniqueLesson& lesson : lessons)
        if (lesson.enabled && (!lesson.style || *lesson.style == storageKey(style)))
            out.push_back(lesson);
    std::stable_sort(out.begin(), out.end(),
                     [](const TechniqueLesson& a, const TechniqueLesson& b) { return a.createdAt > b.createdAt; });
    return out;
}

std::optional<std::string> promptBlock(const std::vector<TechniqueLesson>& lessons, ClipStyle style) {
    const std::vector<TechniqueLesson> chosen = applicable(lessons, style);
    if (chosen.empty())
        return std::nullopt;
    std::string block = "## สมุดเทคนิคของผู้ใช้คนนี้ (บทเรียนจากงานก่อนๆ ที่ผู้ใช้ยืนยันแล้ว — สไตล์ " +
                        std::string(rawValue(style)) + ")\n";
    for (std::size_t i = 0; i < chosen.size() && i < promptLimit; ++i)
        block += (i > 0 ? "\n" : "") + std::string("- ") + std::string(UnicodeText::trimmed(chosen[i].text));
    block += "\nทำตามบทเรียนเหล่านี้ เว้นแต่คำสั่งหรือบรีฟของงานนี้บอกเป็นอย่างอื่น (คำสั่งของงานนี้มาก่อน)";
    return block;
}

std::optional<std::string> rememberText(std::string_view typed) {
    std::string_view text = UnicodeText::trimmed(typed);
    static constexpr std::string_view triggers[] = {"จำไว้ว่า", "จำไว้:", "จำไว้ :", "จำไว้"};
    for (std::string_view trigger : triggers) {
        if (!text.starts_with(trigger))
            continue;
        std::string rest(text.substr(trigger.size()));
        auto strip = [](std::string& value) {
            static const std::string_view marks[] = {" ", ":", "–", "-", "\n", "\t"};
            for (bool changed = true; changed && !value.empty();) {
                changed = false;
                for (std::string_view mark : marks) {
                    if (value.starts_with(mark)) {
                        value.erase(0, mark.size());
                        changed = true;
                    }
                    if (value.ends_with(mark)) {
                        value.erase(value.size() - mark.size());
                        changed = true;
                    }
                }
            }
        };
        strip(rest);
        if (rest.empty())
            return std::nullopt;
        return rest;
    }
    return std::nullopt;
}

} // namespace TechniqueNotebook
} // namespace rediv
