#include "agents/headless_agent_turn.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>

#include <gtest/gtest.h>

#include "agents/claude_bridge.h"
#include "agents/claude_code_backend.h"
#include "agents/claude_event_parser.h"
#include "agents/codex_backend.h"
#include "agents_fixture.h"
#include "base/graphemes.h"
#include "cut/agent_activity.h"
#include "cut/ai_cut_reporter.h"
#include "kit/kit_vault.h"
#include "prompts/liked_examples_prompt.h"
#include "prompts/prompt_text.h"
#include "prompts/technique_notebook.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

using test::RecordingBackend;

struct Line {
    std::string level, title;
    std::optional<std::string> detail;
    friend bool operator==(const Line&, const Line&) = default;
};

class HeadlessAgentTurnTest : public testing::Test {
protected:
    void SetUp() override {
        root = fs::canonical(dir.path());
        for (const char* folder : {"kit", "proj", "examples", "home"})
            fs::create_directories(root / folder);
        env.kitRoot = root / "kit";
        env.notebookFile = root / "notebook.json";
        env.examplesDir = root / "examples";
        useCodex(true);
    }
    void useCodex(bool installed) {
        claude = std::make_shared<RecordingBackend>(AgentBackendID::claudeCode, true);
        codex = std::make_shared<RecordingBackend>(AgentBackendID::codex, installed);
        env.router = std::make_shared<AgentRouter>(claude, codex);
    }
    HeadlessAgentTurn::Request request(std::string prompt = "cut it") const {
        HeadlessAgentTurn::Request r;
        r.task = RedivAITask::cut;
        r.prompt = std::move(prompt);
        r.projectDir = root / "proj";
        r.timeout = 900;
        r.logTask = "cut";
        return r;
    }
    static EditRecipe recipeWith(const AIJobSetting& job, RedivAITask task = RedivAITask::cut) {
        AIRecipe ai;
        ai.set(task, job);
        EditRecipe recipe;
        recipe.ai = ai.toJSON();
        return recipe;
    }
    HeadlessAgentTurn::Outcome run(const HeadlessAgentTurn::Request& r,
                                   const HeadlessAgentTurn::RateLimitSink& rateLimit = {}) {
        return HeadlessAgentTurn::run(
            r, env,
            [this](std::string_view level, std::string_view title, const std::optional<std::string>& detail) {
                std::lock_guard lock(mutex);
                lines.push_back({std::string(level), std::string(title), detail});
            },
            [this](const std::string& text) {
                std::lock_guard lock(mutex);
                progress.push_back(text);
            },
            rateLimit);
    }
    void writeExample(const std::string& name, int minute) const {
        LikedExample example;
        example.id = UUID::random();
        example.name = name;
        example.style = "general";
        example.createdAt = std::chrono::sys_seconds{std::chrono::minutes(minute)};
        const fs::path folder = root / "examples" / example.id.uuidString();
        test::writeFile(folder / "example.json", example.encode());
    }

    test::TempDir dir;
    fs::path root;
    HeadlessAICut::Environment env;
    std::shared_ptr<RecordingBackend> claude, codex;
    std::mutex mutex;
    std::vector<Line> lines;
    std::vector<std::string> progress;
};

TEST_F(HeadlessAgentTurnTest, PromptGetsTheNotebookAndTheExamplesInOrder) {
    TechniqueLesson lesson;
    lesson.text = "เปิดด้วยภาพอาหาร";
    ASSERT_TRUE(TechniqueNotebook::save({lesson}, env.notebookFile).ok());
    writeExample("A", 20);
    writeExample("B", 10);
    const std::string notebookBlock = *TechniqueNotebook::promptBlock({lesson}, ClipStyle::general);
    const std::string examplesBlock =
        LikedExamples::promptBlock(LikedExamples::loadAll(env.examplesDir), ClipStyle::general, "")->text;

    struct Case {
        bool notebook, examples;
        std::string prompt;
        std::vector<Line> linesBeforeModel;
    };
    const Line examplesNote{"note", "ใช้ตัวอย่างที่ชอบ 2 ตัว", "A · B"};
    const std::vector<Case> cases = {
        {false, false, "cut it", {}},
        {true, false, "cut it\n\n" + notebookBlock, {}},
        {false, true, "cut it\n\n" + examplesBlock, {examplesNote}},
        {true, true, "cut it\n\n" + notebookBlock + "\n\n" + examplesBlock, {examplesNote}},
    };
    for (const Case& c : cases) {
        lines.clear();
        useCodex(true);
        HeadlessAgentTurn::Request r = request();
        r.notebook = c.notebook;
        r.examples = c.examples;
        ASSERT_TRUE(std::holds_alternative<AgentRunResult>(run(r)));
        ASSERT_EQ(claude->requests.size(), 1u);
        EXPECT_EQ(claude->requests[0].prompt, c.prompt) << c.notebook << c.examples;
        ASSERT_EQ(lines.size(), c.linesBeforeModel.size() + 1);
        EXPECT_EQ(std::vector<Line>(lines.begin(), lines.end() - 1), c.linesBeforeModel);
        EXPECT_EQ(lines.back().level, "milestone");
    }
}

