#include <chrono>
#include <ctime>

#include "runtime/dev_log.h"
#include "runtime/dev_log_file.h"
#include "runtime/dev_tail.h"
#include "support/test_support.h"

namespace rediv {
namespace {

struct RedactCase {
    const char* name;
    std::string input;
    std::string expected;
};

// Key-shaped samples made at run time, so no secret-looking text sits in the
// source.
std::string repeated(char c, std::size_t n) { return std::string(n, c); }

std::vector<RedactCase> redactCases() {
    const std::string k20 = "Ab3" + repeated('x', 17);
    return {
        {"PlainTextUntouched", "ffmpeg finished in 2.3 s", "ffmpeg finished in 2.3 s"},
        {"ApiKeyAssignment", "OPENAI_API_KEY=" + k20, "OPENAI_API_KEY=[REDACTED]"},
        {"ApiKeyQuotedJSON", R"({"XI_APIKEY": "abc123"})", R"({"XI_APIKEY": "[REDACTED]"})"},
        {"CapitalTokenOnlyNullStays", "GH_TOKEN=true GH_TOKEN=null", "GH_TOKEN=[REDACTED] GH_TOKEN=null"},
        {"LowerTokenKeepsLiterals", "token: null, token: true, token: false, token: 42, token: {",
         "token: null, token: true, token: false, token: 42, token: {"},
        {"LowerTokenValueHidden", "access_token=abc.def", "access_token=[REDACTED]"},
        {"PasswordAnyCase", "DB_Password = hunter2", "DB_Password = [REDACTED]"},
        {"EscapedJSONInsideText", R"(\"client_secret\":\"s3cr3t\")", R"(\"client_secret\":\"[REDACTED]\")"},
        {"ApiKeyHeader", "x-goog-api-key: " + k20, "x-goog-api-key: [REDACTED]"},
        {"BearerToken", "Authorization: Bearer " + k20, "Authorization: Bearer [REDACTED]"},
        {"ShortBearerStays", "Bearer short", "Bearer short"},
        {"OpenRouterKey", "use sk-or-v1-" + repeated('a', 20) + " now", "use sk-or-v1-[REDACTED] now"},
        {"OpenAIKey", "key sk-proj-" + repeated('b', 20), "key sk-[REDACTED]"},
        {"ElevenLabsKey", "sk_" + repeated('c', 20), "sk_[REDACTED]"},
        {"GoogleKey", "AIza" + repeated('d', 35), "AIza[REDACTED]"},
        {"XAIKey", "xai-" + repeated('e', 20), "xai-[REDACTED]"},
        {"WebToken", "eyJ" + repeated('f', 10) + "." + repeated('g', 10) + "." + repeated('h', 10), "eyJ[REDACTED]"},
        {"RefreshToken", "got rt_" + repeated('i', 20), "got rt_[REDACTED]"},
        {"SessionToken", "sess-" + repeated('j', 20), "sess-[REDACTED]"},
        {"PathsUntouched", "/Users/me/key/token/file.txt", "/Users/me/key/token/file.txt"},
        {"ThaiAroundKey", "คีย์ XI_API_KEY=" + k20 + " ใช้ไม่ได้", "คีย์ XI_API_KEY=[REDACTED] ใช้ไม่ได้"},
    };
}

TEST(DevLogRedact, HidesSecretShapedValuesAndIsStable) {
    for (const RedactCase& c : redactCases()) {
        SCOPED_TRACE(c.name);
        const std::string once = DevLog::redact(c.input);
        EXPECT_EQ(once, c.expected);
        EXPECT_EQ(DevLog::redact(once), once);
    }
}

TEST(DevLogRedact, HandlesA256KilobyteLineQuickly) {
    std::string line;
    while (line.size() < 256 * 1024)
        line += "frame=120 token-ish text without values; key words ";
    line += "MY_API_KEY=" + repeated('z', 24);
    const auto begin = std::chrono::steady_clock::now();
    const std::string clean = DevLog::redact(line);
    // Linear work takes milliseconds; a backtracking pattern would take ages.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(30));
    EXPECT_TRUE(clean.ends_with("MY_API_KEY=[REDACTED]"));
    EXPECT_EQ(clean.size(), line.size() - 24 + 10);

    // One value of 256 KB, and invalid UTF-8 around it.
    const std::string big = "\xFF password=" + repeated('q', 256 * 1024) + " \xFE";
    EXPECT_EQ(DevLog::redact(big), "\xFF password=[REDACTED] \xFE");
}

TEST(DevLogCommandLine, QuotesOnlyWhatAShellWouldMisread) {
    EXPECT_EQ(DevLog::commandLine("ffmpeg", {"-i", "my clip.mp4", "", "it's", "-y"}),
              "ffmpeg -i 'my clip.mp4' '' 'it'\\''s' -y");
    EXPECT_EQ(DevLog::commandLine("/usr/bin/ffprobe", {"ไฟล์.mp4", "a=b"}), "/usr/bin/ffprobe ไฟล์.mp4 a=b");
    const std::string longArg(4001 - 5, 'a');
    const std::string cut = DevLog::commandLine("tool", {longArg});
    EXPECT_EQ(cut, "tool " + longArg.substr(0, 3995) + " …(ตัด)");
    EXPECT_EQ(DevLog::commandLine("tool", {std::string(3995, 'a')}).size(), 4000u);

    // Characters, not code points: a syllable with its tone mark counts once.
    std::string thai;
    for (int i = 0; i < 3995; ++i)
        thai += "ก้";
    EXPECT_EQ(DevLog::commandLine("tool", {thai}), "tool " + thai);
    EXPECT_EQ(DevLog::commandLine("tool", {thai + "ก้"}), "tool " + thai + " …(ตัด)");
}

TEST(DevLogLine, ShapesLevelTagDetailAndContinuations) {
    std::tm parts{};
    parts.tm_year = 126;
    parts.tm_mon = 11;
    parts.tm_mday = 17;
    parts.tm_hour = 9;
    parts.tm_min = 5;
    parts.tm_sec = 7;
    parts.tm_isdst = -1;
    const auto time = std::chrono::system_clock::from_time_t(std::mktime(&parts)) + std::chrono::milliseconds(42);

    EXPECT_EQ(DevLog::formatLine(time, DevLog::Level::warn, "export", "ช้า", std::string_view("3 s")),
              "09:05:07.042 [WARN] [export] ช้า | 3 s\n");
    EXPECT_EQ(DevLog::formatLine(time, DevLog::Level::info, "t", "m", std::string_view("")),
              "09:05:07.042 [INFO] [t] m\n");
    EXPECT_EQ(DevLog::formatLine(time, DevLog::Level::error, "t", "a\nb\nc", std::nullopt),
              "09:05:07.042 [ERROR] [t] a\n    \xE2\x94\x82 b\n    \xE2\x94\x82 c\n");
    EXPECT_EQ(DevLog::formatLine(time, DevLog::Level::debug, "t", "XI_API_KEY=abcdef", std::nullopt),
              "09:05:07.042 [DEBUG] [t] XI_API_KEY=[REDACTED]\n");
    EXPECT_EQ(DevLog::stamp(time), "20261217-090507");
}

TEST(DevLog, HelperProcessesAreToldApartByPlatformAndEnvironment) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        EnvironmentMap env;
        HostPlatform platform;
        bool helper;
    };
    const Case cases[] = {
        {"AppCoreOnWindows", {"core", "--mcp"}, {{"DIZEZOV_APP_CORE", "1"}}, HostPlatform::windows, false},
        {"OtherCoreOnWindows", {"core", "--export"}, {}, HostPlatform::windows, true},
        {"McpOnLinux", {"core", "--mcp-assets"}, {}, HostPlatform::linux, true},
        {"ModeOnLinux", {"core", "--export"}, {}, HostPlatform::linux, false},
        {"ProgramPathIgnored", {"--mcp"}, {}, HostPlatform::linux, false},
        {"AppCoreValueMustBeOne", {"core", "--mcp"}, {{"DIZEZOV_APP_CORE", "yes"}}, HostPlatform::linux, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DevLog::isHelperProcess(c.args, c.env, c.platform), c.helper);
    }
}

