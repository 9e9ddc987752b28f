#include "runtime/kit_locator.h"

#include "runtime/kit_migration.h"
#include "runtime/user_defaults.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

void makeKit(const fs::path& folder) {
    fs::create_directories(folder / ".agents" / "skills");
    test::writeFile(folder / "CLAUDE.md", "# kit\n");
}

// The app's folders of a home without XDG folders of its own.
struct PlainFolders {
    test::ScopedEnv data{"XDG_DATA_HOME", nullptr};
    test::ScopedEnv config{"XDG_CONFIG_HOME", nullptr};
};

KitLocator::Inputs inputsAt(const fs::path& home, EnvironmentMap environment = {}) {
    KitLocator::Inputs inputs;
    inputs.home = home;
    inputs.environment = std::move(environment);
    return inputs;
}

TEST(KitLocator, EnvironmentKitWinsWithoutBeingChecked) {
    test::TempDir home;
    PlainFolders folders;
    auto inputs = inputsAt(home.path(), {{"REDIV_KIT_ROOT", "/nowhere/kit"}});
    KitResolution resolution = KitLocator::resolve(inputs);
    ASSERT_FALSE(resolution.needsSetup());
    EXPECT_EQ(resolution.source, KitResolution::Source::env);
    EXPECT_EQ(resolution.found->kitRoot, "/nowhere/kit");
    EXPECT_EQ(resolution.found->dataRoot, "/nowhere/kit/output");
    EXPECT_EQ(resolution.found->layout, RedivPaths::Layout::kitOutput);
    EXPECT_EQ(resolution.found->kitHome, home.path() / ".local/share/Dizezov/Kit");
    EXPECT_EQ(resolution.found->projectsDir(), "/nowhere/kit/output/dizezov");
    EXPECT_EQ(resolution.found->devlogsDir(), "/nowhere/kit/output/dizezov/_devlogs");
}

TEST(KitLocator, TildeKitRootIsTheHomeFolder) {
    test::TempDir home;
    auto inputs = inputsAt(home.path(), {{"REDIV_KIT_ROOT", "~"}});
    RedivPaths paths = KitLocator::paths(KitLocator::resolve(inputs), inputs);
    EXPECT_EQ(paths.kitRoot, home.path());
    EXPECT_EQ(paths.dataRoot, home.path() / "output");
    EXPECT_EQ(paths.projectsDir(), home.path() / "output" / "dizezov");
}

TEST(KitLocator, EnvironmentDataRootGivesItsOwnLayout) {
    test::TempDir home;
    auto inputs = inputsAt(home.path(), {{"REDIV_KIT_ROOT", "/k"}, {"REDIV_DATA_ROOT", "~/data"}});
    RedivPaths paths = *KitLocator::resolve(inputs).found;
    EXPECT_EQ(paths.dataRoot, home.path().string() + "/data");
    EXPECT_EQ(paths.layout, RedivPaths::Layout::dataRoot);
    EXPECT_EQ(paths.projectsDir(), home.path() / "data" / "projects");
    EXPECT_EQ(paths.devlogsDir(), home.path() / "data" / "_devlogs");
    EXPECT_EQ(paths.assetsDir(), home.path() / "data" / "assets");
    EXPECT_EQ(paths.envFile(), "/k/.env");
    EXPECT_EQ(paths.skillScript("s", "f.py"), "/k/.agents/skills/s/scripts/f.py");
}

TEST(KitLocator, EmptyKitRootCountsAsUnset) {
    test::TempDir home;
    PlainFolders folders;
    auto inputs = inputsAt(home.path(), {{"REDIV_KIT_ROOT", ""}});
    KitResolution resolution = KitLocator::resolve(inputs);
    ASSERT_TRUE(resolution.needsSetup());
    EXPECT_EQ(resolution.tried, std::vector<fs::path>{KitLocator::appSupportWorkspace(home.path())});
    RedivPaths fallback = KitLocator::paths(resolution, inputs);
    EXPECT_EQ(fallback.kitRoot, home.path() / ".local/share/Dizezov/Workspace");
    EXPECT_EQ(fallback.dataRoot, home.path() / "Videos/Dizezov");
    EXPECT_EQ(fallback.layout, RedivPaths::Layout::dataRoot);
}

TEST(KitLocator, AppWorkspaceKitTakesItsDataRootFromTheSettingsAlone) {
    test::TempDir home;
    makeKit(KitLocator::appSupportWorkspace(home.path()));
    auto inputs = inputsAt(home.path(), {{"REDIV_DATA_ROOT", "/ignored"}});
    inputs.defaultsDataRoot = "~/chosen"; // need not exist
    KitResolution resolution = KitLocator::resolve(inputs);
    ASSERT_FALSE(resolution.needsSetup());
    EXPECT_EQ(resolution.source, KitResolution::Source::appSupport);
    EXPECT_EQ(resolution.found->dataRoot, home.path().string() + "/chosen");
    EXPECT_EQ(resolution.found->layout, RedivPaths::Layout::dataRoot);
}

