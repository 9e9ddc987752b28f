#include "agents/codex_backend.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "agents/codex_event_parser.h"
#include "kit/kit_vault.h"
#include "agents/agents_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using E = RedivRunEvent;
using F = ToolFailure;

std::vector<RedivRunEvent> feedAll(CodexEventParser::Stream& stream, const std::vector<std::string>& lines) {
    std::vector<RedivRunEvent> events;
    for (const std::string& line : lines)
        for (RedivRunEvent& event : stream.feed(line))
            events.push_back(std::move(event));
    return events;
}


TEST(CodexEventStream, ReadsTheRecordedStreams) {
    CodexEventParser::Stream message;
    std::vector<RedivRunEvent> events = feedAll(message, test::recording("codex-message-only.jsonl"));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1], (E{E::AssistantText{"hello from fake"}}));
    EXPECT_EQ(message.usage, (AgentTokenUsage{1200, 200, 40, 10}));
    EXPECT_EQ(message.lastMessage, "hello from fake");
    EXPECT_TRUE(message.turnCompleted);

    CodexEventParser::Stream command;
    events = feedAll(command, test::recording("codex-command-in-sandbox.jsonl"));
    ASSERT_EQ(events.size(), 5u);
    const auto* started = std::get_if<E::ToolStarted>(&events[1].value);
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->name, "Bash");
    EXPECT_TRUE(started->detail.starts_with("'echo x > /srv/agentcli/exp/outside2.txt"));
    EXPECT_TRUE(std::holds_alternative<E::ToolFinished>(events[2].value));
}

TEST(CodexEventStream, EdgeLines) {
    CodexEventParser::Stream stream;
    EXPECT_TRUE(feedAll(stream, {"", "Reconnecting… 1/5", "[1]", "{\"type\":7}"}).empty());
    feedAll(stream, {R"({"type":"thread.started","thread_id":"t1"})", R"({"type":"thread.started","thread_id":""})"});
    EXPECT_EQ(stream.threadID, "t1");
    feedAll(stream, {R"({"type":"turn.completed","usage":{"input_tokens":1200,"output_tokens":3.9}})"});
    std::vector<RedivRunEvent> done = feedAll(stream, {R"({"type":"turn.completed"})"});
    EXPECT_EQ(stream.usage, (AgentTokenUsage{1200, 0, 3, 0}));
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(std::get<E::Finished>(done[0].value).result.sessionID, "t1");

    std::vector<RedivRunEvent> failed = feedAll(stream, {R"({"type":"turn.failed","error":{}})"});
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0], (E{E::AssistantText{"Codex: turn failed"}}));
    EXPECT_TRUE(stream.turnFailed);

    const std::string start = R"({"type":"item.started","item":{"id":"c1","type":"command_execution","command":"/bin/bash -lc 'ls -la'"}})";
    const std::string end =
        R"({"type":"item.completed","item":{"id":"c1","type":"command_execution","command":"/bin/bash -lc 'ls -la'","exit_code":2,"aggregated_output":"ls: x: No such file or directory"}})";
    std::vector<RedivRunEvent> tool = feedAll(stream, {start, start, R"({"type":"item.updated","item":{"id":"c1","type":"command_execution"}})", end});
    ASSERT_EQ(tool.size(), 2u);
    EXPECT_EQ(tool[0], (E{E::ToolStarted{"Bash", "ls -la"}}));
    EXPECT_EQ(tool[1], (E{E::ToolFinished{"Bash", F{F::ExitCode{2, "ls: x: No such file or directory"}}}}));

    std::vector<RedivRunEvent> change = feedAll(
        stream, {R"({"type":"item.completed","item":{"type":"file_change","changes":[{"path":"/a/1.txt"},{"path":"/a/2.txt"},{"path":"3.txt"},{"path":"/b/4.txt"}]}})"});
    ASSERT_EQ(change.size(), 2u);
    EXPECT_EQ(change[0], (E{E::ToolStarted{"Edit", "1.txt, 2.txt, 3.txt +1"}}));
    EXPECT_EQ(change[1], (E{E::ToolFinished{"Edit", std::nullopt}}));
}

TEST(CodexEventStream, ItemFailuresAndShellUnwrapping) {
    auto item = [](const std::string& json) { return parseJSON(json).value(); };
    EXPECT_EQ(CodexEventParser::unwrapShell("bash -lc word"), "word");
    EXPECT_EQ(CodexEventParser::unwrapShell("sh -c '"), "'");
    EXPECT_EQ(CodexEventParser::unwrapShell("sh -c 'open"), "'open");
    EXPECT_EQ(CodexEventParser::failure("command_execution", item(R"({"exit_code":0,"status":"completed"})")), std::nullopt);
    EXPECT_EQ(CodexEventParser::failure("command_execution", item(R"({"status":"declined","exit_code":5,"command":"sh -c 'rm x'"})")),
              (F{F::Blocked{"rm x"}}));
    EXPECT_EQ(CodexEventParser::failure("mcp_tool_call", item(R"({"error":{"message":")" + std::string(300, 'm') + "\"}}")),
              (F{F::Failed{std::string(160, 'm')}}));
    EXPECT_EQ(CodexEventParser::failure("web_search", item(R"({"status":"failed"})")), (F{F::Failed{"web_search failed"}}));
    EXPECT_EQ(CodexEventParser::toolName("mcp_tool_call", item(R"({"server":"S","tool":"T"})")), "mcp__S__T");
}

