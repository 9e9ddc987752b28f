#include "agents/claude_code_backend.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "agents/agent_router.h"
#include "kit/kit_vault.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

class ClaudeCodeBackendRun : public testing::Test {
protected:
    void SetUp() override {
        root = fs::canonical(dir.path());
        for (const char* folder : {"kit", "proj", "cache", "runtime"})
            fs::create_directories(root / folder);
        test::writeFile(root / "kit/CLAUDE.md", "rules");
        KitVault::setResourceFolder(root / "no-packs");
        ClaudeBridge::setOverrideClaudePath((test::sourceDir() / "tests/fakes/fake_claude.py").string());
        ClaudeCLIFlags::setOverrideHelp("");
    }
    void TearDown() override {
        ClaudeBridge::setOverrideClaudePath(std::nullopt);
        ClaudeCLIFlags::setOverrideHelp(std::nullopt);
    }
    AgentRunRequest request() const {
        AgentRunRequest r;
        r.prompt = "read " + (root / "kit/CLAUDE.md").string();
        r.cwd = root / "kit";
        AgentExecutionPolicy policy = AgentExecutionPolicy::make(root / "kit", {root / "proj"});
        policy.runtime.root = root / "runtime";
        r.policy = policy;
        return r;
    }

    test::TempDir dir;
    fs::path root;
    test::ScopedEnv caches{"XDG_CACHE_HOME", (fs::path(dir.path()) / "cache").string()};
    test::ScopedEnv recordVar{"FAKE_AGENT_RECORD", (fs::path(dir.path()) / "record.json").string()};
    test::ScopedEnv scenarioVar{"FAKE_AGENT_SCENARIO", (fs::path(dir.path()) / "scenario.json").string()};
};

TEST_F(ClaudeCodeBackendRun, RunsInAPrivateFolderAndKeepsTheLastText) {
    test::writeFile(root / "scenario.json",
                    R"({"steps":[{"out":"{\"type\":\"assistant\",\"message\":{\"content\":[{\"type\":\"text\",\"text\":\"one\"}]}}"},)"
                    R"({"out":"{\"type\":\"assistant\",\"message\":{\"content\":[{\"type\":\"text\",\"text\":\"two\"}]}}"},)"
                    R"({"out":"{\"type\":\"result\",\"total_cost_usd\":0.1}"}]})");
    ClaudeCodeBackend backend;
    int events = 0;
    AgentRunOutcome outcome = backend.run(request(), [&](const RedivRunEvent&) { ++events; });
    const auto* result = std::get_if<AgentRunResult>(&outcome);
    ASSERT_NE(result, nullptr) << std::get<AgentBackendError>(outcome).errorDescription();
    EXPECT_EQ(result->finalMessage, "two");
    EXPECT_EQ(events, 3);
    EXPECT_FALSE(result->failed());
    ASSERT_TRUE(result->sessionID.has_value());
    EXPECT_EQ(result->sessionID->size(), 36u);

    const JSONValue record = parseJSON(test::readFile(root / "record.json")).value();
    const fs::path cwd = record.find("cwd")->asString();
    EXPECT_EQ(cwd.parent_path(), root / "cache/Dizezov/runs");
    EXPECT_FALSE(fs::exists(cwd)) << "the run folder outlived the run";
    // The prompt's kit paths point into the run folder.
    EXPECT_EQ(record.find("stdin")->asString(), "read " + (cwd / "CLAUDE.md").string());
    std::vector<std::string> argv;
    for (const JSONValue& a : record.find("argv")->asArray())
        argv.push_back(a.asString());
    EXPECT_EQ(std::vector<std::string>(argv.end() - 2, argv.end()),
              (std::vector<std::string>{"--add-dir", (root / "proj").string()}));
    // Without the flag in the help text, a new session is named, not resumed.
    EXPECT_NE(std::find(argv.begin(), argv.end(), "--session-id"), argv.end());
}