TEST(DevLog, EnabledUnlessTheSettingSaysFalse) {
    EXPECT_TRUE(DevLog::enabledFor(std::nullopt));
    EXPECT_TRUE(DevLog::enabledFor(true));
    EXPECT_FALSE(DevLog::enabledFor(false));
}

TEST(DevLog, DirectoryComesFromTheEnvironmentOrHome) {
    test::ScopedEnv dir("REDIV_DEVLOG_DIR", std::string("/tmp/logs-here"));
    EXPECT_EQ(DevLog::directory(), "/tmp/logs-here");
    test::ScopedEnv empty("REDIV_DEVLOG_DIR", std::string(""));
    test::ScopedEnv home("HOME", std::string("/home/u"));
    EXPECT_EQ(DevLog::directory(), "/home/u/Library/Logs/Dizezov");
}

TEST(DevLogFile, CreatesItsFileExclusivelyAndKeepsTheNewest) {
    test::TempDir dir;
    const auto logs = dir / "logs";
    // 30 older app-core logs and 12 older helper logs.
    for (int i = 0; i < 30; ++i)
        test::writeFile(logs / ("2020010" + std::to_string(i / 10) + "-0000" + std::to_string(i % 10) + "-dizezov.log"), "");
    for (int i = 0; i < 12; ++i)
        test::writeFile(logs / ("2020020" + std::to_string(i / 10) + "-0000" + std::to_string(i % 10) + "-dizezov-helper.log"), "");

    DevLogFile app(logs, false);
    app.write("first\n");
    app.write("second\n");
    ASSERT_TRUE(app.file());
    EXPECT_EQ(test::readFile(*app.file()), "first\nsecond\n");
    EXPECT_FALSE(std::filesystem::exists(logs / "20200100-00000-dizezov.log"));
    EXPECT_TRUE(std::filesystem::exists(logs / "20200100-00001-dizezov.log"));

    // A second process in the same second gets "-2"; a third "-3".
    DevLogFile same(logs, false);
    same.write("x\n");
    DevLogFile third(logs, false);
    third.write("y\n");
    ASSERT_TRUE(same.file() && third.file());
    const std::string stem = app.file()->filename().string();
    const std::string stamp = stem.substr(0, stem.size() - std::string("-dizezov.log").size());
    if (same.file()->filename().string().starts_with(stamp)) {
        EXPECT_EQ(same.file()->filename().string(), stamp + "-2-dizezov.log");
        EXPECT_EQ(third.file()->filename().string(), stamp + "-3-dizezov.log");
    }

    std::size_t apps = 0, helpers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(logs)) {
        const std::string name = entry.path().filename().string();
        (name.ends_with("-dizezov-helper.log") ? helpers : apps)++;
    }
    EXPECT_EQ(apps, 30u);
    EXPECT_EQ(helpers, 12u);

    DevLogFile helper(logs, true);
    helper.write("h\n");
    helpers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(logs))
        helpers += entry.path().filename().string().ends_with("-dizezov-helper.log");
    EXPECT_EQ(helpers, 12u);
    EXPECT_FALSE(std::filesystem::exists(logs / "20200200-00000-dizezov-helper.log"));
}

