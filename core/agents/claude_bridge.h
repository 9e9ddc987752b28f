#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include "agents/agent_execution_policy.h"
#include "agents/run_registry.h"
#include "base/result.h"
#include "platform/process_handle.h"
#include "runtime/rediv_run_event.h"

namespace rediv {

// How one Claude Code run fails; `errorDescription` is Thai text for the user.
struct ClaudeBridgeError {
    struct ProcessFailed {
        std::int32_t exitCode;
        std::string stderr;
    };
    struct TimedOut {
        int afterSeconds;
    };
    struct ClaudeNotFound {};
    struct Cancelled {};
    // The run could not be prepared or started (a fence that does not render,
    // a launch error of the runner); the message is already Thai.
    struct NotStarted {
        Error error;
    };
    std::variant<ProcessFailed, TimedOut, ClaudeNotFound, Cancelled, NotStarted> value;
    std::string errorDescription() const;
};

// A run that ended well: its result (the empty result without a result line).
struct ClaudeBridgeRun {
    RedivRunResult result;
    bool reportedEnd = false; // a result line was seen
};

using ClaudeBridgeOutcome = std::variant<ClaudeBridgeRun, ClaudeBridgeError>;

// Runs headless turns of Claude Code inside a fence: the command line and
// environment around the policy, the prompt on standard input, events line by
// line, a stop shortly after the result line, time-out and cancel.
class ClaudeBridge {
public:
    struct Request {
        std::string prompt;
        std::string sessionID;
        bool resume = false;
        int timeoutSeconds = 1200;
        std::optional<std::string> model;
        std::vector<std::string> extraArgs;
        std::string logTask = "claude";
        std::optional<AgentExecutionPolicy> policy;
    };
    using EventSink = std::function<void(const RedivRunEvent&)>;

    explicit ClaudeBridge(std::filesystem::path workingDirectory);

    // Blocks until the run ends; a stop on `stop` cancels it.
    ClaudeBridgeOutcome run(const Request& request, const EventSink& onEvent, std::stop_token stop = {});
    void cancel();
    bool isRunning() const;

    // The arguments of a run for `claude` at `executable` (help text decides
    // whether sessions are kept).
    std::vector<std::string> arguments(const Request& request, const std::vector<std::string>& fence,
                                       const std::string& executable, const AgentExecutionPolicy& policy) const;
    // The child's extra environment for a fence.
    static EnvironmentMap extraEnvironment(const AgentExecutionPolicy& policy);

    // Process-wide settings and services.
    static double resultExitGrace();
    static void setResultExitGrace(double seconds);
    static void setOverrideClaudePath(std::optional<std::string> path);
    static std::optional<std::string> resolveClaudePath();
    static std::vector<std::string> isolationArgs(const std::filesystem::path& cwd);
    static std::string loginPath();
    static void terminateAllNow();
    static std::vector<std::string> knownToolDirectories();
    // Settings documents above this size travel as a file, since one argument
    // may hold at most 128 KiB on Linux.
    static constexpr std::size_t inlineSettingsLimit = 100 * 1024;

private:
    std::filesystem::path m_workingDirectory;
    RunRegistry<ProcessHandle> m_running;
};

// The flags the installed Claude Code knows, from its help text (cached per
// executable file and modification time).
namespace ClaudeCLIFlags {
std::string help(const std::string& executable);
bool supports(std::string_view flag, const std::string& executable);
void setOverrideHelp(std::optional<std::string> text);
} // namespace ClaudeCLIFlags

} // namespace rediv
