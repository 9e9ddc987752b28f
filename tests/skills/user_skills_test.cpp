#include "skills/user_skills.h"

#include <gtest/gtest.h>

#include "skill_kit_fixture.h"
#include "skills/kit_seeder.h"
#include "skills/skill_package.h"
#include "skills/skill_prefs.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::SkillKit;
using test::writeFile;
using test::writeSkill;

const auto kNow = std::chrono::system_clock::from_time_t(1'700'000'000);

TEST(UserSkills, TextOnlyChecksRefuseProgramsCommandsAndHiddenText) {
    struct Case {
        std::map<std::string, std::string> files;
        std::optional<std::string> problem;
    };
    const std::string skill = "---\nname: my-a\ndescription: d\n---\n";
    const Case cases[] = {
        {{{"SKILL.md", skill}, {"notes.TXT", "n"}}, std::nullopt},
        {{{"SKILL.md", skill}, {"README", "n"}}, "มีไฟล์ README — Skill ของคุณรับเฉพาะไฟล์ข้อความ (.md .txt .json) ไม่รับสคริปต์หรือโปรแกรม"},
        {{{"SKILL.md", skill}, {"tool.py", "n"}}, "มีไฟล์ tool.py — Skill ของคุณรับเฉพาะไฟล์ข้อความ (.md .txt .json) ไม่รับสคริปต์หรือโปรแกรม"},
        {{{"SKILL.md", skill}, {"__MACOSX/x.md", "n"}}, "มี __MACOSX — Skill ของคุณต้องเป็นไฟล์ข้อความเท่านั้น"},
        {{{"SKILL.md", skill}, {".DS_Store", "\xff"}}, std::nullopt},
        {{{"SKILL.md", skill}, {"a.md", "run !`ls`"}}, "a.md มีคำสั่งแบบ !` … ` — Skill ของคุณสั่งรันคำสั่งไม่ได้"},
        {{{"SKILL.md", skill}, {"a.md", "x\n   ```!bash\n"}}, "a.md มีคำสั่งแบบ !` … ` — Skill ของคุณสั่งรันคำสั่งไม่ได้"},
        {{{"SKILL.md", skill}, {"a.md", "a\u202Eb"}}, "a.md มีตัวอักษรที่มองไม่เห็น — นำเข้าไม่ได้"},
        {{{"SKILL.md", skill}, {"a.md", "a\u200Bb"}}, std::nullopt},
        {{{"SKILL.md", skill}, {"a.md", "\xff"}}, "อ่านไฟล์ a.md เป็นข้อความ UTF-8 ไม่ได้"},
        {{{"SKILL.md", "---\nName: x\n---\n"}}, "SKILL.md หัวไฟล์มี Name — Skill ของคุณใส่ได้แค่ name, description, version"},
        {{{"SKILL.md", "---\nname : x\n---\n"}}, "SKILL.md หัวไฟล์มี name  — Skill ของคุณใส่ได้แค่ name, description, version"},
        {{{"SKILL.md", "---\n  indented\nname: x\n---\n"}}, "SKILL.md หัวไฟล์มีรูปแบบที่ไม่รับ"},
        {{{"SKILL.md", "---\n# note\n\nname: x\n  more\n---\n"}}, std::nullopt},
        {{{"SKILL.md", "---\nname: x\n"}}, "SKILL.md เปิดหัวไฟล์ (---) แล้วไม่ปิด"},
        {{{"SKILL.md", "# Title\nno front matter\n"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        for (const auto& [path, content] : c.files)
            writeFile(dir / path, content);
        EXPECT_EQ(UserSkills::textOnlyProblem(dir.path()), c.problem) << c.files.rbegin()->first;
    }
    test::TempDir sized;
    writeFile(sized / "SKILL.md", std::string(UserSkills::maxBytes, 'a'));
    EXPECT_EQ(UserSkills::textOnlyProblem(sized.path()), std::nullopt);
    writeFile(sized / "b.md", "b");
    EXPECT_EQ(UserSkills::textOnlyProblem(sized.path()), "ใหญ่ 2.1 MB — Skill ของคุณต้องไม่เกิน 2.1 MB");
}

TEST(UserSkills, DefangBreaksCommandsAndDropsHiddenCharacters) {
    EXPECT_EQ(UserSkills::defang("run !`ls` now\n   ```!bash\n~~~!!x\na\u202Eb\u200B"),
              "run ! `ls` now\n   ```bash\n~~~!x\nab\u200B");
}

TEST(UserSkills, SlugsMakeValidNames) {
    EXPECT_EQ(UserSkills::slug("My Food Notes"), "my-food-notes");
    EXPECT_EQ(UserSkills::slug(""), "my-skill");
    EXPECT_EQ(UserSkills::slug("my-notes"), "my-notes");
    EXPECT_EQ(UserSkills::slug("My Notes!!"), "my-notes");
    EXPECT_EQ(UserSkills::slug(std::string(80, 'A')), "my-" + std::string(50, 'a'));
    const std::string thai = UserSkills::slug("อาหารไทย");
    EXPECT_TRUE(thai.starts_with("my-")) << thai;
    EXPECT_EQ(UserSkills::nameProblem(thai), std::nullopt) << thai;
    EXPECT_EQ(UserSkills::nameProblem("my-"), "ชื่อ Skill ของคุณต้องขึ้นต้นด้วย my- (เช่น my-food-notes)");
    EXPECT_EQ(UserSkills::nameProblem("food-notes"), "ชื่อ Skill ของคุณต้องขึ้นต้นด้วย my- (เช่น my-food-notes)");
    EXPECT_EQ(UserSkills::nameProblem("my-a"), std::nullopt);
}

TEST(UserSkills, ComposeGroupsLessonsByStyle) {
    const std::chrono::sys_seconds t{std::chrono::seconds(1'700'000'000)};
    const std::vector<UserSkills::Lesson> lessons = {
        {"later food", "", "food", t + std::chrono::seconds(5)},
        {"  earlier food\n", " \n", "food", t},
        {"vlog rule", "because", "vlog", t},
        {"every\u202E style", "", std::nullopt, t},
    };
    const auto files = UserSkills::compose("my-a", "Title", "use \"when\" \\ a\nb", lessons, {},
                                           {{"food", "รีวิวอาหาร"}}, kNow);
    ASSERT_EQ(files.size(), 1u);
    const std::string& text = files.at("SKILL.md");
    EXPECT_NE(text.find("---\nname: my-a\ndescription: \"use \\\"when\\\" \\\\ a b\"\n---\n\n# Title\n\n"), std::string::npos);
    EXPECT_NE(text.find("## บทเรียนที่ผู้ใช้ยืนยันแล้ว\n\n### ทุกสไตล์\n- every style\n\n### รีวิวอาหาร\n- earlier food\n"
                        "- later food\n\n### vlog\n- vlog rule (เพราะ: because)\n"),
              std::string::npos)
        << text;
}

TEST(UserSkills, WrittenSkillsAreTrustedUntilEditedAndRemovedIntoTheBackup) {
    SkillKit kit;
    (void)kit.launch();
    const auto files = UserSkills::compose("my-a", "A", "d", {{"rule", "", std::nullopt, {}}}, {}, {}, kNow);
    Result<fs::path> placed = UserSkills::write("my-a", files, kit.layout, kNow);
    ASSERT_TRUE(placed.ok()) << placed.error().message;
    EXPECT_TRUE(fs::exists(kit.layout.workspace / ".claude/skills/my-a/SKILL.md"));
    std::vector<SkillInfo> mine = UserSkills::list(kit.layout);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].status, SkillInfo::Status::active);

    for (const std::string bad : {"../x.md", "a/../b.md"})
        EXPECT_EQ(UserSkills::write("my-b", {{"SKILL.md", "x"}, {bad, "x"}}, kit.layout, kNow).error().message,
                  "ชื่อไฟล์ใช้ไม่ได้: " + bad);
    Result<fs::path> again = UserSkills::write("my-a", files, kit.layout, kNow);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(fs::exists(kit.layout.mySkillsBackups() / ("my-a-" + KitSeeder::timestamp(kNow))));

    writeFile(kit.layout.mySkills() / "my-a/extra.md", "");
    EXPECT_EQ(UserSkills::list(kit.layout)[0].problems,
              (std::vector<std::string>{"ไฟล์ถูกแก้นอกแอปหลังสร้าง — สร้างใหม่หรือนำเข้าใหม่"}));
    EXPECT_TRUE(UserSkills::usable(kit.layout).empty());
    (void)SkillLibrary::refreshWorkspace(kit.layout);
    EXPECT_FALSE(fs::exists(fs::symlink_status(kit.layout.workspace / ".agents/skills/my-a")));
    fs::create_directories(kit.layout.mySkills() / "my-hand");
    writeFile(kit.layout.mySkills() / "my-hand/SKILL.md", "---\nname: my-hand\n---\n");
    EXPECT_EQ(UserSkills::list(kit.layout)[1].problems, (std::vector<std::string>{"ไม่ได้สร้างหรือยอมรับในเครื่องนี้"}));

    Result<fs::path> backup = UserSkills::remove("my-a", kit.layout, kNow);
    ASSERT_TRUE(backup.ok());
    EXPECT_EQ(backup->filename(), "my-a-" + KitSeeder::timestamp(kNow) + "-removed");
    EXPECT_EQ(UserSkills::remove("my-a", kit.layout, kNow).error().message, "ไม่มี Skill my-a");

    writeFile(kit.layout.mySkillsTrust(), R"({"skills":{}})");
    ASSERT_TRUE(UserSkills::write("my-c", {{"SKILL.md", "---\nname: my-c\n---\n"}}, kit.layout, kNow).ok());
    EXPECT_TRUE(fs::exists(kit.layout.kitHome / ("my-skills-trust.json.unreadable-" + KitSeeder::timestamp(kNow))));
}

TEST(UserSkills, ExportedSkillsImportAndTamperedOnesDoNot) {
    SkillKit kit;
    (void)kit.launch();
    const auto files = UserSkills::compose("my-a", "A", "d", {{"rule", "", std::nullopt, {}}}, {}, {}, kNow);
    ASSERT_TRUE(UserSkills::write("my-a", files, kit.layout, kNow).ok());
    const fs::path zip = kit.temp / "mine.tirroskill.zip";
    ASSERT_TRUE(SkillLibrary::exportSkills(UserSkills::list(kit.layout), zip, "1.0", kNow, kit.temp.path()).ok());

    Result<UserSkills::Inspection> inspection = UserSkills::inspect(zip, kit.layout, kit.temp.path());
    ASSERT_TRUE(inspection.ok()) << inspection.error().message;
    ASSERT_EQ(inspection->candidates.size(), 1u);
    const UserSkills::Candidate& candidate = inspection->candidates[0];
    EXPECT_TRUE(candidate.isValid()) << (candidate.errors.empty() ? "" : candidate.errors[0]);
    EXPECT_TRUE(candidate.replaces);
    Result<fs::path> accepted = UserSkills::accept(candidate, kit.layout, kNow);
    ASSERT_TRUE(accepted.ok()) << accepted.error().message;
    EXPECT_FALSE(fs::exists(*accepted / "dizezov-skill.json"));
    EXPECT_EQ(UserSkills::list(kit.layout)[0].status, SkillInfo::Status::active);

    writeFile(candidate.folder / "SKILL.md", readFile(candidate.folder / "SKILL.md") + "x");
    ASSERT_TRUE(SkillLibrary::zip(candidate.folder, kit.temp / "tampered.zip").ok());
    inspection->cleanup();
    Result<UserSkills::Inspection> again = UserSkills::inspect(kit.temp / "tampered.zip", kit.layout, kit.temp.path());
    ASSERT_TRUE(again.ok());
    const std::vector<std::string>& errors = again->candidates[0].errors;
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "ไม่มีรายการไฟล์จากการส่งออกของ Dizezov (dizezov-skill.json) หรือไฟล์ไม่ตรง"),
              errors.end());
    EXPECT_FALSE(UserSkills::accept(again->candidates[0], kit.layout, kNow).ok());
    again->cleanup();
    EXPECT_EQ(UserSkills::readable(kit.layout.mySkills() / "my-a"), readFile(kit.layout.mySkills() / "my-a/SKILL.md"));
}

} // namespace
} // namespace rediv
