#include "runtime/kit_linker.h"

#include <gtest/gtest.h>

#include "platform/file_links.h"
#include "skill_kit_fixture.h"
#include "skills/kit_seeder.h"
#include "skills/skill_connector.h"
#include "skills/skill_prefs.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using Kind = SetupAction::Kind;
using Row = std::tuple<Kind, std::string, std::string>;
using test::described;
using test::SkillKit;
using test::writeFile;

// A seeded kit whose Kit/do40 leads to the app copy, with no Workspace yet.
struct ConnectedKit : SkillKit {
    ConnectedKit() {
        EXPECT_TRUE(KitSeeder::sync(seed, layout.kitHome, false).ok());
        (void)SkillConnector::ensureBundledCompatLinks(layout, false);
        (void)SkillConnector::pointToBundled(layout, false, std::chrono::system_clock::now());
    }
    fs::path root() const { return layout.kitHome.parent_path(); }
};

TEST(WorkspaceLinker, BuildsRealFoldersOfRelativeLinksAndChangesNothingTheSecondTime) {
    ConnectedKit kit;
    const std::vector<SetupAction> first = KitLinker::buildWorkspace(kit.layout, false);
    EXPECT_EQ(described(first, kit.root()),
              (std::vector<Row>{
                  {Kind::mkdir, "Workspace", ""},
                  {Kind::link, "Workspace/CLAUDE.md", "→ ../Kit/do40/CLAUDE.md"},
                  {Kind::link, "Workspace/AGENTS.md", "→ ../Kit/do40/CLAUDE.md"},
                  {Kind::link, "Workspace/doctor.py", "→ ../Kit/do40/doctor.py"},
                  {Kind::link, "Workspace/system", "→ ../Kit/do40/system"},
                  {Kind::mkdir, "Workspace/.agents", ""},
                  {Kind::mkdir, "Workspace/.agents/skills", ""},
                  {Kind::link, "Workspace/.agents/house-rules.md", "→ ../../Kit/do40/.agents/house-rules.md"},
                  {Kind::link, "Workspace/.agents/skills/vazu-brief", "→ ../../../Kit/vazu skills/vazu-brief"},
                  {Kind::link, "Workspace/.agents/skills/vazu-captions", "→ ../../../Kit/vazu skills/vazu-captions"},
                  {Kind::link, "Workspace/.agents/skills/do40-analyze", "→ ../../../Kit/do40/.agents/skills/do40-analyze"},
                  {Kind::mkdir, "Workspace/.claude", ""},
                  {Kind::mkdir, "Workspace/.claude/skills", ""},
                  {Kind::link, "Workspace/.claude/skills/vazu-brief", "→ ../../.agents/skills/vazu-brief"},
                  {Kind::link, "Workspace/.claude/skills/vazu-captions", "→ ../../.agents/skills/vazu-captions"},
                  {Kind::link, "Workspace/.claude/skills/do40-analyze", "→ ../../.agents/skills/do40-analyze"},
              }));
    for (const SetupAction& action : first)
        EXPECT_TRUE(action.performed) << action.path;
    EXPECT_EQ(fs::read_symlink(kit.layout.workspace / "CLAUDE.md"), "../Kit/do40/CLAUDE.md");
    EXPECT_TRUE(KitLinker::verifyWorkspace(kit.layout.workspace).empty());
    EXPECT_TRUE(KitLinker::isSelfContainedWorkspace(kit.layout.workspace));

    const std::vector<SetupAction> second = KitLinker::buildWorkspace(kit.layout, false);
    for (const SetupAction& action : second) {
        EXPECT_EQ(action.kind, Kind::unchanged) << action.path;
        EXPECT_FALSE(action.performed);
    }
}

TEST(WorkspaceLinker, RecognisesItsOwnLinksThroughALinkedHome) {
    ConnectedKit kit;
    const fs::path linked = kit.temp.path() / "linked";
    fs::create_directory_symlink(kit.root(), linked);
    const KitLayout viaLink{linked / "Kit", linked / "Workspace"};
    (void)KitLinker::buildWorkspace(kit.layout, false);
    for (const SetupAction& action : KitLinker::buildWorkspace(viaLink, false))
        EXPECT_EQ(action.kind, Kind::unchanged) << action.path << " " << action.detail;
}