TEST(DevLogFile, NeverFollowsALinkLeftAtItsName) {
    test::TempDir dir;
    const auto logs = dir / "logs";
    std::filesystem::create_directories(logs);
    const auto victim = dir / "victim.txt";
    test::writeFile(victim, "keep");
    // Pre-place links at the names the next opens would take.
    const std::string stamp = DevLog::stamp(std::chrono::system_clock::now());
    std::filesystem::create_symlink(victim, logs / (stamp + "-dizezov.log"));
    DevLogFile file(logs, false);
    file.write("line\n");
    ASSERT_TRUE(file.file());
    EXPECT_FALSE(std::filesystem::is_symlink(*file.file()));
    EXPECT_EQ(test::readFile(victim), "keep");
}

TEST(DevLogFile, DropsLinesWhenTheFolderCannotBeMade) {
    test::TempDir dir;
    test::writeFile(dir / "blocker", "a file, not a folder");
    DevLogFile file(dir / "blocker/logs", false);
    file.write("lost\n");
    EXPECT_FALSE(file.file());
}

TEST(DevLog, ProcessEntriesTellSuccessFromFailure) {
    DevTail tail(3, true);
    tail.feed("a\nb\nc\nd\n");
    const DevLog::Entry ok =
        DevLog::processEntry("ffmpeg", {"-i", "a b.mp4"}, std::filesystem::path("/w"), 0, 1.234, &tail, "โน้ต");
    EXPECT_EQ(ok.level, DevLog::Level::info);
    EXPECT_EQ(ok.message, "ffmpeg สำเร็จ");
    EXPECT_EQ(ok.detail, "exit 0 · 1.23 วิ · cwd /w · โน้ต\n$ ffmpeg -i 'a b.mp4'");

    const DevLog::Entry failed = DevLog::processEntry("ffprobe", {}, std::nullopt, std::nullopt, 0.5, &tail, {});
    EXPECT_EQ(failed.level, DevLog::Level::error);
    EXPECT_EQ(failed.message, "ffprobe ล้มเหลว");
    EXPECT_EQ(failed.detail, "exit - · 0.50 วิ\n$ ffprobe\n--- stderr (ท้าย 40 บรรทัด) ---\nb\nc\nd");

    DevTail empty(40, true);
    EXPECT_EQ(DevLog::processEntry("x", {}, std::nullopt, 2, 0, &empty, {}).detail, "exit 2 · 0.00 วิ\n$ x");
}