TEST_F(ClaudeCodeBackendRun, ChecksComeInOrder) {
    AgentRunRequest r = request();
    r.resume = true;
    ClaudeCodeBackend backend;
    // The program is looked for before the session.
    ClaudeBridge::setOverrideClaudePath(std::nullopt);
    test::ScopedEnv path{"PATH", (root / "empty").string()};
    test::ScopedEnv home{"HOME", (root / "home").string()};
    AgentRunOutcome outcome = backend.run(r, {});
    ASSERT_TRUE(std::holds_alternative<AgentBackendError>(outcome));
    EXPECT_TRUE(std::holds_alternative<AgentBackendError::NotInstalled>(std::get<AgentBackendError>(outcome).value));
    ClaudeBridge::setOverrideClaudePath((test::sourceDir() / "tests/fakes/fake_claude.py").string());
    outcome = backend.run(r, {});
    EXPECT_TRUE(
        std::holds_alternative<AgentBackendError::ResumeWithoutSession>(std::get<AgentBackendError>(outcome).value));
}

TEST(ClaudeCodeBackend, ExtraArguments) {
    AgentRunRequest r;
    r.cwd = "/nonexistent-rediv/kit";
    EXPECT_TRUE(ClaudeCodeBackend::extraArgs(r).empty());
    r.effort = "auto";
    r.deniedTools = {"WebFetch", "WebSearch"};
    EXPECT_EQ(ClaudeCodeBackend::extraArgs(r), (std::vector<std::string>{"--disallowedTools", "WebFetch", "WebSearch"}));
    r.effort = "high";
    r.deniedTools = {};
    r.extraWritableDirs = {"/nonexistent-rediv/a", "/nonexistent-rediv/b"};
    EXPECT_EQ(ClaudeCodeBackend::extraArgs(r),
              (std::vector<std::string>{"--effort", "high", "--add-dir", "/nonexistent-rediv/a", "--add-dir",
                                        "/nonexistent-rediv/b"}));
}

// A backend that is or is not installed, for the router.
class StubBackend final : public AgentBackend {
public:
    StubBackend(AgentBackendID id, bool installed) : m_id(id), m_installed(installed) {}
    AgentBackendID id() const override { return m_id; }
    AgentCapabilities capabilities() const override { return {}; }
    std::optional<fs::path> executable() const override {
        return m_installed ? std::optional<fs::path>("/bin/true") : std::nullopt;
    }
    AgentRunOutcome run(const AgentRunRequest&, const EventSink&, std::stop_token) override {
        return AgentBackendError{AgentBackendError::Cancelled{}};
    }
    void cancel() override { ++cancels; }
    int cancels = 0;

private:
    AgentBackendID m_id;
    bool m_installed;
};

TEST(AgentRouter, FallsBackToClaudeWithANotice) {
    auto claude = std::make_shared<StubBackend>(AgentBackendID::claudeCode, false);
    auto missingCodex = std::make_shared<StubBackend>(AgentBackendID::codex, false);
    AgentRouter router(claude, missingCodex);
    AgentRouter::Choice choice = router.choose(AgentBackendID::claudeCode);
    EXPECT_EQ(choice.id(), AgentBackendID::claudeCode);
    EXPECT_EQ(choice.notice, std::nullopt);
    choice = router.choose(AgentBackendID::codex);
    EXPECT_EQ(choice.id(), AgentBackendID::claudeCode);
    EXPECT_EQ(choice.requested, AgentBackendID::codex);
    EXPECT_EQ(choice.notice, std::string(AgentRouter::codexMissingNotice));
    EXPECT_EQ(router.availability(), (std::map<AgentBackendID::Value, bool>{{AgentBackendID::claudeCode, false},
                                                                            {AgentBackendID::codex, false}}));
    AgentRouter withCodex(claude, std::make_shared<StubBackend>(AgentBackendID::codex, true));
    EXPECT_EQ(withCodex.choose(AgentBackendID::codex).id(), AgentBackendID::codex);
    router.cancelAll();
    EXPECT_EQ(claude->cancels, 1);
    EXPECT_EQ(missingCodex->cancels, 1);

    EXPECT_TRUE(AgentRouter::canResume("abc", std::nullopt, AgentBackendID::claudeCode));
    EXPECT_FALSE(AgentRouter::canResume("abc", std::nullopt, AgentBackendID::codex));
    EXPECT_TRUE(AgentRouter::canResume("abc", AgentBackendID::codex, AgentBackendID::codex));
    EXPECT_FALSE(AgentRouter::canResume("", AgentBackendID::codex, AgentBackendID::codex));
}

} // namespace
} // namespace rediv
