#include "cut/script_runner.h"

#include <future>

#include <gtest/gtest.h>

#include "cut/quick_analyzer_failure.h"
#include "cut/tool_runner.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

struct ScriptRunnerTest : ::testing::Test {
    test::TempDir dir;
    ScriptRunner runner;

    // A Python script in the temporary folder.
    std::string script(const std::string& name, const std::string& body) {
        test::writeFile(dir / name, "import sys, time, os\n" + body);
        return (dir / name).string();
    }
};

TEST_F(ScriptRunnerTest, LinesArriveWithoutCarriageReturnsOrBlanks) {
    std::vector<std::string> lines;
    auto s = script("lines.py", "sys.stdout.write('first\\r\\n\\nplain\\n')\n");
    EXPECT_OK(runner.run({s}, dir.path(), 30, [&](const std::string& l) { lines.push_back(l); }));
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "plain"}));
}

TEST_F(ScriptRunnerTest, FailureTailsComeFromStandardErrorElseTheScriptsReason) {
    struct Case {
        const char* name;
        const char* body;
        const char* message;
    };
    const Case cases[] = {
        {"ThaiReason", "print('working')\nprint('{\"message_th\": \"โควตาหมด\"}')\nsys.exit(1)",
         "สคริปต์วิเคราะห์จบด้วยรหัส 1\nโควตาหมด"},
        {"EnglishWhenThaiEmpty", "print('{\"message_th\": \"\", \"message\": \"no key\"}')\nsys.exit(1)",
         "สคริปต์วิเคราะห์จบด้วยรหัส 1\nno key"},
        {"StandardErrorWins",
         "sys.stderr.write('bad\\n\\nworse\\n')\nprint('{\"message_th\": \"x\"}')\nsys.exit(2)",
         "สคริปต์วิเคราะห์จบด้วยรหัส 2\nbad\nworse"},
        {"Silent", "sys.exit(1)", "สคริปต์วิเคราะห์จบด้วยรหัส 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = runner.run({script("fail.py", c.body)}, dir.path(), 30, {});
        EXPECT_ERROR(result, ErrorCode::ToolFailed);
        EXPECT_EQ(result.error().message, c.message);
    }
}

TEST_F(ScriptRunnerTest, TimeOutAndMissingPython) {
    auto slow = runner.run({script("slow.py", "time.sleep(60)")}, dir.path(), 1, {});
    EXPECT_EQ(slow.error().message, "สคริปต์วิเคราะห์เกินเวลา 1 วินาที");
    ScriptRunner missing;
    missing.python = "/nonexistent/python3";
    auto result = missing.run({script("ok.py", "")}, dir.path(), 30, {});
    ASSERT_FALSE(result);
    EXPECT_TRUE(QuickAnalyzer::Failure::isPythonMissing(result.error()));
}

TEST_F(ScriptRunnerTest, CancelStopsRunsInFlightButNotLaterOnes) {
    auto s = script("wait.py", "open(sys.argv[1], 'w').write('x')\ntime.sleep(60)\n");
    auto first = std::async(std::launch::async, [&] { return runner.run({s, (dir / "a").string()}, dir.path(), 120, {}); });
    auto second = std::async(std::launch::async, [&] { return runner.run({s, (dir / "b").string()}, dir.path(), 120, {}); });
    ASSERT_TRUE(test::eventually([&] { return fs::exists(dir / "a") && fs::exists(dir / "b"); }));
    runner.cancel();
    EXPECT_EQ(first.get().error().code, ErrorCode::Cancelled);
    EXPECT_EQ(second.get().error().code, ErrorCode::Cancelled);
    EXPECT_EQ(runner.runningCount(), 0u);
    EXPECT_OK(runner.run({script("ok.py", "")}, dir.path(), 30, {}));
}

TEST_F(ScriptRunnerTest, WorkingFolderFallsBackToTheScriptsFolder) {
    const fs::path missing = dir / "gone";
    auto s = script("where.py", "print(os.getcwd())");
    std::vector<std::string> lines;
    EXPECT_OK(runner.run({s}, missing, 30, [&](const std::string& l) { lines.push_back(l); }));
    EXPECT_EQ(lines, std::vector<std::string>{dir.path().string()});
    EXPECT_EQ(ScriptRunner::usableDirectory(dir.path(), {}), dir.path());
    EXPECT_EQ(ScriptRunner::usableDirectory(missing, {"relative.py"}), fs::temp_directory_path());
    EXPECT_EQ(ScriptRunner::usableDirectory(missing, {}), fs::temp_directory_path());
}

TEST(ScriptRunner, StdoutReason) {
    EXPECT_EQ(ScriptRunner::stdoutReason("word\n\n   indented\n{\"message\": \"the text\"}\n{broken"), "the text");
    EXPECT_EQ(ScriptRunner::stdoutReason("a\nb\r\nc\u2028d"), "b\nc\nd");
    EXPECT_EQ(ScriptRunner::stdoutReason("{\"error\": 5}\nx"), "{\"error\": 5}\nx");
    EXPECT_EQ(ScriptRunner::stdoutReason(" \t\n"), "");
}

} // namespace
} // namespace rediv