TEST(DevTail, KeepsTheLastLinesAndTheUnfinishedOne) {
    DevTail tail(40, true);
    for (int i = 1; i <= 100; ++i)
        tail.feed("line " + std::to_string(i) + "\n");
    std::string text = tail.text();
    EXPECT_TRUE(text.starts_with("line 61\n"));
    EXPECT_TRUE(text.ends_with("line 100"));

    DevTail small(3, true);
    small.feed("a\r\nb\n\xFF\xFE\nc");
    EXPECT_EQ(small.text(), "a\nb\nc");
    small.feed(std::string(64001, 'p'));
    EXPECT_EQ(small.text(), "a\nb");
    small.feedLine("");
    EXPECT_EQ(small.text(), "a\nb\n");
}

TEST(DevTail, KeepsNothingWhileTheLogIsOff) {
    DevTail tail(40, false);
    tail.feed("x\n");
    tail.feedLine("y");
    EXPECT_EQ(tail.text(), "");
}

} // namespace
} // namespace rediv

namespace rediv {
namespace {

// Runs the stand-in logging process with its own settings and log folder.
test::RunOutput runLogger(const test::TempDir& dir, const std::vector<std::string>& args,
                          std::vector<std::string> env) {
    std::vector<std::string> argv{(test::coreBinary().parent_path() / "fake_dev_log_writer").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    env.push_back("REDIV_DEVLOG_DIR=" + (dir / "logs").string());
    env.push_back("XDG_CONFIG_HOME=" + (dir / "config").string());
    return test::runProgram(argv, "", env);
}

std::vector<std::string> logFiles(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(DevLogProcess, WritesRedactedIndentedLinesIntoItsOwnFile) {
    test::TempDir dir;
    ASSERT_EQ(runLogger(dir, {}, {"DIZEZOV_APP_CORE=0"}).status, 0);
    const std::vector<std::string> files = logFiles(dir / "logs");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].ends_with("-dizezov.log")) << files[0];
    const std::string text = test::readFile(dir / "logs" / files[0]);
    EXPECT_NE(text.find(" [WARN] [test] first\n    │ second | OPENAI_API_KEY=[REDACTED]\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find(" [ERROR] [tool] /bin/false ล้มเหลว | exit 1 · 0.25 วิ\n    │ $ /bin/false 'a b'\n"
                        "    │ --- stderr (ท้าย 40 บรรทัด) ---\n    │ boom\n"),
              std::string::npos)
        << text;

    // An MCP helper writes a helper log.
    ASSERT_EQ(runLogger(dir, {"--mcp-assets"}, {}).status, 0);
    std::size_t helpers = 0;
    for (const std::string& name : logFiles(dir / "logs"))
        helpers += name.ends_with("-dizezov-helper.log");
    EXPECT_EQ(helpers, 1u);
}

TEST(DevLogProcess, TheSettingOffLeavesNoFolderAndNoFile) {
    test::TempDir dir;
    test::writeFile(dir / "config/dizezov/defaults.json", R"({"devLog": false})");
    ASSERT_EQ(runLogger(dir, {}, {}).status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "logs"));

    // Anything but a boolean leaves the log on.
    test::writeFile(dir / "config/dizezov/defaults.json", R"({"devLog": "no"})");
    ASSERT_EQ(runLogger(dir, {}, {}).status, 0);
    EXPECT_EQ(logFiles(dir / "logs").size(), 1u);
}

} // namespace
} // namespace rediv
