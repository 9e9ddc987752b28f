#include "platform/app_folders.h"

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

TEST(AppFolders, DataAndCacheFollowEachPlatform) {
    struct Case {
        const char* name;
        EnvironmentMap environment;
        HostPlatform platform;
        const char* data;
        const char* cache;
    };
    const Case cases[] = {
        {"LinuxDefaults", {}, HostPlatform::linux, "/home/u/.local/share/Dizezov", "/home/u/.cache/Dizezov"},
        {"LinuxXDG",
         {{"XDG_DATA_HOME", "/x/data"}, {"XDG_CACHE_HOME", "/x/cache"}},
         HostPlatform::linux,
         "/x/data/Dizezov",
         "/x/cache/Dizezov"},
        {"LinuxRelativeOrEmptyXDGIgnored",
         {{"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", ""}},
         HostPlatform::linux,
         "/home/u/.local/share/Dizezov",
         "/home/u/.cache/Dizezov"},
        {"Windows",
         {{"XDG_DATA_HOME", "/x/data"}},
         HostPlatform::windows,
         "/home/u/AppData/Local/Dizezov",
         "/home/u/AppData/Local/Dizezov/Caches"},
        {"MacOS",
         {},
         HostPlatform::macOS,
         "/home/u/Library/Application Support/Dizezov",
         "/home/u/Library/Application Support/Dizezov/Caches"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppFolders::data(c.environment, "/home/u", c.platform), fs::path(c.data));
        EXPECT_EQ(AppFolders::cache(c.environment, "/home/u", c.platform), fs::path(c.cache));
    }
}

TEST(AppFolders, VideosOfTheUserDirsFile) {
    struct Case {
        const char* text;
        std::optional<fs::path> videos;
    };
    const Case cases[] = {
        {"XDG_VIDEOS_DIR=\"$HOME/Vidéos\"\n", fs::path("/home/u/Vidéos")},
        {"# comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\n  XDG_VIDEOS_DIR=\"/media/clips\"  \n", fs::path("/media/clips")},
        {"XDG_VIDEOS_DIR=\"$HOME/a\"\nXDG_VIDEOS_DIR=\"$HOME/b\"\n", fs::path("/home/u/b")},
        {"XDG_VIDEOS_DIR=\"$HOME/\"\n", std::nullopt},
        {"XDG_VIDEOS_DIR=\"$HOME\"\n", std::nullopt},
        {"XDG_VIDEOS_DIR=\"relative\"\n", std::nullopt},
        {"XDG_VIDEOS_DIR=$HOME/Videos\n", std::nullopt},
        {"#XDG_VIDEOS_DIR=\"$HOME/x\"\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AppFolders::videosOfUserDirs(c.text, "/home/u"), c.videos);
    }
}

TEST(AppFolders, VideosFolderReadsTheConfigFolderElseVideos) {
    test::TempDir home;
    EXPECT_EQ(AppFolders::videos({}, home.path(), HostPlatform::linux), home / "Videos");
    test::writeFile(home / ".config" / "user-dirs.dirs", "XDG_VIDEOS_DIR=\"$HOME/Clips\"\n");
    EXPECT_EQ(AppFolders::videos({}, home.path(), HostPlatform::linux), home / "Clips");
    EXPECT_EQ(AppFolders::videos({}, home.path(), HostPlatform::windows), home / "Videos");
    test::writeFile(home / "xdg" / "user-dirs.dirs", "XDG_VIDEOS_DIR=\"/media/v\"\n");
    EXPECT_EQ(AppFolders::videos({{"XDG_CONFIG_HOME", (home / "xdg").string()}}, home.path(), HostPlatform::linux),
              fs::path("/media/v"));
}

} // namespace
} // namespace rediv
