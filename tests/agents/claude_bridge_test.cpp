#include "agents/claude_bridge.h"

#include <csignal>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "base/json_value.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using B = ClaudeBridgeError;

// A work folder, a project the agent may write and the fake Claude Code with
// its scenario; the record the fake writes tells what it was given.
class ClaudeBridgeTest : public testing::Test {
protected:
    void SetUp() override {
        root = fs::canonical(dir.path());
        fs::create_directories(root / "work");
        fs::create_directories(root / "proj");
        fs::create_directories(root / "runtime");
        ClaudeBridge::setOverrideClaudePath((test::sourceDir() / "tests/fakes/fake_claude.py").string());
        ClaudeCLIFlags::setOverrideHelp("Usage: claude [options]\n  --no-session-persistence  do not save\n");
        ClaudeBridge::setResultExitGrace(10);
    }
    void TearDown() override {
        ClaudeBridge::setOverrideClaudePath(std::nullopt);
        ClaudeCLIFlags::setOverrideHelp(std::nullopt);
        ClaudeBridge::setResultExitGrace(10);
    }

    AgentExecutionPolicy policy() const {
        AgentExecutionPolicy p;
        p.workspace = root / "work";
        p.writableRoots = {root / "proj"};
        p.home = root / "home";
        p.runtime.root = root / "runtime";
        p.writeGuardTempDirectories = {};
        p.platform = HostPlatform::linux;
        return p;
    }

    void scenario(const JSONValue& value) { test::writeFile(root / "scenario.json", writeJSON(value).value()); }

    ClaudeBridgeOutcome run(ClaudeBridge::Request request, std::vector<RedivRunEvent>* events = nullptr,
                            std::stop_token stop = {}) {
        request.policy = policy();
        if (request.sessionID.empty())
            request.sessionID = "11111111-2222-4333-8444-555555555555";
        ClaudeBridge bridge(root / "work");
        std::mutex lock;
        return bridge.run(
            request,
            [&](const RedivRunEvent& e) {
                std::lock_guard guard(lock);
                if (events)
                    events->push_back(e);
            },
            stop);
    }

    JSONValue record() const { return parseJSON(test::readFile(root / "record.json")).value(); }

    test::TempDir dir;
    fs::path root;
    test::ScopedEnv recordVar{"FAKE_AGENT_RECORD", (fs::path(dir.path()) / "record.json").string()};
    test::ScopedEnv scenarioVar{"FAKE_AGENT_SCENARIO", (fs::path(dir.path()) / "scenario.json").string()};
    test::ScopedEnv grandchildVar{"FAKE_AGENT_GRANDCHILD", (fs::path(dir.path()) / "grandchild.pid").string()};
};

JSONValue out(const std::string& line) { return JSONValue::Object{{"out", line}}; }
const std::string kResult = R"({"type":"result","is_error":false,"total_cost_usd":0.5,"session_id":"s9"})";

TEST_F(ClaudeBridgeTest, PassesTheFenceAndThePromptAndReadsTheResult) {
    scenario(JSONValue::Object{{"steps", JSONValue::Array{out(R"({"type":"system","subtype":"init","session_id":"s9","tools":["Bash","Write"]})"),
                                                         out(kResult)}}});
    const std::string prompt(1 << 20, 'p'); // larger than any pipe buffer
    std::vector<RedivRunEvent> events;
    ClaudeBridgeOutcome outcome = run({.prompt = prompt, .model = "opus", .extraArgs = {"--effort", "high"}}, &events);
    const auto* done = std::get_if<ClaudeBridgeRun>(&outcome);
    ASSERT_NE(done, nullptr) << std::get<B>(outcome).errorDescription();
    EXPECT_TRUE(done->reportedEnd);
    EXPECT_EQ(done->result.sessionID, "s9");
    EXPECT_EQ(events.size(), 2u);

    const JSONValue seen = record();
    EXPECT_EQ(seen.find("stdin")->asString().size(), prompt.size());
    std::vector<std::string> argv;
    for (const JSONValue& a : seen.find("argv")->asArray())
        argv.push_back(a.asString());
    ASSERT_GE(argv.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(argv.begin(), argv.begin() + 8),
              (std::vector<std::string>{"-p", "--output-format", "stream-json", "--verbose", "--permission-mode",
                                        "bypassPermissions", "--setting-sources", "project,local"}));
    auto has = [&](const std::string& a) { return std::find(argv.begin(), argv.end(), a) != argv.end(); };
    EXPECT_TRUE(has("--no-session-persistence"));
    EXPECT_TRUE(has("--session-id"));
    EXPECT_FALSE(has("--resume"));
    EXPECT_TRUE(has("--append-system-prompt"));
    EXPECT_EQ(std::vector<std::string>(argv.end() - 2, argv.end()), (std::vector<std::string>{"--effort", "high"}));
    const JSONValue* env = seen.find("env");
    EXPECT_EQ(env->find("DIZEZOV_AGENT_RUN")->asString(), "1");
    EXPECT_EQ(env->find("OPENAI_API_KEY")->asString(), "");
    EXPECT_EQ(env->find("BASH_MAX_TIMEOUT_MS")->asString(), "3600000");
    EXPECT_EQ(env->find("MCP_TOOL_TIMEOUT"), nullptr);
    EXPECT_TRUE(fs::exists(root / "runtime/agent-cache"));
}