TEST(KitLocator, LegacyDataRootOnlyWhenItExists) {
    test::TempDir home;
    PlainFolders folders;
    auto inputs = inputsAt(home.path());
    inputs.defaultsLegacyDataRoot = (home.path() / "missing").string();
    EXPECT_EQ(KitLocator::dataRoot(inputs).first, home.path() / "Videos/Dizezov");
    fs::create_directories(home.path() / "old" / "output");
    inputs.defaultsLegacyDataRoot = (home.path() / "old" / "output").string();
    auto [root, layout] = KitLocator::dataRoot(inputs);
    EXPECT_EQ(root, home.path() / "old" / "output");
    EXPECT_EQ(layout, RedivPaths::Layout::kitOutput);
}

TEST(KitLocator, WindowsSpellingsOfTheOwnWorkspaceAreRecognised) {
    const fs::path home = "/home/u";
    struct Case {
        const char* path;
        bool dataRootSet;
        HostPlatform platform;
        bool expected;
    };
    const Case cases[] = {
        {"/home/u/AppData/Local/Dizezov/Workspace", false, HostPlatform::windows, true},
        {"\\home\\u\\APPDATA\\Local\\dizezov\\Workspace\\", false, HostPlatform::windows, true},
        {"~/AppData/Local/Dizezov/./Workspace/", false, HostPlatform::windows, true},
        {"/home/u/AppData/Local/Dizezov/Workspace", true, HostPlatform::windows, false},
        {"/home/u/AppData/Local/Dizezov/Workspace", false, HostPlatform::linux, false},
        {"/home/u/other", false, HostPlatform::windows, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EnvironmentMap environment;
        if (c.dataRootSet)
            environment["REDIV_DATA_ROOT"] = "/d";
        EXPECT_EQ(KitLocator::namesTheAppsOwnWorkspace(c.path, environment, home, c.platform), c.expected);
    }
}

TEST(KitLocator, ExpandsOnlyALeadingTilde) {
    EXPECT_EQ(KitLocator::expand("~", "/h"), "/h");
    EXPECT_EQ(KitLocator::expand("~/a/b", "/h"), "/h/a/b");
    EXPECT_EQ(KitLocator::expand("~user/a", "/h"), "~user/a");
    EXPECT_EQ(KitLocator::expand("/a/~", "/h"), "/a/~");
}

TEST(KitLocator, CurrentIsCachedUntilInvalidated) {
    test::TempDir home;
    test::ScopedEnv homeVar("HOME", home.path().string());
    test::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    test::ScopedEnv kitRoot("REDIV_KIT_ROOT", nullptr);
    test::ScopedEnv dataRoot("REDIV_DATA_ROOT", nullptr);
    makeKit(KitLocator::appSupportWorkspace(home.path()));
    UserDefaults& defaults = UserDefaults::standard();
    ASSERT_OK(defaults.set(KitMigration::doneKey, true));
    ASSERT_OK(defaults.set(KitLocator::dataRootDefaultsKey, "/first"));
    KitLocator::invalidate();
    EXPECT_EQ(KitLocator::current().dataRoot, "/first");

    ASSERT_OK(defaults.set(KitLocator::dataRootDefaultsKey, "/second"));
    EXPECT_EQ(KitLocator::current().dataRoot, "/first");
    KitLocator::invalidate();
    EXPECT_EQ(KitLocator::current().dataRoot, "/second");

    std::string other = "/elsewhere";
    test::ScopedEnv changed("REDIV_KIT_ROOT", other);
    EXPECT_EQ(KitLocator::current().kitRoot, "/elsewhere");
    KitLocator::invalidate();
}

TEST(AssetPool, OtherKitsGetOnlyTheirOwnSoundsAndDuplicatesAreListedOnce) {
    test::TempDir root;
    const fs::path kit = root / "kit";
    fs::create_directories(kit / ".agents" / "sfx");
    fs::create_directories(kit / "assets" / "sound-effects" / "dizezov-sfx");
    // The starter folder is a link to the same place as the bundled one.
    fs::create_directories(kit / "assets" / "sound-effects");
    fs::create_directory_symlink(kit / "assets" / "sound-effects" / "dizezov-sfx",
                                 kit / "assets" / "sound-effects" / "starter-cc0");
    RedivPaths current{kit, root / "data", root / "home", RedivPaths::Layout::dataRoot};

    EXPECT_EQ(AssetPool::sampleSoundDirs(root / "other", current), std::vector<fs::path>{});
    EXPECT_EQ(AssetPool::sampleSoundDirs(kit, current),
              (std::vector<fs::path>{kit / ".agents" / "sfx", kit / "assets" / "sound-effects" / "dizezov-sfx"}));
    EXPECT_EQ(AssetPool::root(kit, current), root / "data" / "assets");
    EXPECT_EQ(AssetPool::root(root / "other", current), root / "other" / "output" / "assets");
}

} // namespace
} // namespace rediv