TEST(CodexVersion, ParsesAndChecksTheMinimum) {
    const std::optional<CodexVersion::Found> found = CodexVersion::parse("codex-cli 0.166.0\n");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (CodexVersion::Found{0, 166, 0, "0.166.0"}));
    EXPECT_TRUE(CodexVersion::isSupported(*found));
    EXPECT_FALSE(CodexVersion::isSupported(*CodexVersion::parse("0.165.9")));
    EXPECT_TRUE(CodexVersion::isSupported(*CodexVersion::parse("1.0.0")));
    EXPECT_EQ(CodexVersion::parse("x 0.166.0-alpha.1")->text, "0.166.0-alpha.1");
    EXPECT_EQ(CodexVersion::parse("codex 0.166"), std::nullopt);
}

// Codex through the fake: a copy of the fake program named codex.
class CodexRun : public testing::Test {
protected:
    void SetUp() override {
        root = fs::canonical(dir.path());
        for (const char* folder : {"kit", "proj", "cache", "runtime", "bin"})
            fs::create_directories(root / folder);
        fs::copy_file(test::sourceDir() / "tests/fakes/fake_claude.py", root / "bin/codex");
        KitVault::setResourceFolder(root / "no-packs");
    }
    AgentRunRequest request() const {
        AgentRunRequest r;
        r.prompt = "cut it";
        r.cwd = root / "kit";
        AgentExecutionPolicy policy = AgentExecutionPolicy::make(root / "kit", {root / "proj"});
        policy.runtime.root = root / "runtime";
        r.policy = policy;
        return r;
    }
    void scenario(const std::string& json) { test::writeFile(root / "scenario.json", json); }
    CodexBackend backend() const {
        const fs::path exe = root / "bin/codex";
        return CodexBackend([exe] { return std::optional<fs::path>(exe); });
    }

    test::TempDir dir;
    fs::path root;
    test::ScopedEnv caches{"XDG_CACHE_HOME", (fs::path(dir.path()) / "cache").string()};
    test::ScopedEnv recordVar{"FAKE_AGENT_RECORD", (fs::path(dir.path()) / "record.json").string()};
    test::ScopedEnv scenarioVar{"FAKE_AGENT_SCENARIO", (fs::path(dir.path()) / "scenario.json").string()};
    test::ScopedEnv versionVar{"FAKE_AGENT_VERSION", "codex-cli 0.167.2\n"};
};

TEST_F(CodexRun, OutcomeTable) {
    const std::string message = R"({"out":"{\"type\":\"item.completed\",\"item\":{\"type\":\"agent_message\",\"text\":\"done\"}}"})";
    const std::string completed = R"({"out":"{\"type\":\"turn.completed\",\"usage\":{\"input_tokens\":5}}"})";
    struct Row {
        const char* name;
        std::string scenario;
        std::function<void(const AgentRunOutcome&)> check;
    };
    const std::vector<Row> rows = {
        {"Success", "{\"steps\":[" + message + "," + completed + "]}",
         [](const AgentRunOutcome& o) {
             const auto* r = std::get_if<AgentRunResult>(&o);
             ASSERT_NE(r, nullptr) << std::get<AgentBackendError>(o).errorDescription();
             EXPECT_EQ(r->finalMessage, "done");
             EXPECT_EQ(r->usage->inputTokens, 5);
             EXPECT_FALSE(r->failed());
         }},
        {"ExitZeroWithoutTurnEnd", "{\"steps\":[" + message + "]}",
         [](const AgentRunOutcome& o) {
             const auto* r = std::get_if<AgentRunResult>(&o);
             ASSERT_NE(r, nullptr);
             EXPECT_TRUE(r->failed());
         }},
        {"TurnFailedWithExitZero", R"({"steps":[{"out":"{\"type\":\"turn.failed\",\"error\":{\"message\":\"quota exceeded\"}}"}]})",
         [](const AgentRunOutcome& o) {
             const auto* e = std::get_if<AgentBackendError>(&o);
             ASSERT_NE(e, nullptr);
             const auto* turn = std::get_if<AgentBackendError::TurnFailed>(&e->value);
             ASSERT_NE(turn, nullptr);
             EXPECT_EQ(turn->message, "quota exceeded");
         }},
        {"ExitOneJoinsLastError", R"({"steps":[{"out":"{\"type\":\"error\",\"message\":\"Y\"}"},{"err":"X"}],"exit":1})",
         [](const AgentRunOutcome& o) {
             const auto* e = std::get_if<AgentBackendError>(&o);
             ASSERT_NE(e, nullptr);
             const auto* failed = std::get_if<AgentBackendError::ProcessFailed>(&e->value);
             ASSERT_NE(failed, nullptr);
             EXPECT_EQ(failed->stderr, "X\nY");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        scenario(row.scenario);
        CodexBackend codex = backend();
        row.check(codex.run(request(), {}));
    }
    // The run folders are gone, and the prompt went through standard input.
    EXPECT_TRUE(fs::is_empty(root / "cache/Dizezov/runs") || !fs::exists(root / "cache/Dizezov/runs"));
    const JSONValue record = parseJSON(test::readFile(root / "record.json")).value();
    EXPECT_EQ(record.find("stdin")->asString(), "cut it");
    EXPECT_EQ(record.find("argv")->asArray().back(), JSONValue("-"));
}