// The outcome table: how the child ends decides the run's answer.
TEST_F(ClaudeBridgeTest, OutcomeTable) {
    auto runRow = [&](const char* name, const JSONValue& steps, int timeoutSeconds,
                      const std::function<void(const ClaudeBridgeOutcome&)>& check) {
        SCOPED_TRACE(name);
        fs::remove(root / "grandchild.pid");
        scenario(steps);
        check(run({.prompt = "x", .timeoutSeconds = timeoutSeconds}));
        if (fs::exists(root / "grandchild.pid")) {
            const int pid = std::stoi(test::readFile(root / "grandchild.pid"));
            EXPECT_TRUE(test::eventually([&] { return ::kill(pid, 0) != 0; }, std::chrono::seconds(15)))
                << "the grandchild outlived the run";
        }
    };
    JSONValue noResult = JSONValue::object();
    noResult["exit"] = 0;
    runRow("NoResultLine", noResult, 60, [](const ClaudeBridgeOutcome& o) {
        const auto* done = std::get_if<ClaudeBridgeRun>(&o);
        ASSERT_NE(done, nullptr);
        EXPECT_FALSE(done->reportedEnd);
        EXPECT_EQ(done->result, RedivRunResult{});
    });

    JSONValue exitThree = JSONValue::object();
    exitThree["steps"].push(out(R"({"total_cost_usd":0,"is_error":true,"result":"boom"})"));
    exitThree["steps"].push(JSONValue::Object{{"err", "l1\nl2\n"}});
    exitThree["exit"] = 3;
    runRow("ExitThreeJoinsStderrAndErrorText", exitThree, 60, [](const ClaudeBridgeOutcome& o) {
        ASSERT_TRUE(std::holds_alternative<B>(o));
        const auto* failed = std::get_if<B::ProcessFailed>(&std::get<B>(o).value);
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->exitCode, 3);
        EXPECT_EQ(failed->stderr, "l1\nl2\n\nboom");
    });

    JSONValue canary = JSONValue::object();
    canary["steps"].push(out(R"({"type":"system","subtype":"init","session_id":"s","tools":["Bash","WebFetch"]})"));
    canary["steps"].push(JSONValue::Object{{"sleep", 30}});
    canary["steps"].push(out(kResult));
    runRow("CanaryWebToolStopsTheRun", canary, 60, [](const ClaudeBridgeOutcome& o) {
        ASSERT_TRUE(std::holds_alternative<B>(o));
        const auto* failed = std::get_if<B::ProcessFailed>(&std::get<B>(o).value);
        ASSERT_NE(failed, nullptr);
        EXPECT_NE(failed->stderr.find("WebFetch"), std::string::npos);
    });

    JSONValue hangs = JSONValue::object();
    hangs["ignoreTerm"] = true;
    hangs["grandchild"] = true;
    hangs["linger"] = 60;
    runRow("HangsIgnoresTermWithGrandchild", hangs, 1, [](const ClaudeBridgeOutcome& o) {
        ASSERT_TRUE(std::holds_alternative<B>(o));
        const auto* timedOut = std::get_if<B::TimedOut>(&std::get<B>(o).value);
        ASSERT_NE(timedOut, nullptr) << std::get<B>(o).errorDescription();
        EXPECT_EQ(timedOut->afterSeconds, 1);
    });

    JSONValue garbage = JSONValue::object();
    garbage["steps"].push(out("\x01\x02{{{not json"));
    garbage["steps"].push(out("[1,2]"));
    runRow("Garbage", garbage, 60,
           [](const ClaudeBridgeOutcome& o) { EXPECT_TRUE(std::holds_alternative<ClaudeBridgeRun>(o)); });
}

