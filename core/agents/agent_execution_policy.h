#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json_value.h"
#include "base/result.h"
#include "platform/host_platform.h"
#include "platform/process_spec.h"
#include "runtime/app_runtime.h"

namespace rediv {

struct CommandGuardConfig;

// The fence around one run of an outside coding agent: where it works, what it
// may write, which files are protected and which commands skip screening.
// Everything else is derived on each read from these fields and the disk
// (folders listed, links followed); nothing derived ever fails: what cannot be
// read contributes nothing. The renderings for Claude Code and Codex draw on
// the same lists.
struct AgentExecutionPolicy {
    using Path = std::filesystem::path;

    Path workspace;
    std::vector<Path> writableRoots;
    std::vector<Path> protectedFiles;
    std::vector<std::string> unsandboxedCommands;      // command beginnings
    std::vector<std::string> unsandboxedExactCommands; // whole commands
    AppRuntime runtime;
    Path home;
    bool sandboxEnabled = true;
    std::optional<std::string> assetServerBinary;
    std::optional<Path> runFolder;
    std::vector<Path> writeGuardTempDirectories;
    HostPlatform platform = HostPlatforms::current();

    // A fence for `workspace` with the process's defaults: runtime and home of
    // this user, the sandbox switch of the environment, the temporary folders.
    static AgentExecutionPolicy make(Path workspace, std::vector<Path> writableRoots = {});

    friend bool operator==(const AgentExecutionPolicy&, const AgentExecutionPolicy&) = default;

    // ---- constant tables ----
    // The provider keys' variables (eight keys, then three aliases).
    static const std::vector<std::string>& providerKeyNames();
    // The paid-work token; blanked like the keys.
    static constexpr std::string_view grantTokenVar = "UJUODWF_CELQQ_JBHGS";
    static const std::vector<std::string>& privateReadFolders();
    static const std::vector<std::string>& workspaceReservedNames();
    static constexpr std::string_view agentRunVar = "DIZEZOV_AGENT_RUN";
    static constexpr std::string_view agentWriteRootsVar = "DIZEZOV_AGENT_WRITE_ROOTS";
    static constexpr std::string_view agentCacheFolder = "agent-cache";
    static constexpr std::string_view sandboxVar = "DIZEZOV_AGENT_SANDBOX";

    // ---- pure helpers ----
    // False only when DIZEZOV_AGENT_SANDBOX is "off" in any letter case.
    static bool sandboxSwitch(const EnvironmentMap& environment);
    static EnvironmentMap cacheEnvironment(const Path& dir);
    // First occurrences kept; empty texts and "/" dropped.
    static std::vector<std::string> uniq(const std::vector<std::string>& list);
    // Equal to a root, or below it.
    static bool covered(std::string_view path, const std::vector<std::string>& roots);
    // The places under `path` to close so that every `allowed` place stays open.
    static std::vector<std::string> fence(const std::string& path, const std::vector<std::string>& allowed);
    // "D:\x" → "/d/x"; other paths unchanged.
    static std::string rulePath(std::string_view path);

    // ---- places (each read recomputes them) ----
    std::vector<std::string> writableRootPaths() const;
    Path agentCacheDir() const;
    std::vector<std::string> agentWriteRoots() const;
    std::vector<Path> scratchDirectories() const;
    EnvironmentMap environmentOverrides() const;
    std::string grantsDirectory() const;
    std::vector<std::string> secretFiles() const;
    std::vector<std::string> privateReadPaths() const;
    // The workspace and the write roots in every form: private and fenced
    // home places that hold one of them stay open.
    std::vector<std::string> keptPlaces() const;
    std::vector<Path> readOnlyDirectories() const;
    std::vector<Path> readOnlyFiles() const;
    std::vector<std::string> readOnlyPaths() const;
    std::vector<Path> appOwnedRoots() const;
    std::vector<std::string> allowedWritePaths() const;
    std::vector<std::string> fencedWritePaths() const;
    std::vector<std::string> skillLinkTargets() const;
    std::vector<std::string> writeGuardAllowed() const;
    void prepareAgentCache() const;

    // ---- Claude Code rendering ----
    static const std::vector<std::string>& deniedCommands();
    static const std::vector<std::string>& paidHosts();
    static const std::vector<std::string>& homeFencedFolders();
    static std::string shellQuote(std::string_view text);
    std::vector<std::string> claudeDenyRules() const;
    std::vector<std::string> homeEditFences() const;
    std::string writeGuardCommand() const;
    JSONValue writeGuardHook() const;
    CommandGuardConfig commandGuardConfig() const;
    JSONValue commandGuardHook() const;
    JSONValue claudeHooks() const;
    JSONValue claudeSandbox() const;
    JSONValue claudeSettings() const;
    // Failures of encoding fail the run before the agent starts: a settings
    // document the agent drops as a whole would drop every rule with it.
    Result<std::string> claudeSettingsJSON() const;
    Result<std::optional<std::string>> claudeMCPConfigJSON() const;
    std::optional<std::vector<std::string>> assetServerArguments() const;
    Result<std::vector<std::string>> claudeArguments() const;

    // ---- Codex rendering and the agent note ----
    static constexpr std::string_view codexProfile = "dizezov";
    static const std::vector<std::string>& codexDisabledFeatures();
    std::vector<std::pair<std::string, std::string>> codexFilesystem() const;
    // A hidden place as Codex's table closes it: Codex's own home on Linux
    // closes everything in it but its helper folder.
    std::vector<std::string> codexHiddenPlaces(const std::string& place) const;
    std::vector<std::string> codexArguments() const;
    std::string agentNote() const;

    // The running core's program path (a replaced binary's " (deleted)" mark
    // dropped), else the first command-line argument.
    static std::string corePath();
};

} // namespace rediv
