#include "mcp/mcp_resume.h"

#include <cstdlib>

#include "support/test_support.h"

namespace rediv {
namespace {

TEST(MCPResumeState, TakeClearsTheVariableSoNoChildInheritsIt) {
    MCPResumeState state;
    state.protocolVersion = "2025-06-18";
    state.fromVersion = "0.0.9";
    ::setenv(MCPResumeState::envKey, state.encoded()->c_str(), 1);
    std::optional<MCPResumeState> taken = MCPResumeState::take();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->fromVersion, "0.0.9");
    EXPECT_EQ(std::getenv(MCPResumeState::envKey), nullptr);
    EXPECT_FALSE(MCPResumeState::take()) << "read at most once";
    test::RunOutput child = test::runProgram({"/usr/bin/env"});
    EXPECT_EQ(child.out.find("REDIV_MCP_RESUME"), std::string::npos);
}

TEST(MCPResumeState, RequiredFieldsDecideWhetherItReads) {
    const std::string base = R"("negotiated":true,"initialized":false,"protocolVersion":"x","reexecTimes":[],)";
    EXPECT_TRUE(MCPResumeState::decode("{" + base + R"("fromVersion":"1","pending":""})"));
    EXPECT_FALSE(MCPResumeState::decode("{" + base + R"("pending":""})"));
    EXPECT_FALSE(MCPResumeState::decode("{" + base + R"("fromVersion":1,"pending":""})"));
    std::optional<MCPResumeState> notBase64 =
        MCPResumeState::decode("{" + base + R"("fromVersion":"1","pending":"*not base64*"})");
    ASSERT_TRUE(notBase64);
    EXPECT_EQ(notBase64->pendingData(), "");
}

TEST(ExecutableIdentity, OnlyARegularFileHasOne) {
    test::TempDir dir;
    test::writeFile(dir.path() / "core", "12345");
    EXPECT_FALSE(ExecutableIdentity::of(dir.path().string()));
    EXPECT_FALSE(ExecutableIdentity::of((dir.path() / "none").string()));
    std::optional<ExecutableIdentity> identity = ExecutableIdentity::of((dir.path() / "core").string());
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->size, 5);
    EXPECT_EQ((ExecutableIdentity{0, 12, 345, 1750235400000000000}).description(),
              "inode 12 · 345 bytes · mtime 2025-06-18 08:30:00 +0000");
}

TEST(MCPSelfUpdate, StaysInert) {
    EXPECT_EQ(MCPSelfUpdate::live(), nullptr);
}

} // namespace
} // namespace rediv
