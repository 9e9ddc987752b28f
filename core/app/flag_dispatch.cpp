#include "app/flag_dispatch.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "agents/guard_mode.h"
#include "app/media_job_modes.h"
#include "app/skills_cli.h"
#include "app/version_mode.h"
#include "export/export_cli.h"
#include "kit/kit_pack_cli.h"
#include "kit/kit_vault.h"
#include "mcp/rediv_mcp.h"
#include "runtime/core_heartbeat.h"
#include "skills/workspace_bootstrap.h"
#include "words/headless_transcription.h"

namespace rediv::FlagDispatch {

namespace {

// A mode whose work has not been built says so on one line and fails: a
// caller must never mistake an absent mode for a finished job.
constexpr int kNotAvailableStatus = 69;

int notAvailable(std::string_view what) {
    std::fprintf(stderr, "rediv-core: %.*s is not available in this build\n", static_cast<int>(what.size()),
                 what.data());
    return kNotAvailableStatus;
}

template <std::size_t N> struct Literal {
    constexpr Literal(const char (&text)[N]) { std::copy_n(text, N, value); }
    char value[N];
};

template <Literal Flag> int unavailableMode(const std::vector<std::string>&) { return notAvailable(Flag.value); }

int versionMode(const std::vector<std::string>& args) {
    // A reader that leaves early (`--version | true`) does not change the
    // answer: this mode always ends with 0.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string text = BuildCommit::versionOutput(std::span(args));
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return 0;
}

// The AI modes make sure, before their first agent runs, that the Workspace
// the agents work in is seeded, linked to the kit and trusted. What that
// preparation did is its own log line's business: the mode goes on either way.
template <ModeHandler Mode> int agentMode(const std::vector<std::string>& args) {
    (void)WorkspaceBootstrap::ensureOnce();
    return Mode(args);
}

int transcriptionMode(const std::vector<std::string>& args) { HeadlessTranscription::runCLI(args); }
int exportMode(const std::vector<std::string>& args) { FFmpegExport::runCLI(args); }
int kitPackBuild(const std::vector<std::string>& args) { return KitPackCLI::run(args, std::cout, std::cerr); }
int kitPackPatch(const std::vector<std::string>& args) { return KitPackCLI::patch(args, std::cout, std::cerr); }
int skillsMode(const std::vector<std::string>& args) { return SkillsCLI::runCLI(args, kBuildVersion); }

using T = ModeRoute::Test;

} // namespace

const std::vector<ModeRoute>& routes() {
    static const std::vector<ModeRoute> table = {
        {"--version", T::firstArgument, "BuildCommit::runCLI", versionMode},
        {"--write-guard", T::firstArgument, "WriteGuard::run", GuardMode::runWriteGuard},
        {"--command-guard", T::firstArgument, "CommandGuard::run", GuardMode::runCommandGuard},
        {"--selftest", T::anywhere, "PlatformSelfTest::run", unavailableMode<"--selftest">},
        {"--export", T::firstArgument, "FFmpegExport::runCLI", exportMode},
        {"--aicut", T::firstArgument, "HeadlessAICut::runCLI", agentMode<unavailableMode<"--aicut">>},
        {"--aicut-info", T::firstArgument, "HeadlessAICut::runInfoCLI", agentMode<unavailableMode<"--aicut-info">>},
        {"--story", T::firstArgument, "HeadlessStory::runCLI", agentMode<unavailableMode<"--story">>},
        {"--edit-command", T::firstArgument, "HeadlessEditCommand::runCLI", agentMode<unavailableMode<"--edit-command">>},
        {"--stage", T::firstArgument, "HeadlessStageRun::runCLI", agentMode<unavailableMode<"--stage">>},
        {"--library", T::firstArgument, "HeadlessLibrary::runCLI", unavailableMode<"--library">},
        {"--transcription", T::firstArgument, "HeadlessTranscription::runCLI", transcriptionMode},
        {"--motion-ai", T::firstArgument, "HeadlessMotionAI::runCLI", agentMode<unavailableMode<"--motion-ai">>},
        {"--ai-generate", T::firstArgument, "HeadlessAIGenerate::runCLI", agentMode<unavailableMode<"--ai-generate">>},
        {"--project", T::firstArgument, "HeadlessProjects::runCLI", unavailableMode<"--project">},
        {"--project-trash", T::firstArgument, "HeadlessProjectTrash::runCLI", unavailableMode<"--project-trash">},
        {"--problem-report", T::firstArgument, "ProblemReportCLI::runCLI", unavailableMode<"--problem-report">},
        {"--skills", T::firstArgument, "SkillsCLI::runCLI", skillsMode},
        {"--ai-pass", T::firstArgument, "HeadlessAIPass::runCLI", agentMode<unavailableMode<"--ai-pass">>},
        {"--variants", T::firstArgument, "HeadlessVariants::runCLI", agentMode<unavailableMode<"--variants">>},
        {"--kitpack-patch", T::firstArgument, "KitPackCLI::patchCLI", kitPackPatch},
        {"--kitpack-build", T::firstArgument, "KitPackCLI::run", kitPackBuild},
        {"--project-op", T::firstArgument, "ProjectOpsCLI::runCLI", unavailableMode<"--project-op">},
        {"--proxy", T::firstArgument, "PreviewProxy::run", PreviewProxy::run},
        {"--stabilize", T::firstArgument, "StabilizeFFmpeg::run", StabilizeFFmpeg::run},
        {"--broll-prepare", T::firstArgument, "PreparedBrollIndex::run", unavailableMode<"--broll-prepare">},
        {"--setup", T::anywhere, "SetupCLI::run", unavailableMode<"--setup">},
        {"--connections", T::firstArgument, "ConnectionsCLI::run", unavailableMode<"--connections">},
        {"--keys", T::firstArgument, "ProviderKeysCLI::run", unavailableMode<"--keys">},
        {"--voice", T::firstArgument, "VoiceCLI::run", unavailableMode<"--voice">},
        {"--updates", T::firstArgument, "UpdatesCLI::run", unavailableMode<"--updates">},
        {"--doctor", T::firstArgument, "UpdatesCLI::runDoctor", unavailableMode<"--doctor">},
        {"--mcp-assets", T::anywhere, "AssetMCP::runStdio", runAssetRoad},
    };
    return table;
}

const ModeRoute* match(const std::vector<std::string>& args) {
    for (const ModeRoute& route : routes()) {
        const bool matched = route.test == T::firstArgument
                                 ? args.size() >= 2 && args[1] == route.flag
                                 : std::find(args.begin(), args.end(), route.flag) != args.end();
        if (matched)
            return &route;
    }
    return nullptr;
}

int runAssetRoad(const std::vector<std::string>&) {
    // The hold's result is not needed here: without a vault the road goes on.
    (void)KitVault::hold();
    KitVault::releaseOnTermination();
    // FIXME: serve the agents' asset tools (AssetMCP::runStdio) once they exist.
    return notAvailable("the asset MCP server (--mcp-assets)");
}

int runDefaultRoad(const std::vector<std::string>& args) {
    (void)KitVault::hold();
    KitVault::releaseOnTermination();
    CoreHeartbeat::startIfAppCore();
    return RedivMCP::runStdio(args, kBuildVersion);
}

} // namespace rediv::FlagDispatch
