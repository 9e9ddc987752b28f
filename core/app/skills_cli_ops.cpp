#include "app/skills_cli.h"

#include <algorithm>
#include <set>

#include "base/graphemes.h"
#include "base/iso_date.h"
#include "base/text_case.h"
#include "base/unicode_text.h"
#include "prompts/liked_examples.h"
#include "prompts/technique_notebook.h"
#include "runtime/dev_log.h"
#include "skills/skill_package.h"
#include "skills/skill_prefs.h"
#include "skills/user_skills.h"

namespace rediv::SkillsCLI {

namespace fs = std::filesystem;
using Note = std::optional<std::string>;

namespace {

Error refusal(std::string message) { return Error::invalidInput(std::move(message)); }

std::optional<std::string> text(const JSONValue& request, const char* key) {
    const JSONValue* value = request.find(key);
    if (!value || !value->isString() || value->asString().empty())
        return std::nullopt;
    return value->asString();
}

// The texts of an array field, in order; other elements skipped.
std::vector<std::string> strings(const JSONValue& request, const char* key) {
    std::vector<std::string> out;
    const JSONValue* value = request.find(key);
    if (value && value->isArray())
        for (const JSONValue& item : value->asArray())
            if (item.isString())
                out.push_back(item.asString());
    return out;
}

Result<fs::path> zipPath(const JSONValue& request, std::string_view extension) {
    std::optional<std::string> path = text(request, "path");
    if (!path)
        return refusal("เลือกที่เก็บไฟล์ก่อน");
    if (asciiLowercased(fs::path(*path).filename().string()).ends_with(extension))
        return fs::path(*path);
    return fs::path(*path + std::string(extension));
}

Result<fs::path> skillFile(const JSONValue& request) {
    if (std::optional<std::string> path = text(request, "path"))
        return fs::path(*path);
    return refusal("เลือกไฟล์ .tirroskill.zip ก่อน");
}

Result<std::string> skillName(const JSONValue& request) {
    if (std::optional<std::string> name = text(request, "name"))
        return *name;
    return refusal("ไม่มีชื่อ skill");
}

// Installs the candidates in order; skills installed before a failure stay.
Result<std::vector<std::string>> installAll(const std::vector<SkillCandidate>& candidates, const Inputs& inputs) {
    std::vector<std::string> names;
    for (const SkillCandidate& candidate : candidates) {
        Result<SkillLibrary::InstallResult> installed = SkillLibrary::install(candidate, inputs.layout);
        if (!installed)
            return installed.error();
        names.push_back(installed->name);
    }
    return names;
}

Result<Note> load(const JSONValue& request, const Inputs& inputs) {
    Result<fs::path> file = skillFile(request);
    if (!file)
        return file.error();
    Result<SkillInspection> inspection = SkillLibrary::inspect(*file, inputs.layout, inputs.seedDir);
    if (!inspection)
        return inspection.error();
    std::vector<std::string> badLines, badNames;
    for (const SkillCandidate& candidate : inspection->candidates)
        if (!candidate.isValid()) {
            badLines.push_back(candidate.name + ": " + SkillLibrary::joined(candidate.errors, " · "));
            badNames.push_back(candidate.name);
        }
    const std::vector<SkillCandidate> valid = inspection->valid();
    if (valid.empty()) {
        inspection->cleanup();
        return refusal(SkillLibrary::joined(badLines, "\n"));
    }
    Result<std::vector<std::string>> installed = installAll(valid, inputs);
    inspection->cleanup();
    if (!installed)
        return installed.error();
    std::string note = "โหลดแล้ว: " + SkillLibrary::joined(*installed, ", ");
    if (!badNames.empty())
        note += "\nข้าม: " + SkillLibrary::joined(badNames, ", ");
    return Note(note);
}

JSONValue signedCandidates(const SkillInspection& inspection) {
    JSONValue out = JSONValue::array();
    for (const SkillCandidate& candidate : inspection.candidates) {
        JSONValue item = JSONValue::object();
        item["name"] = candidate.name;
        item["valid"] = candidate.isValid();
        item["errors"] = textList(candidate.errors);
        out.push(std::move(item));
    }
    return out;
}

JSONValue mineCandidates(const UserSkills::Inspection& inspection) {
    JSONValue out = JSONValue::array();
    for (const UserSkills::Candidate& candidate : inspection.candidates) {
        JSONValue item = JSONValue::object();
        item["name"] = candidate.name;
        item["description"] = candidate.description;
        item["skillText"] = Graphemes::prefix(candidate.skillText, 20000);
        item["files"] = candidate.fileCount;
        item["replaces"] = candidate.replaces;
        item["valid"] = candidate.isValid();
        item["errors"] = textList(candidate.errors);
        out.push(std::move(item));
    }
    return out;
}

Result<Note> importFile(const JSONValue& request, const Inputs& inputs, JSONValue& extra, bool accept) {
    Result<fs::path> file = skillFile(request);
    if (!file)
        return file.error();
    const std::vector<std::string> chosenList = strings(request, "names");
    const std::set<std::string> chosen(chosenList.begin(), chosenList.end());
    auto isChosen = [&](const std::string& name) { return chosen.empty() || chosen.contains(name); };

    if (Result<SkillInspection> inspection = SkillLibrary::inspect(*file, inputs.layout, inputs.seedDir)) {
        if (!inspection->valid().empty()) {
            extra["kind"] = "signed";
            extra["candidates"] = signedCandidates(*inspection);
            if (!accept) {
                inspection->cleanup();
                return Note();
            }
            std::vector<SkillCandidate> picked;
            for (const SkillCandidate& candidate : inspection->valid())
                if (isChosen(candidate.name))
                    picked.push_back(candidate);
            if (picked.empty()) {
                inspection->cleanup();
                return refusal("ไม่มี skill ที่ติดตั้งได้ในไฟล์นี้");
            }
            Result<std::vector<std::string>> installed = installAll(picked, inputs);
            inspection->cleanup();
            if (!installed)
                return installed.error();
            return Note("ติดตั้ง " + SkillLibrary::joined(*installed, ", ") + " แล้ว");
        }
        inspection->cleanup();
    }

    Result<UserSkills::Inspection> inspection = UserSkills::inspect(*file, inputs.layout);
    if (!inspection)
        return refusal("โหลดไม่ได้: " + inspection.error().message);
    extra["kind"] = "mine";
    extra["candidates"] = mineCandidates(*inspection);
    if (!accept) {
        inspection->cleanup();
        return Note();
    }
    std::vector<UserSkills::Candidate> picked;
    for (const UserSkills::Candidate& candidate : inspection->valid())
        if (isChosen(candidate.name))
            picked.push_back(candidate);
    if (picked.empty()) {
        const auto& all = inspection->candidates;
        std::string reason = !all.empty() && !all.front().errors.empty() ? all.front().errors.front()
                                                                         : "ไม่มี Skill ที่ใช้ได้ในไฟล์นี้";
        inspection->cleanup();
        return refusal("โหลดไม่ได้: " + reason);
    }
    std::vector<std::string> added, failed;
    for (const UserSkills::Candidate& candidate : picked) {
        if (Result<fs::path> placed = UserSkills::accept(candidate, inputs.layout); placed)
            added.push_back(candidate.name);
        else
            failed.push_back(candidate.name + ": " + placed.error().message);
    }
    std::string note;
    if (!added.empty())
        note = "เพิ่ม " + SkillLibrary::joined(added, ", ") + " เป็น Skill ของคุณแล้ว";
    if (!failed.empty())
        note += (note.empty() ? "" : " · ") + std::string("ไม่สำเร็จ: ") + SkillLibrary::joined(failed, " · ");
    DevLog::log(failed.empty() ? DevLog::Level::info : DevLog::Level::warn, "skills", "นำเข้า Skill ของคุณ", note);
    inspection->cleanup();
    return Note(note);
}

Result<Note> exportMine(const JSONValue& request, const Inputs& inputs, JSONValue& extra) {
    const std::vector<std::string> chosenList = strings(request, "names");
    const std::set<std::string> chosen(chosenList.begin(), chosenList.end());
    std::vector<SkillInfo> mine;
    std::set<std::string> mineNames;
    for (const SkillInfo& skill : UserSkills::list(inputs.layout)) {
        if (skill.status != SkillInfo::Status::active)
            continue;
        mineNames.insert(skill.name);
        if (chosen.empty() || chosen.contains(skill.name))
            mine.push_back(skill);
    }
    std::vector<std::string> foreign;
    for (const std::string& name : chosen)
        if (!mineNames.contains(name))
            foreign.push_back(name);
    if (!foreign.empty())
        return refusal("ส่งออกได้เฉพาะ Skill ของคุณ: " + SkillLibrary::joined(foreign, ", "));
    if (mine.empty())
        return refusal("ไม่มี skill ให้ส่งออก");
    Result<fs::path> target = zipPath(request, ".tirroskill.zip");
    if (!target)
        return target.error();
    if (Result<void> written = SkillLibrary::exportSkills(mine, *target, inputs.appVersion); !written)
        return refusal("ส่งออกไม่สำเร็จ: " + written.error().message);
    std::vector<std::string> names;
    for (const SkillInfo& skill : mine)
        names.push_back(skill.name);
    DevLog::log(DevLog::Level::info, "skills", "ส่งออก Skill", SkillLibrary::joined(names, ", ") + " → " + target->string());
    extra["path"] = target->string();
    const std::string what = mine.size() == 1 ? mine.front().name : std::to_string(mine.size()) + " skill";
    return Note("ส่งออก " + what + " แล้ว → " + target->filename().string());
}

JSONValue lessonObject(const TechniqueLesson& lesson) {
    JSONValue out = JSONValue::object();
    out["id"] = lesson.id.uuidString();
    out["text"] = lesson.text;
    out["why"] = lesson.why;
    out["style"] = lesson.style ? JSONValue(*lesson.style) : JSONValue();
    out["enabled"] = lesson.enabled;
    return out;
}

std::vector<StoredExample> storedExamples(const Inputs& inputs) {
    return inputs.examplesDir ? LikedExamples::loadAll(*inputs.examplesDir) : std::vector<StoredExample>{};
}

// FIXME: the prompt entry of a liked example belongs to the prompts' example
// block; until it exists a skill cannot be made from examples.
Result<std::string> examplePromptEntry(const StoredExample&) {
    return Error::invalidInput("สร้าง Skill จากตัวอย่างที่ชอบยังไม่ได้ในรุ่นนี้ — เลือกเฉพาะบทเรียน");
}

// FIXME: the liked-example archive (export and import of ".tirroexample.zip")
// is not part of this build; both operations refuse honestly.
Error exampleArchiveMissing() { return Error::invalidInput("ยังไม่รองรับไฟล์ตัวอย่างในรุ่นนี้"); }

Result<Note> make(const JSONValue& request, const Inputs& inputs, JSONValue& extra) {
    auto field = [&](const char* key) {
        const JSONValue* value = request.find(key);
        return value && value->isString() ? std::string(UnicodeText::trimmed(value->asString())) : std::string();
    };
    const std::string title = field("title"), description = field("description");
    std::string name = field("name");
    if (name.empty())
        name = UserSkills::slug(title);
    if (title.empty())
        return refusal("ตั้งชื่อ Skill ก่อน");
    if (auto problem = UserSkills::nameProblem(name))
        return refusal(*problem);
    if (description.empty())
        return refusal("บอกว่าใช้เมื่อไร (AI อ่านบรรทัดนี้เพื่อเลือกใช้)");
    const std::vector<std::string> lessonIDs = strings(request, "lessonIds");
    const std::vector<std::string> exampleIDs = strings(request, "exampleIds");
    std::vector<UserSkills::Lesson> lessons;
    for (const TechniqueLesson& lesson : TechniqueNotebook::load(inputs.notebookFile))
        if (std::find(lessonIDs.begin(), lessonIDs.end(), lesson.id.uuidString()) != lessonIDs.end())
            lessons.push_back({lesson.text, lesson.why, lesson.style, lesson.createdAt});
    std::vector<StoredExample> examples;
    for (const StoredExample& stored : storedExamples(inputs))
        if (std::find(exampleIDs.begin(), exampleIDs.end(), stored.example.id.uuidString()) != exampleIDs.end())
            examples.push_back(stored);
    if (lessons.empty() && examples.empty())
        return refusal("เลือกบทเรียนหรือตัวอย่างอย่างน้อยหนึ่งอย่าง");
    std::vector<UserSkills::ExampleEntry> entries;
    for (std::size_t n = 0; n < examples.size(); ++n) {
        Result<std::string> entry = examplePromptEntry(examples[n]);
        if (!entry)
            return entry.error();
        entries.push_back({*entry, examples[n].example.name, examples[n].example.styleLabel()});
    }
    const std::string lowered = asciiLowercased(name);
    bool replaced = false;
    for (const std::string& existing : UserSkills::names(inputs.layout))
        replaced = replaced || asciiLowercased(existing) == lowered;
    std::map<std::string, std::string> styleNames;
    for (ClipStyle style : EnumCases<ClipStyle>::all)
        styleNames[std::string(slug(style))] = std::string(rawValue(style));
    const auto files = UserSkills::compose(name, title, description, lessons, entries, styleNames,
                                           std::chrono::system_clock::now());
    if (Result<fs::path> written = UserSkills::write(name, files, inputs.layout); !written)
        return written.error();
    DevLog::log(DevLog::Level::info, "skills", "สร้าง Skill ของคุณ",
                name + " · บทเรียน " + std::to_string(lessons.size()) + " · ตัวอย่าง " + std::to_string(examples.size()));
    extra["name"] = name;
    std::string note = "สร้าง " + name + " แล้ว — AI เห็น Skill นี้ตอนตัดงานที่เข้ากับคำอธิบาย";
    if (replaced)
        note += " · ตัวเดิมเก็บไว้ใน my skills/.backup";
    return Note(note);
}

} // namespace

Result<Note> perform(const JSONValue& request, const Inputs& inputs, JSONValue& extra) {
    const JSONValue* opValue = request.find("op");
    const std::string op = opValue && opValue->isString() ? opValue->asString() : "list";
    if (op == "list" || op == "repair")
        return Note();
    if (op == "enable") {
        Result<std::string> name = skillName(request);
        if (!name)
            return name.error();
        const JSONValue* on = request.find("on");
        const bool enabled = !(on && on->isBool()) || on->asBool();
        if (auto switched = SkillLibrary::setEnabled(*name, enabled, inputs.layout); !switched)
            return switched.error();
        return Note(enabled ? "เปิด " + *name + " แล้ว — AI จะใช้ตอนตัด"
                            : "ปิด " + *name + " แล้ว — AI จะไม่ใช้จนกว่าจะเปิดอีกครั้ง");
    }
    if (op == "remove") {
        Result<std::string> name = skillName(request);
        if (!name)
            return name.error();
        if (auto removed = SkillLibrary::remove(*name, inputs.layout); !removed)
            return removed.error();
        return Note("เอา " + *name + " ออกแล้ว (สำรองไว้ก่อน)");
    }
    if (op == "load")
        return load(request, inputs);
    if (op == "import.inspect" || op == "import.accept")
        return importFile(request, inputs, extra, op == "import.accept");
    if (op == "export")
        return exportMine(request, inputs, extra);
    if (op == "mine.remove") {
        Result<std::string> name = skillName(request);
        if (!name)
            return name.error();
        Result<fs::path> backup = UserSkills::remove(*name, inputs.layout);
        if (!backup)
            return backup.error();
        return Note("ลบ " + *name + " แล้ว (ย้ายไปไว้ที่ my skills/.backup/" + backup->filename().string() +
                    " กู้คืนได้)");
    }
    if (op == "make.sources") {
        JSONValue lessons = JSONValue::array();
        for (const TechniqueLesson& lesson : TechniqueNotebook::load(inputs.notebookFile))
            lessons.push(lessonObject(lesson));
        JSONValue examples = JSONValue::array();
        for (const StoredExample& stored : storedExamples(inputs)) {
            JSONValue item = JSONValue::object();
            item["id"] = stored.example.id.uuidString();
            item["name"] = stored.example.name;
            item["style"] = stored.example.style;
            item["createdAt"] = isoDateText(stored.example.createdAt);
            examples.push(std::move(item));
        }
        extra["lessons"] = std::move(lessons);
        extra["examples"] = std::move(examples);
        return Note();
    }
    if (op == "make")
        return make(request, inputs, extra);
    if (op == "examples.export") {
        const std::vector<std::string> ids = strings(request, "ids");
        std::size_t count = 0;
        for (const StoredExample& stored : storedExamples(inputs))
            if (ids.empty() || std::find(ids.begin(), ids.end(), stored.example.id.uuidString()) != ids.end())
                ++count;
        if (count == 0)
            return refusal("ยังไม่มีตัวอย่างให้ส่งออก");
        if (Result<fs::path> target = zipPath(request, ".tirroexample.zip"); !target)
            return target.error();
        return refusal("ส่งออกไม่สำเร็จ: " + exampleArchiveMissing().message);
    }
    if (op == "examples.import") {
        if (!text(request, "path"))
            return refusal("เลือกไฟล์ .tirroexample.zip ก่อน");
        return refusal("นำเข้าไม่ได้: " + exampleArchiveMissing().message);
    }
    return refusal("ไม่รู้จักคำสั่ง " + op);
}

} // namespace rediv::SkillsCLI
