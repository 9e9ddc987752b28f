#include "agents/agent_execution_policy.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "base/json_value.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

using Policy = AgentExecutionPolicy;

Policy paperPolicy(HostPlatform platform, bool sandbox, bool assets) {
    Policy policy;
    policy.workspace = "/nonexistent-rediv/home/Kit";
    policy.writableRoots = {"/nonexistent-rediv/home/Documents/Proj"};
    policy.protectedFiles = {"/nonexistent-rediv/home/Documents/Proj/project.json"};
    policy.unsandboxedCommands = {"git"};
    policy.unsandboxedExactCommands = {"npm test"};
    policy.home = "/nonexistent-rediv/home";
    policy.runtime.root = "/nonexistent-rediv/home/.local/share/Dizezov/Runtime";
    policy.writeGuardTempDirectories = {"/tmp"};
    policy.sandboxEnabled = sandbox;
    policy.platform = platform;
    if (assets)
        policy.assetServerBinary = "/opt/rediv/rediv-core";
    return policy;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

// The rendered document with the parts that vary by machine (the core's own
// path, the Perl program) put back as placeholders, pretty-printed.
std::string golden(const Policy& policy, const JSONValue& document) {
    std::string text = writeJSON(document, {.pretty = true}).value() + "\n";
    if (policy.platform != HostPlatform::windows) {
        Result<std::string> command = writeJSON(JSONValue(policy.writeGuardCommand()));
        std::string quoted = command.value();
        replaceAll(text, quoted.substr(1, quoted.size() - 2), "<perl write guard>");
    }
    replaceAll(text, Policy::corePath(), "<core>");
    return text;
}

void compareWithFixture(const std::string& name, const std::string& actual) {
    const fs::path file = test::sourceDir() / "tests/fixtures/agents" / name;
    if (std::getenv("REDIV_UPDATE_GOLDEN") != nullptr) {
        fs::create_directories(file.parent_path());
        test::writeFile(file, actual);
    }
    EXPECT_EQ(actual, test::readFile(file)) << "golden file " << file;
}

TEST(FenceRendering, ClaudeSettingsMatchTheGoldenFiles) {
    struct Row {
        const char* file;
        Policy policy;
    };
    const std::vector<Row> rows = {
        {"claude-settings-linux-sandbox.json", paperPolicy(HostPlatform::linux, true, true)},
        {"claude-settings-linux-no-sandbox.json", paperPolicy(HostPlatform::linux, false, false)},
        {"claude-settings-windows.json", paperPolicy(HostPlatform::windows, true, false)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        compareWithFixture(row.file, golden(row.policy, row.policy.claudeSettings()));
        Result<std::string> compact = row.policy.claudeSettingsJSON();
        ASSERT_OK(compact);
        EXPECT_EQ(parseJSON(*compact).value(), row.policy.claudeSettings());
    }
}

TEST(FenceRendering, ClaudeArgumentsCarryTheMCPServerOnlyWithAnAssetServer) {
    Result<std::vector<std::string>> bare = paperPolicy(HostPlatform::linux, true, false).claudeArguments();
    ASSERT_OK(bare);
    EXPECT_EQ(bare->size(), 5u);
    EXPECT_EQ(std::vector<std::string>(bare->begin(), bare->begin() + 4),
              (std::vector<std::string>{"--setting-sources", "project,local", "--strict-mcp-config", "--settings"}));
    Result<std::vector<std::string>> full = paperPolicy(HostPlatform::linux, true, true).claudeArguments();
    ASSERT_OK(full);
    ASSERT_EQ(full->size(), 7u);
    EXPECT_EQ((*full)[5], "--mcp-config");
    EXPECT_EQ((*full)[6], R"({"mcpServers":{"dizezov_assets":{"args":["--mcp-assets","--kit",)"
                          R"("/nonexistent-rediv/home/Kit","--root","/nonexistent-rediv/home/Documents/Proj"],)"
                          R"("command":"/opt/rediv/rediv-core"}}})");
}

TEST(FenceRendering, CodexArgumentsMatchTheGoldenFile) {
    const Policy bare = paperPolicy(HostPlatform::linux, true, false);
    EXPECT_EQ(bare.codexArguments().size(), 43u);
    const Policy full = paperPolicy(HostPlatform::linux, true, true);
    const std::vector<std::string> args = full.codexArguments();
    ASSERT_EQ(args.size(), 49u);
    EXPECT_TRUE(args.back().ends_with(".tool_timeout_sec=3600"));
    std::string text;
    for (const std::string& arg : args)
        text += arg + "\n";
    compareWithFixture("codex-arguments-linux.txt", text);
    compareWithFixture("agent-note-linux.txt", full.agentNote() + "\n");
}

TEST(FenceRendering, CodexValuesEscapeQuotesBackslashesAndControls) {
    Policy policy = paperPolicy(HostPlatform::windows, true, false);
    policy.writableRoots = {"C:\\proj\"x\n"};
    bool found = false;
    for (const std::string& arg : policy.codexArguments())
        found = found || arg.find(R"("C:\\proj\"x\n"="write")") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST(FenceRendering, CodexSeesOnlyTheHelperFolderOfItsOwnHome) {
    test::TempDir dir;
    const fs::path home = fs::canonical(dir.path());
    for (const char* file : {".codex/auth.json", ".codex/history.jsonl", ".codex/sessions/a.jsonl",
                             ".codex/tmp/arg0/helper"})
        test::writeFile(home / file, "secret");
    auto hidden = [&](HostPlatform platform) {
        Policy policy = paperPolicy(platform, true, false);
        policy.home = home;
        std::vector<std::string> places;
        for (const auto& [place, access] : policy.codexFilesystem())
            if (access == "none" && place.starts_with((home / ".codex").string()))
                places.push_back(place.substr(home.string().size() + 1));
        return places;
    };
    EXPECT_EQ(hidden(HostPlatform::linux),
              (std::vector<std::string>{".codex/auth.json", ".codex/history.jsonl", ".codex/sessions"}));
    EXPECT_EQ(hidden(HostPlatform::windows), (std::vector<std::string>{".codex/auth.json", ".codex"}));
    // Other renderings keep the whole folder hidden.
    Policy policy = paperPolicy(HostPlatform::linux, true, false);
    policy.home = home;
    const std::vector<std::string> privatePlaces = policy.privateReadPaths();
    EXPECT_NE(std::find(privatePlaces.begin(), privatePlaces.end(), (home / ".codex").string()), privatePlaces.end());
}

} // namespace
} // namespace rediv
