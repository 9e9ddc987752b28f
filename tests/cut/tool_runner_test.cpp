#include "cut/tool_runner.h"

#include <csignal>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

Result<ToolOutput> shell(ToolRunner& runner, const std::string& script, ToolRunner::Options options = {}) {
    return runner.run("/bin/sh", {"-c", script}, std::move(options));
}

TEST(ToolRunner, OutputAndTheLastTwelveLinesOfStandardError) {
    ToolRunner runner;
    std::vector<std::string> seen;
    ToolRunner::Options options;
    options.onStdoutLine = [&](const std::string& line) { seen.push_back(line); };
    auto out = shell(runner, "echo one; echo two; for i in $(seq 1 15); do echo e$i >&2; done", options);
    ASSERT_OK(out);
    EXPECT_EQ(out->stdout, "one\ntwo\n");
    EXPECT_EQ(out->stderrTail, "e4\ne5\ne6\ne7\ne8\ne9\ne10\ne11\ne12\ne13\ne14\ne15");
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(runner.runningCount(), 0u);
}

TEST(ToolRunner, FailuresCarryTheirThaiTexts) {
    ToolRunner runner;
    auto failed = shell(runner, "echo why >&2; exit 3");
    EXPECT_ERROR(failed, ErrorCode::ToolFailed);
    EXPECT_EQ(failed.error().message, "/bin/sh ล้มเหลว (รหัส 3)\nwhy\n");

    auto missing = runner.run("rediv-no-such-tool", {});
    EXPECT_ERROR(missing, ErrorCode::ToolFailed);
    EXPECT_EQ(missing.error().message,
              "rediv-no-such-tool ล้มเหลว (รหัส 127)\nไม่พบ rediv-no-such-tool (ไม่พบคำสั่ง rediv-no-such-tool)");

    ToolRunner::Options noFolder;
    noFolder.cwd = "/nonexistent/folder";
    auto unstarted = shell(runner, "true", noFolder);
    EXPECT_ERROR(unstarted, ErrorCode::InvalidInput);
    EXPECT_TRUE(unstarted.error().message.starts_with("เรียก ")) << unstarted.error().message;

    ToolRunner::Options quick;
    quick.timeoutSeconds = 1;
    auto slow = shell(runner, "sleep 30", quick);
    EXPECT_ERROR(slow, ErrorCode::ToolFailed);
    EXPECT_EQ(slow.error().message, "/bin/sh เกินเวลา 1 วินาที");
    EXPECT_EQ(runner.runningCount(), 0u);
}

TEST(ToolRunner, CancelStopsEveryRunAndRefusesLaterOnes) {
    test::TempDir dir;
    ToolRunner runner;
    const std::string script = "sleep 60 & echo $! > \"$0\"; wait";
    auto first = std::async(std::launch::async, [&] { return runner.run("/bin/sh", {"-c", script, (dir / "a").string()}); });
    auto second = std::async(std::launch::async, [&] { return runner.run("/bin/sh", {"-c", script, (dir / "b").string()}); });
    ASSERT_TRUE(test::eventually([&] {
        return test::readFile(dir / "a").size() > 1 && test::readFile(dir / "b").size() > 1;
    }));
    const pid_t grandchild = std::stoi(test::readFile(dir / "a"));
    runner.cancel();
    EXPECT_TRUE(ToolError::isCancel(first.get().error()));
    EXPECT_TRUE(ToolError::isCancel(second.get().error()));
    EXPECT_EQ(runner.runningCount(), 0u);
    EXPECT_TRUE(test::eventually([&] { return ::kill(grandchild, 0) != 0; }));

    auto refused = shell(runner, "touch \"$0\"");
    EXPECT_EQ(refused.error().message, "ยกเลิกโดยผู้ใช้");
    runner.resetCancel();
    EXPECT_OK(shell(runner, "true"));
}

TEST(ToolRunner, StopTokenCancelsTheRun) {
    ToolRunner runner;
    std::stop_source source;
    auto run = std::async(std::launch::async, [&] { return runner.run("/bin/sh", {"-c", "sleep 60"}, {}, source.get_token()); });
    ASSERT_TRUE(test::eventually([&] { return runner.runningCount() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    source.request_stop();
    EXPECT_TRUE(ToolError::isCancel(run.get().error()));
    std::stop_source early;
    early.request_stop();
    EXPECT_TRUE(ToolError::isCancel(runner.run("/bin/sh", {"-c", "true"}, {}, early.get_token()).error()));
}

TEST(ToolOutput, LastJSONMustCloseTheOutput) {
    struct Case {
        const char* name;
        const char* output;
        const char* expected; // nullptr: none
    };
    const Case cases[] = {
        {"OneLine", "progress 10%\n{\"a\":1}\n", R"({"a":1})"},
        {"Pretty", "x\n{\n  \"a\": {\"b\": 2}\n}\n\n", R"({"a":{"b":2}})"},
        {"TwoObjects", "{\"a\":1}\n{\"a\":2}", R"({"a":2})"},
        {"TextAfter", "{\"a\":1}\ndone", nullptr},
        {"Indented", "  {\"a\":1}", nullptr},
        {"Array", "{\"a\":1}\n[1]", nullptr},
        {"Empty", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto found = ToolOutput{c.output, ""}.lastJSON();
        if (!c.expected) {
            EXPECT_FALSE(found.has_value());
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, *parseJSON(c.expected));
    }
}

} // namespace
} // namespace rediv