TEST_F(ClaudeBridgeTest, StopsAChildThatLingersAfterItsResult) {
    ClaudeBridge::setResultExitGrace(0.3);
    scenario(JSONValue::Object{{"steps", JSONValue::Array{out(kResult)}}, {"linger", 60}, {"ignoreTerm", true}});
    const auto start = std::chrono::steady_clock::now();
    ClaudeBridgeOutcome outcome = run({.prompt = "x"});
    const auto* done = std::get_if<ClaudeBridgeRun>(&outcome);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->result.costUSD, 0.5);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST_F(ClaudeBridgeTest, CancelEndsTheRunAsCancelled) {
    scenario(JSONValue::Object{{"steps", JSONValue::Array{out(kResult)}}, {"linger", 60}});
    std::stop_source source;
    std::jthread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        source.request_stop();
    });
    ClaudeBridgeOutcome outcome = run({.prompt = "x"}, nullptr, source.get_token());
    ASSERT_TRUE(std::holds_alternative<B>(outcome));
    EXPECT_TRUE(std::holds_alternative<B::Cancelled>(std::get<B>(outcome).value));
}

// The fence end to end: the fake runs the write hook the settings name.
TEST_F(ClaudeBridgeTest, TheWriteHookBlocksWritesOutsideTheProject) {
    scenario(JSONValue::Object{{"steps", JSONValue::Array{
                                             JSONValue::Object{{"write", (root / "proj/in.txt").string()}},
                                             JSONValue::Object{{"write", (root / "outside.txt").string()}},
                                             out(kResult)}}});
    std::vector<RedivRunEvent> events;
    ClaudeBridgeOutcome outcome = run({.prompt = "x"}, &events);
    ASSERT_TRUE(std::holds_alternative<ClaudeBridgeRun>(outcome));
    EXPECT_TRUE(fs::exists(root / "proj/in.txt"));
    EXPECT_FALSE(fs::exists(root / "outside.txt"));
    std::vector<ToolFailure> failures;
    for (const RedivRunEvent& e : events)
        if (const auto* f = std::get_if<RedivRunEvent::ToolFinished>(&e.value); f && f->failure)
            failures.push_back(*f->failure);
    ASSERT_EQ(failures.size(), 1u);
    const auto* blocked = std::get_if<ToolFailure::Blocked>(&failures[0].value);
    ASSERT_NE(blocked, nullptr);
    EXPECT_TRUE(blocked->command.starts_with((root / "outside.txt").string() + " is outside the folders"))
        << blocked->command;
}

TEST_F(ClaudeBridgeTest, MissingClaudeIsNotFound) {
    ClaudeBridge::setOverrideClaudePath((root / "no-such-claude").string());
    ClaudeBridgeOutcome outcome = run({.prompt = "x"});
    ASSERT_TRUE(std::holds_alternative<B>(outcome));
    EXPECT_TRUE(std::holds_alternative<B::ClaudeNotFound>(std::get<B>(outcome).value));
}

TEST(ClaudeBridgeError, DescriptionsInThai) {
    EXPECT_EQ((B{B::TimedOut{90}}).errorDescription(),
              "เกินเวลาที่กำหนด (1 นาที) — งานถูกหยุดไว้ ไฟล์ที่ทำเสร็จแล้วยังอยู่ครบ");
    EXPECT_EQ((B{B::ProcessFailed{2, "a\nb"}}).errorDescription(), "claude จบการทำงานด้วยรหัส 2\na\nb");
}

} // namespace
} // namespace rediv
