#include "runtime/process_runner.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "runtime/app_runtime.h"
#include "platform/keep_awake.h"
#include "runtime/paid_grant.h"
#include "runtime/runtime_path.h"
#include "runtime/secret_store.h"

namespace rediv::ProcessRunner {

namespace {

std::string asciiLowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

bool isHostSessionName(const std::string& name) {
    static const std::vector<std::string> kept = {"CLAUDE_CODE_OAUTH_TOKEN", "CLAUDE_CODE_USE_BEDROCK",
                                                  "CLAUDE_CODE_USE_VERTEX", "CLAUDE_CODE_GIT_BASH_PATH",
                                                  "CLAUDE_CONFIG_DIR"};
    if (std::find(kept.begin(), kept.end(), name) != kept.end())
        return false;
    if (name == "CLAUDECODE" || name == "ANTHROPIC_BASE_URL" || name == "CLAUDE_PID" || name == "CLAUDE_EFFORT")
        return true;
    return name.starts_with("CLAUDE_CODE_") || name.starts_with("CLAUDE_AGENT_SDK_") ||
           name.starts_with("CLAUDE_PREVIEW_");
}

} // namespace

bool isAbsolutePath(std::string_view path, bool windows) {
    if (path.starts_with("/"))
        return true;
    if (!windows)
        return false;
    if (path.starts_with("\\\\"))
        return true;
    const bool letter = !path.empty() && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return path.size() >= 3 && letter && path[1] == ':' && (path[2] == '/' || path[2] == '\\');
}

std::optional<std::string> resolve(const std::string& name, const std::string& path) {
    const HostPlatform platform = HostPlatforms::current();
    if (isAbsolutePath(name, platform == HostPlatform::windows)) {
        if (RuntimePath::isRunnableFile(name))
            return name;
        return std::nullopt;
    }
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return std::nullopt;
    if (name.empty())
        return std::nullopt;
    return RuntimePath::which(name, path, platform, currentEnvironment());
}

void setPATH(const std::string& path, EnvironmentMap& env, HostPlatform platform) {
    if (platform != HostPlatform::windows) {
        env["PATH"] = path;
        return;
    }
    std::erase_if(env, [](const auto& entry) { return asciiLowered(entry.first) == "path"; });
    env["Path"] = path;
    env.try_emplace("PYTHONUTF8", "1");
    env.try_emplace("PYTHONIOENCODING", "utf-8");
}

EnvironmentMap withoutHostSession(EnvironmentMap env) {
    if (env.find("CLAUDECODE") == env.end())
        return env;
    std::erase_if(env, [](const auto& entry) { return isHostSessionName(entry.first); });
    return env;
}

bool isBackgroundTool(std::string_view executable, HostPlatform platform) {
    std::string name = asciiLowered(std::filesystem::path(executable).filename().string());
    if (platform == HostPlatform::windows) {
        const std::size_t slash = name.find_last_of("\\");
        if (slash != std::string::npos)
            name.erase(0, slash + 1);
        if (name.ends_with(".exe"))
            name.resize(name.size() - 4);
    }
    if (name.starts_with("python3."))
        name = "python3";
    return std::find(backgroundTools.begin(), backgroundTools.end(), name) != backgroundTools.end();
}

const std::optional<std::string>& taskpolicyPath() {
    static const std::optional<std::string> path = []() -> std::optional<std::string> {
        if (RuntimePath::isRunnableFile("/usr/sbin/taskpolicy"))
            return "/usr/sbin/taskpolicy";
        return std::nullopt;
    }();
    return path;
}

LaunchCommand launchCommand(const std::string& executable, const std::vector<std::string>& arguments,
                            ProcessSpec::Priority priority, const std::optional<std::string>& taskpolicy,
                            bool backgroundAllowed) {
    bool lowered = false;
    switch (priority) {
    case ProcessSpec::Priority::normal:
        lowered = false;
        break;
    case ProcessSpec::Priority::utility:
        lowered = true;
        break;
    case ProcessSpec::Priority::automatic:
        lowered = backgroundAllowed && isBackgroundTool(executable);
        break;
    }
    if (!lowered || !taskpolicy)
        return {executable, arguments, lowered};
    std::vector<std::string> wrapped = {"-c", "utility", executable};
    wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
    return {*taskpolicy, std::move(wrapped), true};
}

EnvironmentMap childEnvironment(const ProcessSpec& spec, const std::string& childPath) {
    EnvironmentMap env = withoutHostSession(spec.environment ? *spec.environment : currentEnvironment());
    setPATH(childPath, env, HostPlatforms::current());
    env["PYTHONDONTWRITEBYTECODE"] = "1";
    for (const auto& [name, value] : AppRuntime::current().childEnvironment())
        env[name] = value;
    env.erase(std::string(PaidGrant::envVar));
    ProviderKeyScope scope = spec.providerKeys;
    if (spec.paidGrant) {
        for (const auto& [name, value] : PaidGrant::childEnvironment())
            env[name] = value;
        scope = ProviderKeyScope::all;
    }
    if (scope != ProviderKeyScope::none) {
        std::shared_ptr<SecretStoring> store = SecretStore::shared();
        SecretStore::inject(scope, env, store.get());
    }
    for (const auto& [name, value] : spec.extraEnvironment)
        env[name] = value;
    return env;
}

namespace {

// Blocks until the launch sequence completes; `stop` cancels the handle.
Outcome waitForRun(const ProcessSpec& spec, std::shared_ptr<ProcessHandle> handle, ProcessCallbacks callbacks,
                   std::stop_token stop) {
    if (stop.stop_requested())
        handle->cancel();
    std::stop_callback onStop(stop, [handle] { handle->cancel(); });

    std::mutex lock;
    std::condition_variable done;
    std::optional<Outcome> outcome;
    start(spec, handle, std::move(callbacks), [&](Outcome result) {
        std::lock_guard guard(lock);
        outcome.emplace(std::move(result));
        done.notify_all();
    });
    std::unique_lock guard(lock);
    done.wait(guard, [&] { return outcome.has_value(); });
    return std::move(*outcome);
}

} // namespace

Outcome run(const ProcessSpec& spec, std::shared_ptr<ProcessHandle> handle, ProcessCallbacks callbacks,
            std::stop_token stop) {
    // The machine stays awake for the run, whatever its outcome.
    std::shared_ptr<KeepAwake::Hold> awake =
        KeepAwake::shared()->hold(std::filesystem::path(spec.executable).filename().string());
    return waitForRun(spec, std::move(handle), std::move(callbacks), stop);
}

// Short blocking calls take no keep-awake hold.
Outcome runSync(const ProcessSpec& spec, std::shared_ptr<ProcessHandle> handle) {
    ProcessSpec bounded = withUsableTimes(spec);
    if (!bounded.timeout)
        bounded.timeout = 10;
    return waitForRun(bounded, std::move(handle), {}, {});
}

} // namespace rediv::ProcessRunner
