#include "app/flag_dispatch.h"
#include "support/test_support.h"

namespace rediv {
namespace {

// What the real program did with an argument list: which road it took, told
// by the one line an absent mode writes.
struct DispatchCase {
    const char* name;
    std::vector<std::string> args; // after the program path
    std::string road;              // the flag whose mode ran; "" for the MCP server
};

const DispatchCase kCases[] = {
    {"NoArgument", {}, ""},
    {"McpFlagMatchesNothing", {"--mcp"}, ""},
    {"UnknownFirstArgument", {"--bogus"}, ""},
    {"OtherLetterCase", {"--EXPORT"}, ""},
    {"ValueAppended", {"--export=out.mp4"}, ""},
    {"VersionNotFirst", {"--json", "--version"}, ""},
    {"ExportFirst", {"--export", "p"}, "--export"},
    {"SelftestAnywhereBeatsExport", {"--export", "p", "--selftest"}, "--selftest"},
    {"SetupAnywhereBeatsKeys", {"--keys", "--setup"}, "--setup"},
    {"ExportBeatsSetup", {"--export", "--setup"}, "--export"},
    {"SelftestBeatsSetup", {"--setup", "--selftest"}, "--selftest"},
    {"SetupBeatsAssets", {"--mcp-assets", "--setup"}, "--setup"},
    {"AssetsAnywhere", {"--mcp", "--mcp-assets"}, "--mcp-assets"},
    {"AicutInfoIsItsOwnFlag", {"--aicut-info"}, "--aicut-info"},
    {"DoctorFirst", {"--doctor"}, "--doctor"},
};

class FlagDispatchMatrix : public testing::TestWithParam<DispatchCase> {};

TEST_P(FlagDispatchMatrix, RunsTheFirstMatchingModeOrTheServer) {
    const DispatchCase& c = GetParam();
    // The AI modes ready the agents' Workspace first: keep it in a home of its own.
    test::TempDir home;
    test::ScopedEnv homeVar("HOME", home.path().string());
    test::ScopedEnv data("XDG_DATA_HOME", (home / "data").string());
    test::ScopedEnv cache("XDG_CACHE_HOME", (home / "cache").string());
    test::ScopedEnv config("XDG_CONFIG_HOME", (home / "config").string());
    test::ScopedEnv kitRoot("REDIV_KIT_ROOT", nullptr);
    test::ScopedEnv kitHome("REDIV_KIT_HOME", nullptr);
    std::vector<std::string> argv{test::coreBinary().string()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const test::RunOutput run = test::runProgram(argv);
    if (c.road == "--export") {
        // The export mode refuses a call without project and output with its usage line.
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.starts_with(R"({"message":"usage: --export <project>)")) << run.out;
        return;
    }
    EXPECT_EQ(run.out, "");
    if (c.road.empty()) {
        // The MCP server: no input, so it ends at once and cleanly.
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.err.ends_with("stdin closed — exiting\n")) << run.err;
        return;
    }
    EXPECT_NE(run.status, 0);
    if (c.road == "--mcp-assets")
        EXPECT_EQ(run.err, "rediv-core: the asset MCP server (--mcp-assets) is not available in this build\n");
    else
        EXPECT_EQ(run.err, "rediv-core: " + c.road + " is not available in this build\n");
}

INSTANTIATE_TEST_SUITE_P(Table, FlagDispatchMatrix, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FlagDispatch, GuardsAnswerBeforeAnyOtherMode) {
    struct Row {
        std::vector<std::string> args;
        std::string err;
    };
    for (const Row& row : std::vector<Row>{
             {{"--write-guard"}, "Dizezov: no file path - blocked"},
             {{"--command-guard"}, "Dizezov: command guard misconfigured - blocked"},
             {{"--write-guard", "--selftest"}, "Dizezov: no file path - blocked"}}) {
        SCOPED_TRACE(row.args[0]);
        std::vector<std::string> argv{test::coreBinary().string()};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        const test::RunOutput run = test::runProgram(argv, R"({"tool_name":"Write"})");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, row.err);
    }
}

TEST(FlagDispatch, VersionRunsOnlyAsTheFirstArgument) {
    const test::RunOutput line = test::runProgram({test::coreBinary().string(), "--version"});
    EXPECT_EQ(line.status, 0);
    EXPECT_TRUE(line.out.starts_with("Dizezov "));
    const test::RunOutput json = test::runProgram({test::coreBinary().string(), "--version", "--json"});
    EXPECT_EQ(json.status, 0);
    EXPECT_TRUE(json.out.starts_with("{\"app\":\"Dizezov\""));
}

TEST(FlagDispatch, TheTableKeepsItsOrder) {
    const std::vector<ModeRoute>& routes = FlagDispatch::routes();
    // The dispatch also routes --kitpack-build, beside --kitpack-patch.
    ASSERT_EQ(routes.size(), 33u);
    EXPECT_EQ(routes.front().flag, "--version");
    EXPECT_EQ(routes[3].flag, "--selftest");
    EXPECT_EQ(routes[3].test, ModeRoute::Test::anywhere);
    EXPECT_EQ(routes[26].flag, "--setup");
    EXPECT_EQ(routes[26].test, ModeRoute::Test::anywhere);
    EXPECT_EQ(routes.back().flag, "--mcp-assets");
    // With no argument at all, no first-argument flag can match.
    EXPECT_EQ(FlagDispatch::match({"rediv-core"}), nullptr);
    // Entry 0 counts for the anywhere flags.
    ASSERT_NE(FlagDispatch::match({"--setup"}), nullptr);
    EXPECT_EQ(FlagDispatch::match({"--setup"})->flag, "--setup");
}

} // namespace
} // namespace rediv
