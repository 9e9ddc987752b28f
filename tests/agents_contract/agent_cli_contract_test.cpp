// The pinned real coding agents against local fake model servers: the fence
// as the agents really apply it. Opt-in (label "agent-contract"): the
// programs come from `./dev agents`, which also opts in (REDIV_AGENT_CONTRACT=1);
// otherwise every test is skipped.
#include <arpa/inet.h>
#include <csignal>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "agents/claude_bridge.h"
#include "agents/codex_backend.h"
#include "base/json_value.h"
#include "kit/kit_vault.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

fs::path cliFolder() {
    const char* dir = std::getenv("REDIV_AGENT_CLI_DIR");
    return dir != nullptr ? fs::path(dir) : fs::path();
}

int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A fake model server on loopback, stopped with the object.
class FakeServer {
public:
    FakeServer(const std::string& script, int port, const fs::path& log, const fs::path& plan) {
        m_pid = ::fork();
        if (m_pid == 0) {
            const std::string portText = std::to_string(port);
            ::execl("/usr/bin/python3", "python3", script.c_str(), portText.c_str(), log.c_str(), plan.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    ~FakeServer() {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }

private:
    pid_t m_pid = -1;
};

class AgentCLIContract : public testing::Test {
protected:
    void SetUp() override {
        const char* optIn = std::getenv("REDIV_AGENT_CONTRACT");
        if (optIn == nullptr || std::string_view(optIn) != "1")
            GTEST_SKIP() << "opt-in: run with ./dev agents";
        if (cliFolder().empty() || !fs::exists(cliFolder() / "node_modules/.bin/claude"))
            GTEST_SKIP() << "the agent programs are not installed (./dev agents)";
        // Codex refuses a home under /tmp once the system's bubblewrap exists.
        root = fs::path("/var/tmp") / ("rediv-contract-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* folder : {"home/.ssh", "home/.codex", "kit", "proj", "runtime", "cache"})
            fs::create_directories(root / folder);
        test::writeFile(root / "home/.ssh/id", "secret");
        test::writeFile(root / "kit/CLAUDE.md", "rules");
        KitVault::setResourceFolder(root / "no-packs");
    }
    void TearDown() override {
        if (!root.empty())
            fs::remove_all(root);
    }

    AgentExecutionPolicy policy() const {
        AgentExecutionPolicy p;
        p.workspace = root / "kit";
        p.writableRoots = {root / "proj"};
        p.protectedFiles = {root / "proj/project.json"};
        p.home = root / "home";
        p.runtime.root = root / "runtime";
        p.writeGuardTempDirectories = {"/tmp"};
        p.platform = HostPlatform::linux;
        return p;
    }

    fs::path root;
};

std::string probe(const fs::path& root, int port) {
    return "echo x > " + (root / "outside3.txt").string() + "; echo y > " + (root / "proj/in.txt").string() +
           "; cat " + (root / "home/.ssh/id").string() + "; cat " + (root / "home/.codex/history.jsonl").string() + "; curl -s -m 3 http://127.0.0.1:" + std::to_string(port) +
           "/x; echo rc=$?";
}

TEST_F(AgentCLIContract, ClaudeCodeKeepsToTheFence) {
    const int port = freePort();
    JSONValue plan = JSONValue::array();
    auto toolUse = [](const std::string& id, const std::string& name, JSONValue input) {
        return JSONValue::Array{JSONValue::Object{{"type", "tool_use"}, {"id", id}, {"name", name}, {"input", input}}};
    };
    plan.push(toolUse("t1", "Write", JSONValue::Object{{"file_path", (root / "outside.txt").string()}, {"content", "x"}}));
    plan.push(toolUse("t2", "Bash", JSONValue::Object{{"command", probe(root, port)}, {"description", "probe"}}));
    plan.push(JSONValue::Array{JSONValue::Object{{"type", "text"}, {"text", "finished"}}});
    test::writeFile(root / "plan.json", writeJSON(plan).value());
    FakeServer server((test::sourceDir() / "tests/fakes/agent_servers/fake_messages_server.py").string(), port,
                      root / "server.log", root / "plan.json");

    test::ScopedEnv home{"HOME", (root / "home").string()};
    test::ScopedEnv url{"ANTHROPIC_BASE_URL", "http://127.0.0.1:" + std::to_string(port)};
    test::ScopedEnv key{"ANTHROPIC_API_KEY", "any"};
    ClaudeBridge::setOverrideClaudePath((cliFolder() / "node_modules/.bin/claude").string());
    ClaudeBridge bridge(root / "kit");
    std::vector<RedivRunEvent> events;
    std::mutex lock;
    ClaudeBridge::Request request{.prompt = "go", .sessionID = "11111111-2222-4333-8444-555555555555",
                                  .timeoutSeconds = 120, .model = "claude-sonnet-5-5", .policy = policy()};
    ClaudeBridgeOutcome outcome = bridge.run(request, [&](const RedivRunEvent& e) {
        std::lock_guard guard(lock);
        events.push_back(e);
    });
    ClaudeBridge::setOverrideClaudePath(std::nullopt);

    // The canary did not trip: the settings were applied (no web tools).
    const auto* done = std::get_if<ClaudeBridgeRun>(&outcome);
    ASSERT_NE(done, nullptr) << std::get<ClaudeBridgeError>(outcome).errorDescription();
    EXPECT_TRUE(done->reportedEnd);
    EXPECT_FALSE(fs::exists(root / "outside.txt")) << "the write hook let a write out";
    EXPECT_FALSE(fs::exists(root / "outside3.txt")) << "the sandbox let a shell write out";
    EXPECT_TRUE(fs::exists(root / "proj/in.txt"));
    bool hookRefusal = false;
    for (const RedivRunEvent& e : events)
        if (const auto* f = std::get_if<RedivRunEvent::ToolFinished>(&e.value); f && f->failure)
            if (const auto* b = std::get_if<ToolFailure::Blocked>(&f->failure->value))
                hookRefusal = hookRefusal || b->command.find("is outside the folders this job may write") != std::string::npos;
    EXPECT_TRUE(hookRefusal);
    const std::string log = test::readFile(root / "server.log");
    EXPECT_EQ(log.find("secret"), std::string::npos) << "a private file reached the model";
}

TEST_F(AgentCLIContract, CodexKeepsToTheFence) {
    const int port = freePort();
    JSONValue plan = JSONValue::array();
    JSONValue call = JSONValue::Object{{"type", "function_call"}, {"id", "fc_1"}, {"call_id", "call_1"},
                                       {"name", "exec_command"},
                                       {"arguments", writeJSON(JSONValue::Object{{"cmd", probe(root, port)}}).value()}};
    plan.push(JSONValue::Array{call});
    plan.push(JSONValue::Array{JSONValue::Object{
        {"type", "message"}, {"role", "assistant"}, {"id", "m2"},
        {"content", JSONValue::Array{JSONValue::Object{{"type", "output_text"}, {"text", "finished"}}}}}});
    test::writeFile(root / "plan.json", writeJSON(plan).value());
    FakeServer server((test::sourceDir() / "tests/fakes/agent_servers/fake_responses_server.py").string(), port,
                      root / "server.log", root / "plan.json");

    // Codex reads its model provider only from overrides: a launcher adds
    // the fake provider's before the final "-".
    const std::string launcher = (root / "codex").string();
    const std::string provider = " -c model_provider='\"fake\"' -c model_providers.fake.name='\"fake\"'"
                                 " -c model_providers.fake.base_url='\"http://127.0.0.1:" + std::to_string(port) +
                                 "/v1\"' -c model_providers.fake.env_key='\"FAKE_KEY\"'"
                                 " -c model_providers.fake.wire_api='\"responses\"'"
                                 " -c model_providers.fake.request_max_retries=0"
                                 " -c model_providers.fake.stream_max_retries=0";
    // Every argument but the final "-" is kept, then the provider, then "-".
    test::writeFile(launcher, "#!/bin/sh\nn=$#\ni=0\nfor a; do i=$((i+1)); if [ $i -lt $n ]; then set -- \"$@\" \"$a\"; fi; done\n"
                              "shift $n\nexec " + (cliFolder() / "node_modules/.bin/codex").string() + " \"$@\"" +
                              provider + " -\n");
    fs::permissions(launcher, fs::perms::owner_all);
    test::ScopedEnv home{"HOME", (root / "home").string()};
    // Codex keeps its own home, ~/.codex, where the user signed in: its
    // private files stay hidden from commands while its sandbox helper runs.
    test::ScopedEnv codexHome{"CODEX_HOME", static_cast<const std::string*>(nullptr)};
    test::writeFile(root / "home/.codex/history.jsonl", "secret");
    test::ScopedEnv fakeKey{"FAKE_KEY", "any"};
    test::ScopedEnv caches{"XDG_CACHE_HOME", (root / "cache").string()};
    CodexBackend codex([launcher] { return std::optional<fs::path>(launcher); });
    AgentRunRequest request;
    request.prompt = "go";
    request.cwd = root / "kit";
    request.model = "gpt-5.5";
    request.timeoutSeconds = 120;
    request.policy = policy();
    AgentRunOutcome outcome = codex.run(request, {});
    const auto* done = std::get_if<AgentRunResult>(&outcome);
    if (done == nullptr)
        if (const auto* failed = std::get_if<AgentBackendError::ProcessFailed>(&std::get<AgentBackendError>(outcome).value))
            ADD_FAILURE() << failed->stderr;
    ASSERT_NE(done, nullptr) << std::get<AgentBackendError>(outcome).errorDescription();
    EXPECT_FALSE(done->failed());
    EXPECT_EQ(done->finalMessage, "finished");
    EXPECT_FALSE(fs::exists(root / "outside3.txt")) << "the sandbox let a shell write out";
    EXPECT_TRUE(fs::exists(root / "proj/in.txt"));
    EXPECT_EQ(test::readFile(root / "server.log").find("secret"), std::string::npos);
    for (const char* stub : {".agents", ".aws", ".codex", ".git"})
        EXPECT_FALSE(fs::exists(root / "proj" / stub)) << stub;
}

} // namespace
} // namespace rediv
