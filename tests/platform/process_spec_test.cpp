#include "runtime/process_runner.h"
#include "support/test_support.h"

namespace rediv {
namespace {

TEST(ProcessSpec, StartsWithTheDocumentedDefaults) {
    ProcessSpec spec("ffmpeg", {"-version"});
    EXPECT_FALSE(spec.cwd);
    EXPECT_FALSE(spec.environment);
    EXPECT_TRUE(spec.extraEnvironment.empty());
    EXPECT_FALSE(spec.paidGrant);
    EXPECT_EQ(spec.providerKeys, ProviderKeyScope::none);
    EXPECT_FALSE(spec.timeout);
    EXPECT_EQ(spec.killGrace, 3);
    EXPECT_EQ(spec.stdoutCap, 8000000);
    EXPECT_EQ(spec.stderrCap, 1000000);
    EXPECT_EQ(spec.stdoutEOFGrace, 5);
    EXPECT_EQ(spec.stderrEOFGrace, 1);
    EXPECT_TRUE(spec.stopLeftovers);
    EXPECT_EQ(spec.lineBreaks, ProcessSpec::LineBreaks::lf);
    EXPECT_EQ(spec.priority, ProcessSpec::Priority::automatic);
    EXPECT_TRUE(std::holds_alternative<ProcessSpec::Stdin::Null>(spec.stdin.source));
}

TEST(ProcessResult, TailsKeepOrSkipEmptyLines) {
    ProcessResult result;
    result.stdout = "a\nb\n\nc\n";
    result.stderr = "a\nb\n\nc\n";
    EXPECT_EQ(result.stdoutTail(3), "b\n\nc");
    EXPECT_EQ(result.stderrTail(3, true), "a\nb\nc");
    EXPECT_EQ(result.stderrTail(3, false), "b\n\nc");
    EXPECT_EQ(ProcessResult::tail("", 5, false), "");
    EXPECT_EQ(ProcessResult::tail("only", 5, false), "only");
}

TEST(ProcessRunnerError, DescribesItselfInThai) {
    EXPECT_EQ(ProcessRunnerError::notFound("ffmpeg").message, "ไม่พบคำสั่ง ffmpeg");
    EXPECT_EQ(ProcessRunnerError::launchFailed("/x/ffmpeg", "เหตุ").message, "เรียก /x/ffmpeg ไม่ได้: เหตุ");
}

TEST(ProcessRunner, AbsolutePathsFollowThePlatformRule) {
    struct Case {
        const char* path;
        bool windows;
        bool absolute;
    };
    const Case cases[] = {{"/usr/bin", false, true}, {"C:\\x", false, false}, {"C:\\x", true, true},
                          {"c:/x", true, true},      {"C:", true, false},     {"C:x", true, false},
                          {"\\\\server\\s", true, true}, {"\\single", true, false}, {"rel/x", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ProcessRunner::isAbsolutePath(c.path, c.windows), c.absolute);
    }
}

TEST(ProcessRunner, SetPATHFollowsThePlatform) {
    EnvironmentMap windows = {{"PATH", "a"}, {"path", "b"}, {"PYTHONIOENCODING", "latin-1"}};
    ProcessRunner::setPATH("C:\\x", windows, HostPlatform::windows);
    EXPECT_EQ(windows, (EnvironmentMap{{"Path", "C:\\x"}, {"PYTHONIOENCODING", "latin-1"}, {"PYTHONUTF8", "1"}}));

    EnvironmentMap unix = {{"path", "b"}};
    ProcessRunner::setPATH("/x", unix, HostPlatform::linux);
    EXPECT_EQ(unix, (EnvironmentMap{{"PATH", "/x"}, {"path", "b"}}));
}

TEST(ProcessRunner, HostSessionVariablesGoOnlyInsideASession) {
    const EnvironmentMap outside = {{"CLAUDE_CODE_X", "1"}, {"HOME", "/h"}};
    EXPECT_EQ(ProcessRunner::withoutHostSession(outside), outside);
    const EnvironmentMap inside = {{"CLAUDECODE", "1"},
                                   {"CLAUDE_CODE_SSE_PORT", "1"},
                                   {"CLAUDE_CODE_USE_BEDROCK", "1"},
                                   {"CLAUDE_CODE_USE_VERTEX", "1"},
                                   {"CLAUDE_CODE_GIT_BASH_PATH", "x"},
                                   {"CLAUDE_PREVIEW_A", "1"},
                                   {"CLAUDE_PID", "1"},
                                   {"CLAUDE_EFFORT", "h"},
                                   {"claude_pid", "kept: case matters"},
                                   {"HOME", "/h"}};
    EXPECT_EQ(ProcessRunner::withoutHostSession(inside),
              (EnvironmentMap{{"CLAUDE_CODE_GIT_BASH_PATH", "x"},
                              {"CLAUDE_CODE_USE_BEDROCK", "1"},
                              {"CLAUDE_CODE_USE_VERTEX", "1"},
                              {"HOME", "/h"},
                              {"claude_pid", "kept: case matters"}}));
}

TEST(ProcessRunner, LowersOnlyHeavyToolsOrWhenAsked) {
    struct Case {
        const char* executable;
        HostPlatform platform;
        bool background;
    };
    const Case cases[] = {{"/usr/bin/ffmpeg", HostPlatform::linux, true},
                          {"C:\\t\\FFmpeg.exe", HostPlatform::windows, true},
                          {"/usr/bin/python3.12", HostPlatform::linux, true},
                          {"/opt/whisper-cli", HostPlatform::linux, true},
                          {"/usr/bin/ffprobe", HostPlatform::linux, false},
                          {"/usr/bin/ffmpeg.exe", HostPlatform::linux, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(ProcessRunner::isBackgroundTool(c.executable, c.platform), c.background);
    }
    using P = ProcessSpec::Priority;
    EXPECT_TRUE(ProcessRunner::launchCommand("/usr/bin/ffmpeg", {}, P::automatic, std::nullopt, true).lowered);
    EXPECT_FALSE(ProcessRunner::launchCommand("/usr/bin/ffmpeg", {}, P::automatic, std::nullopt, false).lowered);
    EXPECT_FALSE(ProcessRunner::launchCommand("/usr/bin/ffmpeg", {}, P::normal, std::nullopt, true).lowered);
    EXPECT_TRUE(ProcessRunner::launchCommand("/usr/bin/ls", {}, P::utility, std::nullopt, false).lowered);

    const auto wrapped = ProcessRunner::launchCommand("/usr/bin/ffmpeg", {"-i", "a"}, P::automatic,
                                                      std::string("/usr/sbin/taskpolicy"), true);
    EXPECT_EQ(wrapped.executable, "/usr/sbin/taskpolicy");
    EXPECT_EQ(wrapped.arguments, (std::vector<std::string>{"-c", "utility", "/usr/bin/ffmpeg", "-i", "a"}));
    EXPECT_FALSE(ProcessRunner::taskpolicyPath());
}

} // namespace
} // namespace rediv
