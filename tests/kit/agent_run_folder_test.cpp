#include "kit/agent_run_folder.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "kit/kit_fixture.h"
#include "kit/kit_vault.h"
#include "kit/run_folder_catalog.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using test::KitFixture;
using test::readFile;
using test::writeFile;

AgentRunFolder::Request request(const KitFixture& kit, std::string text,
                                std::shared_ptr<const KitPack::Reader> reader) {
    AgentRunFolder::Request r;
    r.workspace = kit.workspace();
    r.text = std::move(text);
    r.reader = std::move(reader);
    r.kitHome = kit.kitHome();
    return r;
}

TEST(RunSkillCatalog, MentionsCountOnlyWholeNames) {
    const std::pair<const char*, bool> cases[] = {
        {"use ruzar-clean-cut now", true},
        {"ruzar-clean-cut", true},
        {"see /x/ruzar-clean-cut/a.py.", true},
        {"ตัดด้วยruzar-clean-cutนะ", false},
        {"ตัดด้วย ruzar-clean-cut นะ", true},
        {"ruzar-clean-cut2", false},
        {"my_ruzar-clean-cut", false},
        {"xruzar-clean-cut ruzar-clean-cut-x ruzar-clean-cut.", true},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(RunSkillCatalog::mentions(text, "ruzar-clean-cut"), expected) << text;
}

TEST(RunSkillCatalog, FollowsMentionsHouseScriptsAndExtraNames) {
    KitFixture kit;
    auto seed = test::sampleSeed();
    seed["vazu skills/vazu-captions/SKILL.md"] = "Captions; see vazu-brief again.\n";
    seed["vazu skills/ruzar-clean-cut/SKILL.md"] = "Clean cut.\n";
    seed["do40/.agents/skills/do40-clean-cut/SKILL.md"] = "Mix.\n";
    seed["vazu skills/_shared/SKILL.md"] = "Shared.\n";
    seed["do40/CLAUDE.md"] = "Plain rules.\n";
    kit.writeKitPack(seed);
    RunSkillCatalog catalog = RunSkillCatalog::make(kit.workspace(), kit.readKitPack(), kit.kitHome());
    EXPECT_TRUE(catalog.rulesFromPack);
    EXPECT_EQ(catalog.rulesText, "Plain rules.\n\n# House rules\n\n");
    using Names = std::vector<std::string>;
    EXPECT_EQ(catalog.needed("nothing here", {}), Names{"_shared"});
    EXPECT_EQ(catalog.needed("start with vazu-brief", {}), (Names{"_shared", "vazu-brief", "vazu-captions"}));
    EXPECT_EQ(catalog.needed("run ruzar-clean-cut/master_truepeak.py", {}),
              (Names{"_shared", "do40-clean-cut", "ruzar-clean-cut"}));
    EXPECT_EQ(catalog.needed("", {"do40-analyze", "not-a-skill"}), (Names{"_shared", "do40-analyze"}));
}

TEST(RunSkillCatalog, AWorkspaceSkillOutsideTheKitComesFromDisk) {
    KitFixture kit;
    kit.writeKitPack(test::sampleSeed());
    const fs::path mine = kit.home() / "my-skills" / "vazu-brief";
    writeFile(mine / "SKILL.md", "mine, no mentions\n");
    fs::create_directories(kit.workspace() / ".agents" / "skills");
    fs::create_directory_symlink(mine, kit.workspace() / ".agents" / "skills" / "vazu-brief");
    const fs::path kitSkill = kit.kitHome() / "do40-bundled" / ".agents" / "skills" / "do40-analyze";
    fs::create_directories(kitSkill);
    fs::create_directory_symlink(kitSkill, kit.workspace() / ".agents" / "skills" / "do40-analyze");
    fs::create_directories(kit.workspace() / ".agents" / "skills" / "ghost-link-target-missing");

    RunSkillCatalog catalog = RunSkillCatalog::make(kit.workspace(), kit.readKitPack(), kit.kitHome());
    EXPECT_EQ(catalog.onDisk.at("vazu-brief"), fs::canonical(mine).string());
    EXPECT_EQ(catalog.packed.at("do40-analyze"), "KitSeed/do40/.agents/skills/do40-analyze/");
    EXPECT_TRUE(catalog.onDisk.contains("ghost-link-target-missing"));
    // The kit rules of the pack mention do40-analyze.
    EXPECT_EQ(catalog.needed("vazu-brief", {}), (std::vector<std::string>{"do40-analyze", "vazu-brief"}));
}

TEST(AgentRunFolder, MakesAPrivateFolderWithThePackSkillsRulesAndLinks) {
    KitFixture kit;
    kit.writeKitPack(test::sampleSeed());
    writeFile(kit.workspace() / "output" / "a.mp4", "v");
    writeFile(kit.workspace() / "doctor.py", "print()\n");
    Result<AgentRunFolder> made = AgentRunFolder::make(request(kit, "please use vazu-brief", kit.readKitPack()));
    ASSERT_OK(made);
    const fs::path url = made->url;
    EXPECT_EQ(url.parent_path(), AgentRunFolder::base());
    EXPECT_EQ(made->skills, (std::vector<std::string>{"do40-analyze", "vazu-brief", "vazu-captions"}));
    struct stat info {};
    ::stat(url.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(readFile(url.parent_path() / (url.filename().string() + ".pid")), std::to_string(::getpid()));
    EXPECT_EQ(readFile(url / ".agents/skills/vazu-brief/SKILL.md"), test::sampleSeed()["vazu skills/vazu-brief/SKILL.md"]);
    EXPECT_EQ(readFile(url / ".agents/skills/vazu-brief/references/notes.py"), "x = 1\n");
    EXPECT_EQ(fs::read_symlink(url / ".claude/skills/vazu-brief"), url / ".agents/skills/vazu-brief");
    EXPECT_EQ(readFile(url / "CLAUDE.md"), test::sampleSeed()["do40/CLAUDE.md"]);
    EXPECT_EQ(readFile(url / "AGENTS.md"), readFile(url / "CLAUDE.md"));
    EXPECT_EQ(readFile(url / ".agents/house-rules.md"), "# House rules\n");
    EXPECT_TRUE(fs::is_symlink(url / "output"));
    EXPECT_FALSE(fs::exists(url / "system"));
    EXPECT_EQ(readFile(url / "doctor.py"), "print()\n");

    const std::string ws = kit.workspace().string();
    EXPECT_EQ(made->rewrite(ws + "/CLAUDE.md and " + ws + "/.agents/skills/x and " + ws + "/.agents and " + ws +
                                "/output/a.mp4",
                            kit.workspace()),
              url.string() + "/CLAUDE.md and " + url.string() + "/.agents/skills/x and " + ws + "/.agents and " + ws +
                  "/output/a.mp4");

    made->remove();
    EXPECT_FALSE(fs::exists(url));
    EXPECT_FALSE(fs::exists(url.parent_path() / (url.filename().string() + ".pid")));
    EXPECT_TRUE(fs::exists(kit.workspace() / "output" / "a.mp4")); // link targets untouched
}

TEST(AgentRunFolder, APackWithoutKitRulesFailsAndLeavesNothing) {
    KitFixture kit;
    auto seed = test::sampleSeed();
    seed.erase("do40/CLAUDE.md");
    kit.writeKitPack(seed);
    Result<AgentRunFolder> made = AgentRunFolder::make(request(kit, "", kit.readKitPack()));
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error().message,
              "ไฟล์ Skill ในแอปเสียหาย (KitSeed/do40/CLAUDE.md) — ลากแอป Dizezov ตัวใหม่ไปทับใน Applications");
    EXPECT_TRUE(fs::is_empty(AgentRunFolder::base()));
}

TEST(AgentRunFolder, WithoutAnyPackTheWorkspaceIsLinked) {
    KitFixture kit;
    writeFile(kit.workspace() / "CLAUDE.md", "ws rules mention vazu-brief\n");
    writeFile(kit.home() / "mine" / "vazu-brief" / "SKILL.md", "mine\n");
    fs::create_directories(kit.workspace() / ".agents" / "skills");
    fs::create_directory_symlink(kit.home() / "mine" / "vazu-brief", kit.workspace() / ".agents/skills/vazu-brief");
    Result<AgentRunFolder> made = AgentRunFolder::make(request(kit, "", nullptr));
    ASSERT_OK(made);
    EXPECT_EQ(made->skills, std::vector<std::string>{"vazu-brief"});
    EXPECT_EQ(readFile(made->url / "CLAUDE.md"), "ws rules mention vazu-brief\n");
    EXPECT_TRUE(fs::is_symlink(made->url / ".agents/skills/vazu-brief"));
    EXPECT_FALSE(fs::exists(made->url / "AGENTS.md"));
    made->remove();
}

TEST(AgentRunFolder, APackWithoutAHeldVaultIsRefused) {
    KitFixture kit;
    writeFile(kit.resources() / "Kit.mvpack", "broken");
    EXPECT_FALSE(KitVault::hold());
    Result<AgentRunFolder> made = AgentRunFolder::make(request(kit, "", nullptr));
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error().message, *KitVault::failure()->description());
}

