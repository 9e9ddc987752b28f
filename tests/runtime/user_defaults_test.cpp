#include <sys/stat.h>
#include <thread>

#include "runtime/user_defaults.h"
#include "support/test_support.h"

namespace rediv {
namespace {

TEST(UserDefaults, SetValuesSurviveInTheFileAndReadBackTyped) {
    test::TempDir dir;
    const auto file = dir / "cfg/dizezov/defaults.json";
    {
        UserDefaults store(file);
        EXPECT_OK(store.set("devLog", false));
        EXPECT_OK(store.set("dataRootPath", "/data/วิดีโอ"));
    }
    UserDefaults reread(file);
    EXPECT_EQ(reread.boolean("devLog"), false);
    EXPECT_EQ(reread.string("dataRootPath"), "/data/วิดีโอ");
    // A value of another kind is absent for the typed readers.
    EXPECT_EQ(reread.string("devLog"), std::nullopt);
    EXPECT_EQ(reread.boolean("missing"), std::nullopt);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(UserDefaults, SeesChangesWrittenByAnotherProcess) {
    test::TempDir dir;
    const auto file = dir / "defaults.json";
    UserDefaults store(file);
    EXPECT_EQ(store.boolean("devLog"), std::nullopt);
    test::writeFile(file, R"({"devLog": true})");
    EXPECT_EQ(store.boolean("devLog"), true);
    test::writeFile(file, R"({"devLog": false, "other": 1})");
    EXPECT_EQ(store.boolean("devLog"), false);
    EXPECT_OK(store.remove("other"));
    EXPECT_EQ(test::readFile(file).find("other"), std::string::npos);
    EXPECT_EQ(UserDefaults(file).boolean("devLog"), false);
}

TEST(UserDefaults, NeverOverwritesAFileItCouldNotRead) {
    struct Case {
        const char* name;
        const char* content;
    };
    const Case cases[] = {{"BrokenJSON", "{\"devLog\": tru"}, {"NotAnObject", "[1, 2]"}, {"Empty", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const auto file = dir / "defaults.json";
        test::writeFile(file, c.content);
        UserDefaults store(file);
        EXPECT_EQ(store.value("devLog"), std::nullopt);
        EXPECT_ERROR(store.set("devLog", true), ErrorCode::Io);
        EXPECT_ERROR(store.remove("devLog"), ErrorCode::Io);
        EXPECT_EQ(test::readFile(file), c.content);
    }
}

TEST(UserDefaults, StandardStoreLivesUnderTheConfigFolder) {
    test::TempDir dir;
    test::ScopedEnv xdg("XDG_CONFIG_HOME", (dir / "xdg").string());
    EXPECT_EQ(UserDefaults::standardFile(), dir / "xdg/dizezov/defaults.json");
    EXPECT_OK(UserDefaults::standard().set("k", "v"));
    EXPECT_TRUE(std::filesystem::exists(dir / "xdg/dizezov/defaults.json"));

    test::ScopedEnv noXdg("XDG_CONFIG_HOME", nullptr);
    test::ScopedEnv home("HOME", (dir / "home").string());
    EXPECT_EQ(UserDefaults::standardFile(), dir / "home/.config/dizezov/defaults.json");
    EXPECT_EQ(UserDefaults::standard().string("k"), std::nullopt);
}

TEST(UserDefaults, ConcurrentWritersLoseNoKey) {
    test::TempDir dir;
    UserDefaults store(dir / "defaults.json");
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&store, t] {
            for (int i = 0; i < 10; ++i)
                EXPECT_OK(store.set("k" + std::to_string(t) + "-" + std::to_string(i), i));
        });
    for (auto& writer : writers)
        writer.join();
    UserDefaults reread(dir / "defaults.json");
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE(reread.value("k" + std::to_string(t) + "-" + std::to_string(i)));
}

} // namespace
} // namespace rediv