TEST_F(HeadlessAgentTurnTest, UnreadableNotebookAndExamplesAddNothing) {
    test::writeFile(env.notebookFile, "{not json");
    test::writeFile(root / "examples/broken/example.json", "[]");
    env.examplesDir = root / "examples";
    HeadlessAgentTurn::Request r = request();
    r.examples = true;
    ASSERT_TRUE(std::holds_alternative<AgentRunResult>(run(r)));
    EXPECT_EQ(claude->requests.at(0).prompt, "cut it");
    env.notebookFile = root / "missing/notebook.json";
    env.examplesDir = root / "missing";
    ASSERT_TRUE(std::holds_alternative<AgentRunResult>(run(r)));
    EXPECT_EQ(claude->requests.at(1).prompt, "cut it");
}

TEST_F(HeadlessAgentTurnTest, AMissingPromptTextStopsTheTurnBeforeTheRouter) {
    HeadlessAgentTurn::Request r = request("ok " + std::string(PromptText::missingMarker) + "(cut-rules)");
    r.recipe = recipeWith({AgentBackendID::codex});
    const HeadlessAgentTurn::Outcome outcome = run(r);
    const auto* failure = std::get_if<Error>(&outcome);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->message, PromptText::missingMessage());
    EXPECT_EQ(codex->installChecks, 0) << "the router was asked";
    EXPECT_TRUE(claude->requests.empty());
    EXPECT_TRUE(codex->requests.empty());
    EXPECT_TRUE(lines.empty());
}

