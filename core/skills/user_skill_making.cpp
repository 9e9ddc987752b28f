#include "skills/user_skills.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "base/text_case.h"
#include "base/unicode_text.h"
#include "kit/kit_paths.h"
#include "platform/atomic_file.h"
#include "platform/file_replace.h"
#include "platform/file_util.h"
#include "skills/kit_seeder.h"
#include "skills/skill_frontmatter.h"
#include "skills/skill_package.h"
#include "skills/skill_prefs.h"
#include "skills/vendor_kit.h"

namespace rediv::UserSkills {

namespace fs = std::filesystem;

namespace {

// Runs one ICU transform over the text; nothing when it fails or gives nothing.
std::optional<std::string> transformed(const char* id, std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> transform(
        icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !transform)
        return std::nullopt;
    icu::UnicodeString value = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    transform->transliterate(value);
    std::string out;
    value.toUTF8String(out);
    if (out.empty())
        return std::nullopt;
    return out;
}

std::string trimHyphens(std::string text) {
    const std::size_t begin = text.find_first_not_of('-');
    if (begin == std::string::npos)
        return {};
    const std::size_t end = text.find_last_not_of('-');
    return text.substr(begin, end - begin + 1);
}

std::string localDate(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    ::tzset(); // localtime_r alone may keep a time zone read before TZ changed
    ::localtime_r(&seconds, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

Error failure(std::string text) { return Error::invalidInput(std::move(text)); }

} // namespace

std::string slug(std::string_view title) {
    const std::string latin = transformed("Any-Latin", title).value_or(std::string(title));
    const std::string plain =
        transformed("NFD; [:Nonspacing Mark:] Remove; NFC", latin).value_or(std::string(title));
    const std::string lowered = caseFolded(plain);
    std::string out;
    for (std::size_t i = 0; i < lowered.size();) {
        const unsigned char c = static_cast<unsigned char>(lowered[i]);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // One "-" for each character that is not an ASCII letter or digit (a
        // CR LF pair counts as one), runs collapsed.
        std::size_t next = i + 1;
        if (c >= 0x80)
            while (next < lowered.size() && (static_cast<unsigned char>(lowered[next]) & 0xC0) == 0x80)
                ++next;
        else if (c == '\r' && next < lowered.size() && lowered[next] == '\n')
            ++next;
        if (!out.ends_with('-'))
            out += '-';
        i = next;
    }
    out = trimHyphens(out);
    if (out.starts_with("my-"))
        out.erase(0, 3);
    if (out.empty())
        out = "skill";
    out = trimHyphens(out.substr(0, 50));
    return std::string(namePrefix) + out;
}

std::map<std::string, std::string> compose(const std::string& name, const std::string& title,
                                           const std::string& description, const std::vector<Lesson>& lessons,
                                           const std::vector<ExampleEntry>& examples,
                                           const std::map<std::string, std::string>& styleNames,
                                           std::chrono::system_clock::time_point now) {
    std::string quoted;
    for (char c : description) {
        if (c == '\\')
            quoted += "\\\\";
        else if (c == '"')
            quoted += "\\\"";
        else if (c == '\n')
            quoted += ' ';
        else
            quoted += c;
    }
    std::string skill = "---\nname: " + name + "\ndescription: \"" + quoted + "\"\n---\n\n# " + title + "\n\n" +
                        "Skill ที่ผู้ใช้สร้างเองในแอป Dizezov (" + localDate(now) +
                        ") จากสมุดเทคนิคและตัวอย่างงานที่ชอบ — ใช้เป็นแนวทางเรื่องจังหวะ โครงสร้าง ซับ ไตเติล "
                        "และสิ่งที่ผู้ใช้คนนี้ชอบ/ไม่ชอบ คำสั่งและบรีฟของงานที่ทำอยู่มาก่อน Skill นี้เสมอ\n";
    std::map<std::string, std::string> files;
    if (!lessons.empty()) {
        skill += "\n## บทเรียนที่ผู้ใช้ยืนยันแล้ว\n";
        std::map<std::string, std::vector<Lesson>> groups;
        for (const Lesson& lesson : lessons)
            groups[lesson.style.value_or("")].push_back(lesson);
        for (auto& [key, group] : groups) {
            std::string label = key.empty() ? "ทุกสไตล์" : key;
            if (auto it = styleNames.find(key); !key.empty() && it != styleNames.end())
                label = it->second;
            skill += "\n### " + label + "\n";
            std::stable_sort(group.begin(), group.end(),
                             [](const Lesson& a, const Lesson& b) { return a.createdAt < b.createdAt; });
            for (const Lesson& lesson : group) {
                skill += "- " + std::string(UnicodeText::trimmed(lesson.text));
                if (std::string_view why = UnicodeText::trimmed(lesson.why); !why.empty())
                    skill += " (เพราะ: " + std::string(why) + ")";
                skill += "\n";
            }
        }
    }
    if (!examples.empty()) {
        skill += "\n## ตัวอย่างงานที่ผู้ใช้ชอบ — เลียนแบบจังหวะ/โครงสร้าง/สไตล์ ไม่ใช่เนื้อหา\n"
                 "ห้ามคัดลอกคำพูด ชื่อร้าน ราคา หรือเนื้อหาจากตัวอย่างมาใส่งานอื่น · อ่านไฟล์ตัวอย่างเมื่องานเป็นสไตล์เดียวกัน\n\n";
        for (std::size_t n = 1; n <= examples.size(); ++n) {
            const ExampleEntry& example = examples[n - 1];
            const std::string reference = "references/example-" + std::to_string(n) + ".md";
            files[reference] = defang(example.entry) + "\n";
            std::string shownName = example.name;
            std::replace(shownName.begin(), shownName.end(), '\n', ' ');
            skill += "- `" + reference + "` — " + shownName + " (" + example.styleLabel + ")\n";
        }
    }
    files["SKILL.md"] = defang(skill);
    return files;
}

Result<fs::path> place(const fs::path& folder, const std::string& name, const KitLayout& layout,
                       std::chrono::system_clock::time_point now) {
    if (auto problem = textOnlyProblem(folder))
        return failure(*problem);
    std::optional<SkillFrontmatter::Map> map = SkillLibrary::frontmatter(folder);
    auto named = map ? map->find("name") : SkillFrontmatter::Map::const_iterator{};
    if (!map || named == map->end() || named->second != name)
        return failure("ชื่อใน SKILL.md ต้องเป็น " + name);
    if (Result<void> allowed = SkillLibrary::guardOutsideVendor(layout.mySkills(), layout); !allowed)
        return allowed.error();
    const fs::path destination = layout.mySkills() / name;
    std::optional<fs::path> backup;
    if (pathExistsOrIsLink(destination)) {
        if (Result<void> made = SkillLibrary::makeFolders(layout.mySkillsBackups()); !made)
            return made.error();
        backup = SkillLibrary::uniqueBackup(layout.mySkillsBackups(), name + "-" + KitSeeder::timestamp(now));
        if (Result<void> moved = mvNoReplace(*backup, destination); !moved)
            return moved.error();
    }
    if (Result<void> moved = mvNoReplace(destination, folder); !moved) {
        if (backup)
            (void)mvNoReplace(destination, *backup);
        return moved.error();
    }
    Trust trust = trustForUpdate(layout, now);
    const std::string lowered = asciiLowercased(name);
    std::erase_if(trust.skills, [&](const auto& entry) {
        return entry.first != name && asciiLowercased(entry.first) == lowered;
    });
    trust.skills[name] = hashes(destination);
    if (Result<void> saved = saveTrust(trust, layout); !saved)
        return saved.error();
    (void)SkillLibrary::refreshWorkspace(layout);
    return destination;
}

Result<fs::path> write(const std::string& name, const std::map<std::string, std::string>& files,
                       const KitLayout& layout, std::chrono::system_clock::time_point now) {
    if (auto problem = nameProblem(name))
        return failure(*problem);
    if (!files.contains("SKILL.md"))
        return failure("ไม่มี SKILL.md");
    if (Result<void> made = SkillLibrary::makeFolders(layout.mySkills()); !made)
        return made.error();
    Result<fs::path> staging = SkillLibrary::makeWorkFolder(layout.mySkills(), ".staging-");
    if (!staging)
        return staging.error();
    const SkillLibrary::WorkFolderGuard cleanup{*staging};
    const fs::path built = *staging / name;
    for (const auto& [path, text] : files) {
        if (!isSafeRelativePath(path))
            return failure("ชื่อไฟล์ใช้ไม่ได้: " + path);
        if (Result<void> made = SkillLibrary::makeFolders((built / path).parent_path()); !made)
            return made.error();
        if (Result<void> written = writeFileAtomically(built / path, text); !written)
            return written.error();
    }
    return place(built, name, layout, now);
}

Result<fs::path> remove(const std::string& name, const KitLayout& layout, std::chrono::system_clock::time_point now) {
    const fs::path folder = layout.mySkills() / name;
    if (nameProblem(name) || !pathExistsOrIsLink(folder))
        return failure("ไม่มี Skill " + name);
    if (Result<void> made = SkillLibrary::makeFolders(layout.mySkillsBackups()); !made)
        return made.error();
    const fs::path backup =
        SkillLibrary::uniqueBackup(layout.mySkillsBackups(), name + "-" + KitSeeder::timestamp(now) + "-removed");
    if (Result<void> moved = mvNoReplace(backup, folder); !moved)
        return moved.error();
    Trust trust = trustForUpdate(layout, now);
    trust.skills.erase(name);
    if (Result<void> saved = saveTrust(trust, layout); !saved)
        return saved.error();
    (void)SkillLibrary::refreshWorkspace(layout);
    return backup;
}

} // namespace rediv::UserSkills