TEST(WorkspaceLinker, MovesRealItemsAsideAndNeverDeletesThem) {
    ConnectedKit kit;
    writeFile(kit.layout.workspace / "CLAUDE.md", "mine");
    writeFile(kit.layout.workspace / ".agents/skills/vazu-brief/notes.md", "my notes");
    const std::vector<SetupAction> actions = KitLinker::buildWorkspace(kit.layout, false);
    std::vector<SetupAction> moved;
    std::copy_if(actions.begin(), actions.end(), std::back_inserter(moved),
                 [](const SetupAction& action) { return action.kind == Kind::backup; });
    ASSERT_EQ(moved.size(), 2u);
    const fs::path quarantine = fs::path(moved[0].detail.substr(moved[0].detail.find(kit.root().string()))).parent_path();
    EXPECT_TRUE(quarantine.filename().string().starts_with("kit-quarantine-"));
    EXPECT_EQ(test::readFile(quarantine / "CLAUDE.md"), "mine");
    EXPECT_EQ(test::readFile(quarantine / ".agents/skills/vazu-brief/notes.md"), "my notes");
    EXPECT_TRUE(FileLinks::destination(kit.layout.workspace / "CLAUDE.md"));
}

TEST(WorkspaceLinker, RefusesAWorkspaceInsideTheVendorKit) {
    ConnectedKit kit;
    const KitLayout nested{kit.layout.kitHome, kit.layout.kitHome / "do40-bundled/ws"};
    const std::vector<SetupAction> actions = KitLinker::buildWorkspace(nested, false);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, Kind::refuse);
    EXPECT_FALSE(fs::exists(nested.workspace));
}

TEST(WorkspaceLinker, DisabledSkillsLoseTheirLinksAndForeignWorkingLinksStay) {
    ConnectedKit kit;
    (void)KitLinker::buildWorkspace(kit.layout, false);
    const fs::path elsewhere = kit.temp.path() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, kit.layout.workspace / ".agents/skills/users-own");
    fs::create_directory_symlink(kit.temp.path() / "gone", kit.layout.workspace / ".agents/skills/dangling");
    ASSERT_TRUE(SkillLibrary::setEnabled("vazu-brief", false, kit.layout).ok());
    EXPECT_FALSE(fs::exists(fs::symlink_status(kit.layout.workspace / ".agents/skills/vazu-brief")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(kit.layout.workspace / ".claude/skills/vazu-brief")));
    EXPECT_TRUE(fs::is_symlink(kit.layout.workspace / ".agents/skills/users-own"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(kit.layout.workspace / ".agents/skills/dangling")));
    ASSERT_TRUE(SkillLibrary::setEnabled("vazu-brief", true, kit.layout).ok());
    EXPECT_TRUE(fs::exists(kit.layout.workspace / ".claude/skills/vazu-brief/SKILL.md"));
    EXPECT_EQ(test::readFile(kit.layout.skillsState()), "{\n  \"disabled\": [],\n  \"schema\": 1\n}\n");
}

TEST(WorkspaceLinker, VerifyNamesLinksThatLeadNowhere) {
    ConnectedKit kit;
    (void)KitLinker::buildWorkspace(kit.layout, false);
    fs::rename(kit.layout.kitHome / "do40-bundled", kit.temp.path() / "moved");
    const std::vector<std::string> problems = KitLinker::verifyWorkspace(kit.layout.workspace);
    EXPECT_NE(std::find(problems.begin(), problems.end(), "CLAUDE.md ชี้ไปที่ที่ไม่มีอยู่"), problems.end());
    EXPECT_NE(std::find(problems.begin(), problems.end(), ".claude/skills/do40-analyze เสีย"), problems.end());
}

TEST(KitLinkerPaths, RelativePathsAndListings) {
    EXPECT_EQ(KitLinker::relativePath("/a/Dizezov/Workspace", "/a/Dizezov/Kit/do40/CLAUDE.md"), "../Kit/do40/CLAUDE.md");
    EXPECT_EQ(KitLinker::relativePath("/a/b", "/a/b"), ".");
    EXPECT_EQ(KitLinker::relativePath("/a/Kit/x", "/a/kit/x"), "../../kit/x");
    test::TempDir dir;
    for (const char* name : {".backup", "_house", "b", "a"})
        fs::create_directories(dir / name);
    writeFile(dir / "file.txt", "x");
    EXPECT_EQ(KitLinker::entries(dir.path()), (std::vector<std::string>{"_house", "a", "b", "file.txt"}));
    EXPECT_EQ(KitLinker::subfolders(dir.path()), (std::vector<std::string>{"a", "b"}));
}

} // namespace
} // namespace rediv
