#include "runtime/kit_migration.h"

#include "runtime/kit_locator.h"
#include "runtime/user_defaults.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

void makeKit(const fs::path& folder) {
    fs::create_directories(folder / ".agents" / "skills");
    test::writeFile(folder / "CLAUDE.md", "# kit\n");
}

struct MigrationFixture : ::testing::Test {
    test::TempDir root;
    fs::path home = root / "home";
    UserDefaults defaults{root / "defaults.json"};
    fs::path program = root / "nokit" / "bin";

    void SetUp() override {
        fs::create_directories(home);
        fs::create_directories(program);
    }
};

using KitMigrationTest = MigrationFixture;

TEST_F(KitMigrationTest, SavedFolderThatIsNoKitIsOnlyRetired) {
    ASSERT_OK(defaults.set("kitRootPath", "~/notakit"));
    KitMigration::runOnce(defaults, {}, program, std::nullopt, home);
    EXPECT_EQ(defaults.string("legacyKitRootPath"), "~/notakit");
    EXPECT_FALSE(defaults.value("kitRootPath"));
    EXPECT_FALSE(defaults.value("legacyDataRootPath"));
    EXPECT_FALSE(defaults.value("legacyEnvPath"));
    EXPECT_EQ(defaults.boolean("kitSelfContainedMigration.v1"), true);
}

TEST_F(KitMigrationTest, SavedOwnWorkspaceIsOnlyRetired) {
    fs::path workspace = KitLocator::appSupportWorkspace(home);
    makeKit(workspace);
    test::writeFile(workspace / ".env", "A=1\n");
    EXPECT_EQ(KitMigration::plan(workspace.string(), std::nullopt, program, std::nullopt, home),
              (KitMigration::Plan{workspace.string(), std::nullopt, std::nullopt, std::nullopt}));
}

TEST_F(KitMigrationTest, SavedOtherKitRecordsItsEnvButNotItsData) {
    fs::path kit = root / "oldkit";
    makeKit(kit);
    fs::create_directories(kit / "output" / "dizezov");
    test::writeFile(kit / ".env", "GEMINI_API_KEY=x\n");
    auto plan = KitMigration::plan(kit.string(), "/chosen", program, std::nullopt, home);
    EXPECT_EQ(plan.retireKitRoot, kit.string());
    EXPECT_FALSE(plan.legacyDataRoot);
    EXPECT_FALSE(plan.parkDataRoot);
    EXPECT_EQ(plan.legacyEnv, fs::canonical(kit / ".env"));
}

TEST_F(KitMigrationTest, KitAboveTheProgramParksTheChosenDataRoot) {
    fs::path kit = root / "oldkit";
    makeKit(kit);
    fs::create_directories(kit / "output" / "dizezov");
    fs::create_directories(kit / ".env"); // a folder is not recorded
    fs::path inside = kit / "app" / "bin";
    fs::create_directories(inside);
    ASSERT_OK(defaults.set("dataRootPath", "/chosen"));
    KitMigration::runOnce(defaults, {}, inside, std::nullopt, home);
    EXPECT_EQ(defaults.string("legacyDataRootPath"), (kit / "output").string());
    EXPECT_EQ(defaults.string("legacyChosenDataRootPath"), "/chosen");
    EXPECT_FALSE(defaults.value("dataRootPath"));
    EXPECT_FALSE(defaults.value("legacyEnvPath"));

    KitLocator::Inputs inputs;
    inputs.home = home;
    inputs.defaultsLegacyDataRoot = defaults.string("legacyDataRootPath");
    EXPECT_EQ(KitLocator::dataRoot(inputs).second, RedivPaths::Layout::kitOutput);
}

TEST_F(KitMigrationTest, WalksUpAtMostThirtyTwoFolders) {
    fs::path kit = root / "deep";
    makeKit(kit);
    fs::path folder = kit;
    for (int i = 0; i < 33; ++i)
        folder /= "d";
    fs::create_directories(folder);
    EXPECT_FALSE(KitMigration::legacyWalkUp(folder, std::nullopt));
    EXPECT_EQ(KitMigration::legacyWalkUp(folder.parent_path(), std::nullopt), kit);
}

TEST_F(KitMigrationTest, CurrentDirectorySearchCoversFiveFoldersFromItself) {
    fs::path kit = root / "cwdkit";
    makeKit(kit);
    EXPECT_EQ(KitMigration::legacyWalkUp(program, kit), kit);
    EXPECT_EQ(KitMigration::legacyWalkUp(program, kit / "a" / "b" / "c" / "d"), kit);
    EXPECT_FALSE(KitMigration::legacyWalkUp(program, kit / "a" / "b" / "c" / "d" / "e"));
}

TEST_F(KitMigrationTest, McpServersNeverSearchTheirCurrentDirectory) {
    EXPECT_FALSE(KitMigration::cwdForWalkUp({"rediv-core", "--mcp"}, "/x"));
    EXPECT_FALSE(KitMigration::cwdForWalkUp({"rediv-core", "a", "--mcp-assets"}, "/x"));
    EXPECT_FALSE(KitMigration::cwdForWalkUp({"/opt/rediv-mcp"}, "/x"));
    EXPECT_EQ(KitMigration::cwdForWalkUp({"rediv-core", "--export"}, "/x"), fs::path("/x"));
}

TEST_F(KitMigrationTest, HealAfterTheDoneFlagDependsOnVisibleProjects) {
    fs::path kit = root / "oldkit";
    makeKit(kit);
    fs::create_directories(kit / "output" / "dizezov");
    test::writeFile(kit / ".env", "X=1\n");
    fs::path inside = kit / "bin";
    fs::create_directories(inside);
    ASSERT_OK(defaults.set("kitSelfContainedMigration.v1", true));

    fs::path projects = KitLocator::defaultDataRoot(home) / "projects";
    fs::create_directories(projects / "visible");
    KitMigration::runOnce(defaults, {}, inside, std::nullopt, home);
    EXPECT_FALSE(defaults.value("legacyDataRootPath"));

    fs::remove(projects / "visible");
    fs::create_directories(projects / ".hidden");
    KitMigration::runOnce(defaults, {}, inside, std::nullopt, home);
    EXPECT_EQ(defaults.string("legacyDataRootPath"), (kit / "output").string());
    EXPECT_EQ(defaults.string("legacyEnvPath"), fs::canonical(kit / ".env").string());
}

TEST_F(KitMigrationTest, EnvironmentKitRootTouchesNoSetting) {
    ASSERT_OK(defaults.set("kitRootPath", "/some/kit"));
    KitMigration::runOnce(defaults, {{"REDIV_KIT_ROOT", "/k"}}, program, std::nullopt, home);
    EXPECT_EQ(defaults.string("kitRootPath"), "/some/kit");
    EXPECT_FALSE(defaults.value("kitSelfContainedMigration.v1"));
}

} // namespace
} // namespace rediv
