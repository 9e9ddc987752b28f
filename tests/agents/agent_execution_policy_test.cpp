#include "agents/agent_execution_policy.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

using Policy = AgentExecutionPolicy;

bool contains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// A policy over folders that do not exist, so no disk state leaks in.
Policy paperPolicy() {
    Policy policy;
    policy.workspace = "/nonexistent-rediv/home/Kit";
    policy.writableRoots = {"/nonexistent-rediv/home/Documents/Proj"};
    policy.protectedFiles = {"/nonexistent-rediv/home/Documents/Proj/project.json"};
    policy.home = "/nonexistent-rediv/home";
    policy.runtime.root = "/nonexistent-rediv/home/.local/share/Dizezov/Runtime";
    policy.writeGuardTempDirectories = {"/tmp"};
    policy.platform = HostPlatform::linux;
    return policy;
}

TEST(AgentExecutionPolicy, PureHelpers) {
    EXPECT_EQ(Policy::uniq({"/a", "", "/", "/a", "/b"}), (std::vector<std::string>{"/a", "/b"}));
    EXPECT_FALSE(Policy::covered("/a/bc", {"/a/b"}));
    EXPECT_TRUE(Policy::covered("/a/b/c", {"/a/b"}));
    EXPECT_TRUE(Policy::covered("/a/b", {"/a/b"}));
    EXPECT_EQ(Policy::rulePath("D:\\x\\y"), "/d/x/y");
    EXPECT_EQ(Policy::rulePath("D:"), "/d/");
    EXPECT_EQ(Policy::rulePath("/Users/x"), "/Users/x");
    EXPECT_EQ(Policy::rulePath("1:\\x"), "1:\\x");
    EXPECT_EQ(Policy::shellQuote("it's"), "'it'\\''s'");
}

TEST(AgentExecutionPolicy, SandboxSwitchIsOffOnlyForOff) {
    struct Row {
        std::optional<std::string> value;
        bool on;
    };
    for (const Row& row : {Row{std::nullopt, true}, Row{"off", false}, Row{"OFF", false}, Row{"oFf", false},
                           Row{" off", true}, Row{"0", true}, Row{"false", true}, Row{"", true}}) {
        SCOPED_TRACE(row.value.value_or("(unset)"));
        EnvironmentMap env;
        if (row.value)
            env["DIZEZOV_AGENT_SANDBOX"] = *row.value;
        EXPECT_EQ(Policy::sandboxSwitch(env), row.on);
    }
}

TEST(AgentExecutionPolicy, FenceClosesAllButTheAllowedPlaces) {
    test::TempDir dir;
    const fs::path root = fs::canonical(dir.path());
    for (const char* folder : {"k/b", "k/a", "k/c/keep", "k/c/z"})
        fs::create_directories(root / folder);
    const std::string k = (root / "k").string();
    EXPECT_EQ(Policy::fence(k, {k + "/c/keep"}),
              (std::vector<std::string>{k + "/a", k + "/b", k + "/c/z"}));
    EXPECT_TRUE(Policy::fence(k, {k}).empty());
    EXPECT_EQ(Policy::fence((root / "missing").string(), {k}), (std::vector<std::string>{(root / "missing").string()}));
    EXPECT_TRUE(Policy::fence("/", {}).empty());
}

TEST(AgentExecutionPolicy, PrivatePlacesKeepTheWorkspaceReadable) {
    Policy policy = paperPolicy();
    std::vector<std::string> hidden = policy.privateReadPaths();
    EXPECT_TRUE(contains(hidden, "/nonexistent-rediv/home/.claude"));
    EXPECT_TRUE(contains(hidden, "/nonexistent-rediv/home/.mozilla"));
    EXPECT_TRUE(contains(hidden, "/nonexistent-rediv/home/.local/share/keyrings"));
    EXPECT_EQ(hidden.size(), Policy::privateReadFolders().size());

    policy.workspace = "/nonexistent-rediv/home/.claude/kit";
    hidden = policy.privateReadPaths();
    EXPECT_FALSE(contains(hidden, "/nonexistent-rediv/home/.claude"));
    EXPECT_EQ(hidden.size(), Policy::privateReadFolders().size() - 1);
}

