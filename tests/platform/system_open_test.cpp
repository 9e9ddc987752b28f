#include "platform/system_open.h"

#include <chrono>
#include <sys/stat.h>
#include <thread>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

TEST(SystemOpen, QuotesLikeWindowsProgramsSplit) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {"", "\"\""},
        {"C:\\Program Files\\x", "\"C:\\Program Files\\x\""},
        {"a b\\", "\"a b\\\\\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"tab\there", "\"tab\there\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemOpen::quoteArgument(c.in), c.out) << c.in;
    EXPECT_STREQ(SystemOpen::appLabel, "Dizezov");
}

// A stand-in opener on PATH that records what it was given.
class FakeOpener {
public:
    explicit FakeOpener(int status)
        : m_path("PATH", (m_dir.path() / "bin").string() + ":/usr/bin:/bin") {
        test::writeFile(m_dir / "bin/xdg-open",
                        "#!/bin/sh\nprintf '%s' \"$1\" > '" + (m_dir / "args").string() + "'\nexit " +
                            std::to_string(status) + "\n");
        fs::permissions(m_dir / "bin/xdg-open", fs::perms::owner_all);
    }
    std::string received() const { return test::readFile(m_dir / "args"); }

private:
    test::TempDir m_dir;
    test::ScopedEnv m_path;
};

TEST(SystemOpen, HandsAddressesAndFileUrlsToTheOpener) {
    FakeOpener opener(0);
    EXPECT_TRUE(SystemOpen::open("https://example.com/a?b=1"));
    EXPECT_EQ(opener.received(), "https://example.com/a?b=1");
    EXPECT_TRUE(SystemOpen::open("/home/u/งาน ตัดต่อ"));
    EXPECT_EQ(opener.received(), "file:///home/u/%E0%B8%87%E0%B8%B2%E0%B8%99%20%E0%B8%95%E0%B8%B1%E0%B8%94%E0%B8%95"
                                 "%E0%B9%88%E0%B8%AD");
}

// A program named without a folder is the one in the working folder, and that
// file is what the terminal runs, never a namesake found on the search path.
TEST(SystemOpen, NewConsoleRunsTheCheckedFile) {
    test::TempDir dir;
    test::writeFile(dir / "bin/x-terminal-emulator",
                    "#!/bin/sh\nprintf '%s|' \"$@\" > '" + (dir / "args.tmp").string() + "'\nmv '" +
                        (dir / "args.tmp").string() + "' '" + (dir / "args").string() + "'\n");
    fs::permissions(dir / "bin/x-terminal-emulator", fs::perms::owner_all);
    test::writeFile(dir / "bin/tool", "#!/bin/sh\n");
    fs::permissions(dir / "bin/tool", fs::perms::owner_all);
    test::writeFile(dir / "work/tool", "#!/bin/sh\n");
    fs::permissions(dir / "work/tool", fs::perms::owner_all);
    test::ScopedEnv path("PATH", (dir / "bin").string() + ":/usr/bin:/bin");
    const fs::path before = fs::current_path();
    fs::current_path(dir / "work");
    const bool started = SystemOpen::newConsole("tool", {"login"});
    fs::current_path(before);
    ASSERT_TRUE(started);
    for (int i = 0; i < 200 && !fs::exists(dir / "args"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(test::readFile(dir / "args"), "-e|" + (dir / "work/tool").string() + "|login|");
}

TEST(SystemOpen, RefusalIsFalse) {
    FakeOpener opener(3);
    EXPECT_FALSE(SystemOpen::open("https://example.com"));
    EXPECT_FALSE(SystemOpen::newConsole("claude-not-a-full-path", {"login"}));
}

} // namespace
} // namespace rediv