TEST(AgentRunFolder, SweepRemovesLeftoversByOwnerAndAge) {
    KitFixture kit;
    const fs::path base = AgentRunFolder::base();
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const auto now = std::chrono::system_clock::now();
    const std::string self = std::to_string(::getpid());
    struct Row {
        const char* name;
        std::string owner; // empty: no owner file
        bool kept;
    };
    const Row rows[] = {
        {"live", self, true},        {"zero", "0", false},
        {"negative", "-4", false},   {"text", "abc", false},
        {"none", "", false},         {"dead", std::to_string(child), false},
    };
    for (const Row& row : rows) {
        fs::create_directories(base / row.name);
        if (!row.owner.empty())
            writeFile(base / (std::string(row.name) + ".pid"), row.owner);
    }
    fs::create_directories(base / ".tmp-fresh");
    writeFile(base / "orphan.pid", std::to_string(child));
    writeFile(base / "making.pid", self);
    AgentRunFolder::sweep(now);
    for (const Row& row : rows)
        EXPECT_EQ(fs::exists(base / row.name), row.kept) << row.name;
    EXPECT_TRUE(fs::exists(base / ".tmp-fresh"));
    EXPECT_FALSE(fs::exists(base / "orphan.pid"));
    EXPECT_TRUE(fs::exists(base / "making.pid")); // a live maker's file waits for its folder

    AgentRunFolder::sweep(now + std::chrono::hours(3));
    EXPECT_FALSE(fs::exists(base / "live"));
    EXPECT_FALSE(fs::exists(base / ".tmp-fresh"));
    EXPECT_FALSE(fs::exists(base / "making.pid"));
}

} // namespace
} // namespace rediv
