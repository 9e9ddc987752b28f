#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_platform.h"
#include "platform/process_handle.h"
#include "platform/process_spec.h"
#include "base/result.h"

namespace rediv {

// What the caller wants to see while the child runs. Line and data callbacks
// of one stream come in stream order from that stream's reading thread (the
// last partial line from the completion); the two streams interleave freely.
struct ProcessCallbacks {
    std::function<void(const std::string&)> onStdoutLine;
    std::function<void(const std::string&)> onStderrLine;
    std::function<void(std::string_view)> onStdoutData;
    std::function<void(std::string_view)> onStderrData;
};

// Starts outside programs: every child runs in a process group of its own,
// with our stdin/stdout never inherited (they carry MCP), /dev/null for what
// it does not get, the app's search path and environment, a time-out and
// cancellation that kill the whole tree, and bounded collection of its
// output. Every child is registered with ChildProcesses while it runs.
namespace ProcessRunner {

using Outcome = Result<ProcessResult>;

// Starts the run and returns at once; `completion` is called exactly once, on
// a thread of the runner, with the result or the launch error.
void start(const ProcessSpec& spec, std::shared_ptr<ProcessHandle> handle, ProcessCallbacks callbacks,
           std::function<void(Outcome)> completion);

// Runs to the end, blocking the calling thread. A stop requested on `stop`
// cancels the handle (the child's tree is killed); a stop requested before
// the call gives the not-launched result.
Outcome run(const ProcessSpec& spec, std::shared_ptr<ProcessHandle> handle = std::make_shared<ProcessHandle>(),
            ProcessCallbacks callbacks = {}, std::stop_token stop = {});

// For short probes: a `ProcessSpec` without a time-out gets 10 seconds. No callbacks.
Outcome runSync(const ProcessSpec& spec, std::shared_ptr<ProcessHandle> handle = std::make_shared<ProcessHandle>());

// The program to start for `name` on `path`: an absolute name when a file is
// there; never a relative name with a path separator; else a search.
std::optional<std::string> resolve(const std::string& name, const std::string& path);
bool isAbsolutePath(std::string_view path, bool windows);
// Puts the search path into `env`: on Windows as "Path" (every spelling of
// PATH removed) with Python kept in UTF-8; elsewhere as "PATH".
void setPATH(const std::string& path, EnvironmentMap& env, HostPlatform platform);
// `env` without the variables of a host Claude Code session.
EnvironmentMap withoutHostSession(EnvironmentMap env);

inline const std::vector<std::string> backgroundTools = {"ffmpeg", "node", "npx", "hyperframes",
                                                          "python3", "python", "whisper-cli"};
bool isBackgroundTool(std::string_view executable, HostPlatform platform = HostPlatforms::current());
// "/usr/sbin/taskpolicy" where that program exists; never on Linux.
const std::optional<std::string>& taskpolicyPath();

struct LaunchCommand {
    std::string executable;
    std::vector<std::string> arguments;
    bool lowered = false;
};
// `backgroundAllowed` is false while the performance mode is turbo.
LaunchCommand launchCommand(const std::string& executable, const std::vector<std::string>& arguments,
                            ProcessSpec::Priority priority, const std::optional<std::string>& taskpolicy,
                            bool backgroundAllowed);

// The child's environment for `spec` with `childPath` as its search path.
EnvironmentMap childEnvironment(const ProcessSpec& spec, const std::string& childPath);

} // namespace ProcessRunner
} // namespace rediv