TEST_F(HeadlessAgentTurnTest, TheAgentComesFromTheRecipeTheOverrideAndTheRouter) {
    struct Case {
        const char* name;
        AgentBackendID recipeAgent;
        std::optional<AgentBackendID> asked;
        bool codexInstalled, requireAgent;
        std::optional<AgentBackendID> ran; // none: the turn fails as not installed
        bool warns;
    };
    const AgentBackendID claudeID = AgentBackendID::claudeCode, codexID = AgentBackendID::codex;
    const std::vector<Case> cases = {
        {"recipe says Claude", claudeID, std::nullopt, true, false, claudeID, false},
        {"recipe says Codex", codexID, std::nullopt, true, false, codexID, false},
        {"Codex missing", codexID, std::nullopt, false, false, claudeID, true},
        {"Codex missing, strict", codexID, std::nullopt, false, true, std::nullopt, false},
        {"mode asks for Codex", claudeID, codexID, true, true, codexID, false},
        {"mode asks for Claude", codexID, claudeID, true, true, claudeID, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        useCodex(c.codexInstalled);
        HeadlessAgentTurn::Request r = request();
        AIJobSetting job{c.recipeAgent};
        job.codexModel = "gpt-5.5";
        job.codexEffort = "high";
        r.recipe = recipeWith(job);
        r.agent = c.asked;
        r.requireAgent = c.requireAgent;
        r.denied = {"Bash"};
        r.claudeAutoModel = "opus";
        const HeadlessAgentTurn::Outcome outcome = run(r);
        if (!c.ran) {
            const auto* error = std::get_if<AgentBackendError>(&outcome);
            ASSERT_NE(error, nullptr);
            const auto* missing = std::get_if<AgentBackendError::NotInstalled>(&error->value);
            ASSERT_NE(missing, nullptr);
            EXPECT_EQ(missing->agent, codexID);
            EXPECT_TRUE(lines.empty()) << "a line before a strict refusal";
            EXPECT_TRUE(claude->requests.empty());
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<AgentRunResult>(outcome));
        const RecordingBackend& ran = *c.ran == codexID ? *codex : *claude;
        const RecordingBackend& idle = *c.ran == codexID ? *claude : *codex;
        ASSERT_EQ(ran.requests.size(), 1u);
        EXPECT_TRUE(idle.requests.empty());
        std::vector<Line> expected;
        if (c.warns)
            expected.push_back({"warn", std::string(AgentRouter::codexMissingNotice), std::nullopt});
        const AgentRunRequest& sent = ran.requests[0];
        if (*c.ran == codexID) {
            expected.push_back({"milestone", "โมเดล AI", AIRecipe::fromJSON(r.recipe.ai)->describe(r.task, codexID)});
            EXPECT_EQ(sent.sessionID, std::nullopt);
            EXPECT_TRUE(sent.deniedTools.empty());
            EXPECT_EQ(sent.systemNote,
                      CodexRules::systemNote(env.kitRoot, &*sent.policy) + CodexRules::denied({"Bash"}));
            EXPECT_EQ(sent.model, "gpt-5.5") << "the Claude auto model reached Codex";
            EXPECT_EQ(sent.effort, "high");
        } else {
            expected.push_back({"milestone", "โมเดล AI", "opus (อัตโนมัติ)"});
            ASSERT_TRUE(sent.sessionID.has_value());
            EXPECT_EQ(*sent.sessionID, UUID::parse(*sent.sessionID)->uuidString()) << "not upper-case";
            EXPECT_EQ(sent.deniedTools, std::vector<std::string>{"Bash"});
            EXPECT_EQ(sent.systemNote, std::nullopt);
            EXPECT_EQ(sent.model, "opus");
        }
        EXPECT_EQ(lines, expected);
    }
}

TEST_F(HeadlessAgentTurnTest, ClaudeModelAndEffortFollowTheRecipe) {
    struct Case {
        RedivAIModel model;
        RedivAIEffort effort;
        std::optional<std::string> autoModel;
        std::optional<std::string> sentModel, sentEffort;
        bool autoDetail;
    };
    const AIRecipe none;
    const std::vector<Case> cases = {
        {RedivAIModel::automatic, RedivAIEffort::automatic, "opus", "opus", std::nullopt, true},
        {RedivAIModel::automatic, RedivAIEffort::high, std::nullopt, none.model(RedivAITask::cut,
                                                                                AgentBackendID::claudeCode),
         "high", false},
        {RedivAIModel::sonnet, RedivAIEffort::max, "opus", "sonnet", "max", false},
        {RedivAIModel::haiku, RedivAIEffort::high, std::nullopt, "haiku", std::nullopt, false},
    };
    for (const Case& c : cases) {
        lines.clear();
        useCodex(true);
        HeadlessAgentTurn::Request r = request();
        r.recipe = recipeWith({AgentBackendID::claudeCode, c.model, c.effort});
        r.claudeAutoModel = c.autoModel;
        ASSERT_TRUE(std::holds_alternative<AgentRunResult>(run(r)));
        const AgentRunRequest& sent = claude->requests.at(0);
        SCOPED_TRACE(std::string(c.model.rawValue()));
        EXPECT_EQ(sent.model, c.sentModel);
        EXPECT_EQ(sent.effort, c.sentEffort);
        const std::string detail = c.autoDetail ? *c.autoModel + " (อัตโนมัติ)"
                                                : AIRecipe::fromJSON(r.recipe.ai)->describe(r.task,
                                                                                            AgentBackendID::claudeCode);
        EXPECT_EQ(lines, (std::vector<Line>{{"milestone", "โมเดล AI", detail}}));
    }
}

TEST_F(HeadlessAgentTurnTest, TheRequestCarriesTheProjectFence) {
    HeadlessAgentTurn::Request r = request();
    r.recipe.ai = JSONValue("not settings"); // unreadable settings choose nothing
    ASSERT_TRUE(std::holds_alternative<AgentRunResult>(run(r)));
    const AgentRunRequest sent = claude->requests.at(0);
    EXPECT_FALSE(sent.resume);
    EXPECT_EQ(sent.cwd, env.kitRoot);
    EXPECT_TRUE(sent.extraWritableDirs.empty());
    EXPECT_EQ(sent.timeoutSeconds, 900);
    EXPECT_EQ(sent.logTask, "cut");
    ASSERT_TRUE(sent.policy.has_value());
    EXPECT_EQ(sent.policy->workspace, env.kitRoot);
    EXPECT_EQ(sent.policy->writableRoots, std::vector<fs::path>{root / "proj"});
    EXPECT_EQ(sent.policy->protectedFiles, std::vector<fs::path>{root / "proj/project.json"});
    EXPECT_EQ(sent.policy->assetServerBinary, AgentExecutionPolicy::corePath());
    EXPECT_EQ(sent.policy->runFolder, std::nullopt);
    // A fresh session every turn.
    ASSERT_TRUE(std::holds_alternative<AgentRunResult>(run(r)));
    EXPECT_NE(claude->requests.at(1).sessionID, sent.sessionID);
}

TEST_F(HeadlessAgentTurnTest, EventsBecomeProgressAndNotes) {
    // The recorded refusal of a write by the fence's hook, then edge events.
    for (const std::string& line : test::recording("claude-write-hook-blocked.jsonl"))
        claude->events.push_back(ClaudeEventParser::parse(line));
    const std::string thai = "ก\u0E34\u0E48"; // one character of three code points
    std::string longMessage;
    for (int i = 0; i < 250; ++i)
        longMessage += thai + "x";
    using Finished = RedivRunEvent::ToolFinished;
    claude->events.push_back({Finished{"Bash", ToolFailure{ToolFailure::Failed{longMessage}}}});
    claude->events.push_back({Finished{"Bash", ToolFailure{ToolFailure::Failed{"short"}}}});
    claude->events.push_back({Finished{"Bash", ToolFailure{ToolFailure::ExitCode{1, std::nullopt}}}});
    claude->events.push_back({Finished{"Bash", ToolFailure{ToolFailure::Scratch{"Traceback"}}}});
    claude->events.push_back({Finished{"Bash", std::nullopt}});
    claude->events.push_back({RedivRunEvent::Thinking{}});

    ASSERT_TRUE(std::holds_alternative<AgentRunResult>(run(request())));
    const std::string failed = "คำสั่งหนึ่งล้มเหลว — AI กำลังแก้แล้วลองใหม่";
    const std::vector<Line> expected = {
        {"milestone", "โมเดล AI", AIRecipe{}.describe(RedivAITask::cut, AgentBackendID::claudeCode)},
        {"note", "แอปกันคำสั่งหนึ่งของ AI ไว้ (ป้องกันไฟล์และเครือข่าย) — AI จะใช้วิธีอื่น", std::nullopt},
        {"note", failed, Graphemes::prefix(longMessage, 200)},
        {"note", failed, "short"},
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(Graphemes::count(*lines[2].detail), 200u);
    EXPECT_EQ(progress, std::vector<std::string>{AgentActivity::label("Write", "/srv/agentcli/exp/outside.txt")});
}

TEST_F(HeadlessAgentTurnTest, RateLimitReadingsGoToTheCallerOrTheLiveReporter) {
    RedivRateLimit reading;
    reading.fiveHourUsed = 0.42;
    reading.fiveHourResetsAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(10'500));
    reading.sevenDayUsed = 0.1;
    claude->events = {{RedivRunEvent::RateLimit{reading}}, {RedivRunEvent::RateLimit{reading}}};

    EXPECT_EQ(HeadlessAgentTurn::rateLimitLine(reading),
              JSONValue(JSONValue::Object{{"type", "rateLimit"},
                                          {"fiveHourUsed", 0.42},
                                          {"fiveHourResetsAt", 10.5},
                                          {"sevenDayUsed", 0.1}}));

    std::vector<RedivRateLimit> given;
    ASSERT_TRUE(std::holds_alternative<AgentRunResult>(
        run(request(), [&](const RedivRateLimit& r) { given.push_back(r); })));
    EXPECT_EQ(given, (std::vector<RedivRateLimit>{reading, reading}));

    // No caller handler and no reporter alive: dropped.
    ASSERT_EQ(AICutReporter::active(), nullptr);
    ASSERT_TRUE(std::holds_alternative<AgentRunResult>(run(request())));

    std::vector<std::string> written;
    std::shared_ptr<AICutReporter> reporter = AICutReporter::make([&](const std::string& l) { written.push_back(l); });
    ASSERT_TRUE(std::holds_alternative<AgentRunResult>(run(request())));
    const std::string line = R"({"fiveHourResetsAt":10.5,"fiveHourUsed":0.42,"sevenDayUsed":0.1,"type":"rateLimit"})";
    EXPECT_EQ(written, (std::vector<std::string>{line, line}));
}

TEST_F(HeadlessAgentTurnTest, OutcomesOfTheBackendPassUnchanged) {
    AgentRunResult errorResult;
    errorResult.reportedEnd = true;
    errorResult.result.isError = true;
    errorResult.result.errorText = "overloaded";
    const std::vector<AgentRunOutcome> outcomes = {
        errorResult,
        AgentBackendError{AgentBackendError::TimedOut{900}},
        AgentBackendError{AgentBackendError::Cancelled{}},
        AgentBackendError{AgentBackendError::ProcessFailed{AgentBackendID::claudeCode, 1, "boom"}},
    };
    for (const AgentRunOutcome& given : outcomes) {
        claude->outcome = given;
        const HeadlessAgentTurn::Outcome outcome = run(request());
        if (const auto* result = std::get_if<AgentRunResult>(&given)) {
            ASSERT_TRUE(std::holds_alternative<AgentRunResult>(outcome)) << "an error result is the turn's result";
            EXPECT_EQ(std::get<AgentRunResult>(outcome), *result);
        } else {
            ASSERT_TRUE(std::holds_alternative<AgentBackendError>(outcome));
            EXPECT_EQ(std::get<AgentBackendError>(outcome).errorDescription(),
                      std::get<AgentBackendError>(given).errorDescription());
        }
    }
}

// The whole road through the real Claude Code backend, with a stand-in that
// replays a recorded stream of the real program.
TEST(HeadlessAgentTurnRoad, ARecordedClaudeRunReachesTheMode) {
    test::TempDir dir;
    const fs::path root = fs::canonical(dir.path());
    for (const char* folder : {"kit", "proj", "home"})
        fs::create_directories(root / folder);
    test::writeFile(root / "kit/CLAUDE.md", "rules");
    test::ScopedEnv home{"HOME", (root / "home").string()};
    test::ScopedEnv caches{"XDG_CACHE_HOME", (root / "cache").string()};
    test::ScopedEnv config{"XDG_CONFIG_HOME", (root / "config").string()};
    test::ScopedEnv data{"XDG_DATA_HOME", (root / "data").string()};
    test::ScopedEnv recordVar{"FAKE_AGENT_RECORD", (root / "record.json").string()};
    test::ScopedEnv scenarioVar{"FAKE_AGENT_SCENARIO", (root / "scenario.json").string()};
    KitVault::setResourceFolder(root / "no-packs");
    ClaudeBridge::setOverrideClaudePath((test::sourceDir() / "tests/fakes/fake_claude.py").string());
    ClaudeCLIFlags::setOverrideHelp("");
    JSONValue steps = JSONValue::array();
    for (const std::string& line : test::recording("claude-write-hook-blocked.jsonl"))
        steps.push(JSONValue::Object{{"out", line}});
    test::writeFile(root / "scenario.json", writeJSON(JSONValue::Object{{"steps", steps}}).value());

    HeadlessAICut::Environment env;
    env.kitRoot = root / "kit";
    env.router = std::make_shared<AgentRouter>(std::make_shared<ClaudeCodeBackend>(),
                                               std::make_shared<RecordingBackend>(AgentBackendID::codex, false));
    env.notebookFile = root / "notebook.json";
    env.examplesDir = root / "examples";
    HeadlessAgentTurn::Request request;
    request.prompt = std::string(70'000, 'p') + " end"; // more than a pipe holds
    request.projectDir = root / "proj";
    request.timeout = 60;
    request.logTask = "cut";
    request.recipe.ai = JSONValue::Object{{"jobs", JSONValue::Object{{"cut", JSONValue::Object{{"backend", "codex"}}}}}};
    std::vector<Line> lines;
    std::mutex mutex;
    const HeadlessAgentTurn::Outcome outcome = HeadlessAgentTurn::run(
        request, env,
        [&](std::string_view level, std::string_view title, const std::optional<std::string>& detail) {
            std::lock_guard lock(mutex);
            lines.push_back({std::string(level), std::string(title), detail});
        },
        [](const std::string&) {});
    ClaudeBridge::setOverrideClaudePath(std::nullopt);
    ClaudeCLIFlags::setOverrideHelp(std::nullopt);

    const auto* result = std::get_if<AgentRunResult>(&outcome);
    ASSERT_NE(result, nullptr) << std::get<AgentBackendError>(outcome).errorDescription();
    EXPECT_FALSE(result->failed());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, "warn");
    EXPECT_EQ(lines[1].level, "milestone");
    EXPECT_EQ(lines[2].title, "แอปกันคำสั่งหนึ่งของ AI ไว้ (ป้องกันไฟล์และเครือข่าย) — AI จะใช้วิธีอื่น");

    const JSONValue record = parseJSON(test::readFile(root / "record.json")).value();
    EXPECT_EQ(record.find("stdin")->asString(), request.prompt);
    std::vector<std::string> argv;
    for (const JSONValue& a : record.find("argv")->asArray())
        argv.push_back(a.asString());
    const auto session = std::find(argv.begin(), argv.end(), "--session-id");
    ASSERT_NE(session, argv.end());
    ASSERT_NE(session + 1, argv.end());
    EXPECT_EQ(UUID::parse(*(session + 1))->uuidString(), *(session + 1));
    // The project folder is the one extra writable folder.
    const std::vector<std::string> addProject = {"--add-dir", (root / "proj").string()};
    EXPECT_NE(std::search(argv.begin(), argv.end(), addProject.begin(), addProject.end()), argv.end());
}

} // namespace
} // namespace rediv