TEST(AgentExecutionPolicy, OtherRunsAreHidden) {
    test::TempDir dir;
    const fs::path cache = fs::canonical(dir.path()) / "cache";
    const fs::path runs = cache / "Dizezov/runs";
    for (const char* name : {"mine", "other", ".staging"})
        fs::create_directories(runs / name);
    test::writeFile(runs / "other.pid", "1");
    test::ScopedEnv caches("XDG_CACHE_HOME", cache.string());
    Policy policy = paperPolicy();
    policy.runFolder = runs / "mine";
    std::vector<std::string> hidden = policy.privateReadPaths();
    EXPECT_TRUE(contains(hidden, (runs / "other").string()));
    EXPECT_FALSE(contains(hidden, (runs / "mine").string()));
    EXPECT_FALSE(contains(hidden, (runs / ".staging").string()));
    EXPECT_FALSE(contains(hidden, (runs / "other.pid").string()));
    // Elsewhere siblings of the run folder are not runs.
    fs::create_directories(fs::canonical(dir.path()) / "elsewhere/other");
    policy.runFolder = fs::canonical(dir.path()) / "elsewhere/mine";
    hidden = policy.privateReadPaths();
    EXPECT_FALSE(contains(hidden, (fs::canonical(dir.path()) / "elsewhere/other").string()));
}

TEST(AgentExecutionPolicy, EnvironmentBlanksKeysAndNamesTheWriteRoots) {
    const EnvironmentMap env = paperPolicy().environmentOverrides();
    for (const std::string& name : Policy::providerKeyNames())
        EXPECT_EQ(env.at(name), "");
    EXPECT_EQ(Policy::providerKeyNames().size(), 11u);
    EXPECT_EQ(env.at("UJUODWF_CELQQ_JBHGS"), "");
    EXPECT_EQ(env.at("DIZEZOV_AGENT_RUN"), "1");
    const std::string cache = "/nonexistent-rediv/home/.local/share/Dizezov/Runtime/agent-cache";
    EXPECT_EQ(env.at("npm_config_cache"), cache + "/npm");
    EXPECT_EQ(env.at("HYPERFRAMES_FONT_CACHE_DIR"), cache + "/hyperframes/fonts");
    EXPECT_EQ(env.at("DIZEZOV_AGENT_WRITE_ROOTS"),
              "/nonexistent-rediv/home/Documents/Proj:/nonexistent-rediv/home/Kit/output:" + cache);
}

TEST(AgentExecutionPolicy, ReadOnlyPlacesGrowWithTheRunFolder) {
    Policy policy = paperPolicy();
    EXPECT_EQ(policy.readOnlyDirectories().size(), 2u);
    EXPECT_EQ(policy.readOnlyFiles().size(), 4u);
    policy.runFolder = "/nonexistent-rediv/runs/r1";
    EXPECT_EQ(policy.readOnlyDirectories().size(), 4u);
    EXPECT_EQ(policy.readOnlyFiles().size(), 6u);
}

TEST(AgentExecutionPolicy, SkillLinksAreFencedAtTheirTargets) {
    test::TempDir dir;
    const fs::path root = fs::canonical(dir.path());
    fs::create_directories(root / "vendor/skills/cut");
    fs::create_directories(root / "kit/.agents/skills/plain");
    fs::create_directory_symlink(root / "vendor/skills/cut", root / "kit/.agents/skills/cut");
    Policy policy = paperPolicy();
    policy.workspace = root / "kit";
    EXPECT_EQ(policy.skillLinkTargets(), (std::vector<std::string>{(root / "vendor/skills/cut").string()}));
    EXPECT_TRUE(contains(policy.claudeDenyRules(), "Edit(/" + (root / "vendor/skills/cut").string() + "/**)"));
}

TEST(AgentExecutionPolicy, HomeEditFencesLeaveTheProjectsFolderOpen) {
    const std::vector<std::string> rules = paperPolicy().homeEditFences();
    EXPECT_FALSE(contains(rules, "Edit(//nonexistent-rediv/home/Documents/**)"));
    for (const char* folder : {"Desktop", "Downloads", "Pictures", "Music", "Movies", "Videos"})
        EXPECT_TRUE(contains(rules, std::string("Edit(//nonexistent-rediv/home/") + folder + "/**)")) << folder;
    EXPECT_TRUE(contains(rules, "Edit(//nonexistent-rediv/home/.bashrc)"));
}

} // namespace
} // namespace rediv