TEST_F(CodexRun, TooOldAndMissing) {
    test::ScopedEnv old{"FAKE_AGENT_VERSION", "codex-cli 0.165.9\n"};
    test::writeFile(root / "bin/codex-old", test::readFile(root / "bin/codex"));
    fs::permissions(root / "bin/codex-old", fs::perms::owner_all);
    const fs::path exe = root / "bin/codex-old";
    CodexBackend tooOld([exe] { return std::optional<fs::path>(exe); });
    AgentRunOutcome outcome = tooOld.run(request(), {});
    const auto* e = std::get_if<AgentBackendError>(&outcome);
    ASSERT_NE(e, nullptr);
    const auto* old_ = std::get_if<AgentBackendError::TooOld>(&e->value);
    ASSERT_NE(old_, nullptr);
    EXPECT_EQ(old_->found, "0.165.9");

    CodexBackend missing([] { return std::optional<fs::path>(); });
    outcome = missing.run(request(), {});
    EXPECT_TRUE(std::holds_alternative<AgentBackendError::NotInstalled>(std::get<AgentBackendError>(outcome).value));
}

TEST(CodexBackend, ArgumentsAroundTheFence) {
    AgentRunRequest r;
    r.cwd = "/nonexistent-rediv/kit";
    r.model = "gpt-x";
    r.effort = "high";
    const std::vector<std::string> args = CodexBackend::arguments(r, fs::path("/nonexistent-rediv/runs/r1"));
    EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 5),
              (std::vector<std::string>{"exec", "--json", "--cd", "/nonexistent-rediv/runs/r1", "--skip-git-repo-check"}));
    EXPECT_EQ(std::vector<std::string>(args.end() - 5, args.end()),
              (std::vector<std::string>{"-m", "gpt-x", "-c", "model_reasoning_effort=\"high\"", "-"}));
    r.model = "";
    r.effort = "auto";
    EXPECT_EQ(CodexBackend::arguments(r, std::nullopt).size(), 5u + 43u + 1u);
}

TEST(CodexBackend, LooksInTheNpmPrefixesThenThePath) {
    test::TempDir dir;
    const fs::path home = fs::canonical(dir.path());
    EnvironmentMap env{{"DIZEZOV_RUNTIME", (home / "rt").string()}, {"PATH", (home / "path").string()}};
    EXPECT_EQ(CodexBackend::resolveExecutable(home, env), std::nullopt);
    fs::create_directories(home / "path");
    test::writeFile(home / "path/codex", "");
    fs::permissions(home / "path/codex", fs::perms::owner_all);
    EXPECT_EQ(CodexBackend::resolveExecutable(home, env), home / "path/codex");
    fs::create_directories(home / ".npm-global/bin/codex"); // a folder is skipped
    EXPECT_EQ(CodexBackend::resolveExecutable(home, env), home / "path/codex");
    fs::create_directories(home / "rt/npm-global/bin");
    test::writeFile(home / "rt/npm-global/bin/codex", "");
    EXPECT_EQ(CodexBackend::resolveExecutable(home, env), home / "rt/npm-global/bin/codex");
}

TEST(CodexRules, NoteAndRestrictions) {
    const std::string base = CodexRules::systemNote(std::nullopt, nullptr);
    EXPECT_TRUE(base.starts_with("You are running headless inside Dizezov"));
    EXPECT_NE(base.find("must not use         your shell"), std::string::npos);
    AgentExecutionPolicy policy;
    policy.writableRoots = {"/nonexistent-rediv/A", "/nonexistent-rediv/B"};
    EXPECT_EQ(CodexRules::systemNote(std::nullopt, &policy),
              base + "\n- Writable besides the working directory: \"/nonexistent-rediv/A\", \"/nonexistent-rediv/B\".");
    EXPECT_EQ(CodexRules::denied({}), "");
    EXPECT_EQ(CodexRules::denied({"Read"}), "THIS TASK IS RESTRICTED (Claude Code is denied: Read).");
    EXPECT_EQ(CodexRules::denied({"bash"}), "THIS TASK IS RESTRICTED (Claude Code is denied: bash).");
    EXPECT_EQ(CodexRules::denied({"Bash(rm:*)", "Write"}),
              "THIS TASK IS RESTRICTED (Claude Code is denied: Bash(rm:*), Write).\n"
              "- Do NOT run any shell command in this task. Only read files and answer.\n"
              "- Do NOT create or modify files, except the one output file the task names, if any.");
}

} // namespace
} // namespace rediv
