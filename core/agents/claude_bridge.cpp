#include "agents/claude_bridge.h"

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "agents/agent_failure_reason.h"
#include "agents/agent_setup.h"
#include "agents/claude_event_parser.h"
#include "base/json_value.h"
#include "base/text_case.h"
#include "base/uuid.h"
#include "platform/child_processes.h"
#include "platform/environment_map.h"
#include "platform/home_directory.h"
#include "runtime/dev_log.h"
#include "runtime/dev_log_run.h"
#include "runtime/process_runner.h"
#include "runtime/runtime_path.h"

namespace rediv {

namespace fs = std::filesystem;

namespace {

std::mutex g_settingsLock;
double g_resultExitGrace = 10;
std::optional<std::string> g_overrideClaudePath;

// The tools Claude Code says it has; the fence always denies web access, so
// seeing a web tool there means the settings were not applied.
std::optional<std::string> unfencedWebTool(const std::string& line) {
    if (line.find("\"init\"") == std::string::npos)
        return std::nullopt;
    Result<JSONValue> json = parseJSON(line);
    if (!json || !json->isObject())
        return std::nullopt;
    const JSONValue* type = json->find("type");
    const JSONValue* subtype = json->find("subtype");
    const JSONValue* tools = json->find("tools");
    if (!type || !type->isString() || type->asString() != "system" || !subtype || !subtype->isString() ||
        subtype->asString() != "init" || !tools || !tools->isArray())
        return std::nullopt;
    for (const JSONValue& tool : tools->asArray())
        if (tool.isString() && (tool.asString() == "WebFetch" || tool.asString() == "WebSearch"))
            return tool.asString();
    return std::nullopt;
}

// Writes a settings document the agent reads from a file: created
// exclusively with mode 0600 before its first byte.
Result<fs::path> writeSettingsFile(const fs::path& folder, const std::string& text) {
    const fs::path file = folder / (".dizezov-settings-" + asciiLowercased(UUID::random().uuidString()) + ".json");
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Error::fromErrno("open", file.string(), errno);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            const int saved = errno;
            ::close(fd);
            ::unlink(file.c_str());
            return Error::fromErrno("write", file.string(), saved);
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return file;
}

// One-shot timers after result lines, stopped when the run ends.
class GraceTimers {
public:
    void arm(double seconds, std::function<void()> fire) {
        std::lock_guard guard(m_lock);
        m_threads.emplace_back([seconds, fire = std::move(fire)](std::stop_token stop) {
            std::mutex m;
            std::condition_variable_any cv;
            std::unique_lock lock(m);
            if (!cv.wait_for(lock, stop, std::chrono::duration<double>(seconds), [] { return false; }) &&
                !stop.stop_requested())
                fire();
        });
    }
    void stopAll() {
        std::vector<std::jthread> threads;
        {
            std::lock_guard guard(m_lock);
            threads.swap(m_threads);
        }
        for (std::jthread& thread : threads)
            thread.request_stop();
    }
    ~GraceTimers() { stopAll(); }

private:
    std::mutex m_lock;
    std::vector<std::jthread> m_threads;
};

struct ResultBox {
    std::mutex lock;
    std::optional<RedivRunResult> result;
    std::optional<std::string> webTool;
};

} // namespace

std::string ClaudeBridgeError::errorDescription() const {
    struct Describe {
        std::string operator()(const ProcessFailed& e) const {
            const std::string tail = ProcessResult::tail(e.stderr, 6, true);
            if (AgentFailureReason::classify(e.stderr))
                return AgentFailureReason::explained(tail, "Claude Code");
            return "claude จบการทำงานด้วยรหัส " + std::to_string(e.exitCode) + "\n" + tail;
        }
        std::string operator()(const TimedOut& e) const {
            return "เกินเวลาที่กำหนด (" + std::to_string(e.afterSeconds / 60) +
                   " นาที) — งานถูกหยุดไว้ ไฟล์ที่ทำเสร็จแล้วยังอยู่ครบ";
        }
        std::string operator()(const ClaudeNotFound&) const {
            return "หาโปรแกรม claude ไม่เจอ — ติดตั้ง Claude Code ก่อน แล้วเปิด Dizezov ใหม่";
        }
        std::string operator()(const Cancelled&) const { return "ยกเลิกโดยผู้ใช้"; }
        std::string operator()(const NotStarted& e) const { return e.error.message; }
    };
    return std::visit(Describe{}, value);
}

ClaudeBridge::ClaudeBridge(fs::path workingDirectory) : m_workingDirectory(std::move(workingDirectory)) {}

double ClaudeBridge::resultExitGrace() {
    std::lock_guard guard(g_settingsLock);
    return g_resultExitGrace;
}

void ClaudeBridge::setResultExitGrace(double seconds) {
    std::lock_guard guard(g_settingsLock);
    g_resultExitGrace = seconds;
}

void ClaudeBridge::setOverrideClaudePath(std::optional<std::string> path) {
    std::lock_guard guard(g_settingsLock);
    g_overrideClaudePath = std::move(path);
}

std::optional<std::string> ClaudeBridge::resolveClaudePath() {
    {
        std::lock_guard guard(g_settingsLock);
        if (g_overrideClaudePath)
            return g_overrideClaudePath;
    }
    const fs::path launcher = AgentSetup::claudeLauncher(homeDirectory());
    std::error_code ec;
    if (fs::is_regular_file(launcher, ec))
        return launcher.string();
    return RuntimePath::which("claude", std::nullopt, HostPlatforms::current(), processEnvironment());
}

std::vector<std::string> ClaudeBridge::isolationArgs(const fs::path& cwd) {
    Result<std::vector<std::string>> args = AgentExecutionPolicy::make(cwd).claudeArguments();
    return args ? *args : std::vector<std::string>{};
}

std::string ClaudeBridge::loginPath() { return RuntimePath::childPATH(); }

void ClaudeBridge::terminateAllNow() { ChildProcesses::terminateAllNow(); }

std::vector<std::string> ClaudeBridge::knownToolDirectories() {
    const fs::path home = homeDirectory();
    const fs::path runtime = AppRuntime::resolve(processEnvironment(), home).root;
    return {"/opt/homebrew/bin",
            "/opt/homebrew/sbin",
            "/usr/local/bin",
            home.string() + "/.local/bin",
            (runtime / "bin").string(),
            home.string() + "/.npm-global/bin",
            (runtime / "npm-global/bin").string()};
}

EnvironmentMap ClaudeBridge::extraEnvironment(const AgentExecutionPolicy& policy) {
    EnvironmentMap env = {{"BASH_DEFAULT_TIMEOUT_MS", "1800000"},
                          {"BASH_MAX_TIMEOUT_MS", "3600000"},
                          {"CLAUDE_CODE_DISABLE_AUTO_MEMORY", "1"}};
    if (policy.assetServerBinary)
        env["MCP_TOOL_TIMEOUT"] = "3700000";
    // Claude Code refuses to bypass its permission prompts as root unless
    // told it runs in a sandbox; the fence is that sandbox.
    if (::geteuid() == 0)
        env["IS_SANDBOX"] = "1";
    for (const auto& [key, value] : policy.environmentOverrides())
        env[key] = value;
    return env;
}

std::vector<std::string> ClaudeBridge::arguments(const Request& request, const std::vector<std::string>& fence,
                                                 const std::string& executable,
                                                 const AgentExecutionPolicy& policy) const {
    std::vector<std::string> args{"-p", "--output-format", "stream-json", "--verbose", "--permission-mode",
                                  "bypassPermissions"};
    args.insert(args.end(), fence.begin(), fence.end());
    const bool noPersistence = ClaudeCLIFlags::supports("--no-session-persistence", executable);
    if (noPersistence)
        args.push_back("--no-session-persistence");
    if (noPersistence || !request.resume)
        args.insert(args.end(), {"--session-id", request.sessionID});
    else
        args.insert(args.end(), {"--resume", request.sessionID});
    if (request.model)
        args.insert(args.end(), {"--model", *request.model});
    std::string note;
    if (std::optional<std::string> machine = MachineRules::systemNote(m_workingDirectory))
        note = *machine;
    const std::string fenceNote = policy.agentNote();
    if (!fenceNote.empty())
        note += (note.empty() ? "" : "\n\n") + fenceNote;
    args.insert(args.end(), {"--append-system-prompt", note});
    args.insert(args.end(), request.extraArgs.begin(), request.extraArgs.end());
    return args;
}

ClaudeBridgeOutcome ClaudeBridge::run(const Request& request, const EventSink& onEvent, std::stop_token stop) {
    const std::optional<std::string> claude = resolveClaudePath();
    if (!claude) {
        DevLog::log(DevLog::Level::error, "claude", "หา claude ไม่เจอ (" + request.logTask + ")");
        return ClaudeBridgeError{ClaudeBridgeError::ClaudeNotFound{}};
    }
    const AgentExecutionPolicy policy = request.policy ? *request.policy : AgentExecutionPolicy::make(m_workingDirectory);
    policy.prepareAgentCache();
    if (!policy.sandboxEnabled)
        DevLog::log(DevLog::Level::warn, "claude", "DIZEZOV_AGENT_SANDBOX=off — รอบนี้ไม่มี OS sandbox (" + request.logTask + ")");

    Result<std::vector<std::string>> fence = policy.claudeArguments();
    if (!fence)
        return ClaudeBridgeError{ClaudeBridgeError::NotStarted{fence.error()}};
    std::optional<fs::path> settingsFile;
    auto settingsArg = std::find(fence->begin(), fence->end(), "--settings");
    if (settingsArg != fence->end() && std::next(settingsArg) != fence->end() &&
        std::next(settingsArg)->size() > inlineSettingsLimit) {
        Result<fs::path> file = writeSettingsFile(m_workingDirectory, *std::next(settingsArg));
        if (!file)
            return ClaudeBridgeError{ClaudeBridgeError::NotStarted{
                Error::io("เตรียมกฎกันของ AI ไม่ได้: " + file.error().message)}};
        settingsFile = *file;
        *std::next(settingsArg) = file->string();
    }
    const std::vector<std::string> args = arguments(request, *fence, *claude, policy);

    ProcessSpec spec(*claude, args, m_workingDirectory);
    const std::string prompt = request.prompt;
    // Written from a worker of its own: a prompt may exceed the pipe buffer.
    spec.stdin = ProcessSpec::Stdin::writer([prompt](StdinWriter& writer) { writer.write(prompt); });
    spec.path = RuntimePath::childPATH();
    spec.timeout = request.timeoutSeconds;
    spec.stdoutCap = 0;
    spec.stdoutEOFGrace = 5;
    spec.stderrEOFGrace = 1;
    spec.extraEnvironment = extraEnvironment(policy);

    EnvironmentMap seen = processEnvironment();
    ProcessRunner::setPATH(*spec.path, seen, HostPlatforms::current());
    for (const auto& [key, value] : policy.runtime.childEnvironment())
        seen[key] = value;
    for (const auto& [key, value] : spec.extraEnvironment)
        seen[key] = value;
    DevLogRun::Begin begin{request.logTask, DevLog::project(), request.prompt, args, *claude, request.sessionID,
                           request.resume, request.model, request.extraArgs, request.timeoutSeconds,
                           m_workingDirectory, seen};
    std::shared_ptr<DevLogRun> record = DevLogRun::begin(begin);

    auto handle = std::make_shared<ProcessHandle>();
    const std::uint64_t key = m_running.add(handle);
    auto box = std::make_shared<ResultBox>();
    GraceTimers timers;
    const double grace = resultExitGrace();
    const std::string task = request.logTask;

    ProcessCallbacks callbacks;
    callbacks.onStdoutLine = [&](const std::string& line) {
        if (record)
            record->event(line);
        if (std::optional<std::string> tool = unfencedWebTool(line)) {
            {
                std::lock_guard guard(box->lock);
                box->webTool = tool;
            }
            handle->cancel();
            return;
        }
        RedivRunEvent event = ClaudeEventParser::parse(line);
        if (record)
            record->timeline(event);
        if (const auto* finished = std::get_if<RedivRunEvent::Finished>(&event.value)) {
            {
                std::lock_guard guard(box->lock);
                box->result = finished->result;
            }
            timers.arm(grace, [handle, task, grace] {
                if (handle->stopFinished()) {
                    char detail[64];
                    std::snprintf(detail, sizeof detail, "รอ %.0f วิหลังได้ผล", grace);
                    DevLog::log(DevLog::Level::warn, "claude",
                                "งาน AI " + task + " ส่งผลแล้วแต่โปรแกรมยังไม่ปิด — แอปปิดให้", std::string(detail));
                }
            });
        }
        if (!event.ignored() && onEvent)
            onEvent(event);
    };
    callbacks.onStderrData = [&](std::string_view chunk) {
        if (record && !chunk.empty())
            record->stderr(chunk);
    };

    ProcessRunner::Outcome outcome = ProcessRunner::run(spec, handle, callbacks, stop);
    timers.stopAll();
    m_running.remove(key);
    if (settingsFile) {
        std::error_code ec;
        fs::remove(*settingsFile, ec);
    }

    std::optional<RedivRunResult> result;
    std::optional<std::string> webTool;
    {
        std::lock_guard guard(box->lock);
        result = box->result;
        webTool = box->webTool;
    }
    auto finish = [&](std::optional<ClaudeBridgeError> error) -> ClaudeBridgeOutcome {
        if (record) {
            std::optional<std::int32_t> status;
            if (outcome && outcome->launched)
                status = outcome->exitCode;
            record->finish(status, outcome && outcome->timedOut, outcome && outcome->wasCancelled,
                           error ? std::optional<std::string>(error->errorDescription()) : std::nullopt,
                           error ? result : std::optional<RedivRunResult>(result.value_or(RedivRunResult{})),
                           !error && outcome && outcome->stoppedAfterFinish);
        }
        if (error)
            return *error;
        return ClaudeBridgeRun{result.value_or(RedivRunResult{}), result.has_value()};
    };

    if (!outcome) {
        if (outcome.error().code == ErrorCode::NotFound)
            return finish(ClaudeBridgeError{ClaudeBridgeError::ClaudeNotFound{}});
        return finish(ClaudeBridgeError{ClaudeBridgeError::NotStarted{outcome.error()}});
    }
    if (webTool)
        return finish(ClaudeBridgeError{ClaudeBridgeError::ProcessFailed{
            -1, "กฎกันของ AI ไม่ถูกใช้ (Claude Code ยังมีเครื่องมือ " + *webTool + ") — หยุดงานนี้ไว้เพื่อความปลอดภัย"}});
    if (outcome->wasCancelled)
        return finish(ClaudeBridgeError{ClaudeBridgeError::Cancelled{}});
    if (outcome->stoppedAfterFinish && result)
        return finish(std::nullopt);
    if (outcome->timedOut)
        return finish(ClaudeBridgeError{ClaudeBridgeError::TimedOut{request.timeoutSeconds}});
    if (outcome->exitCode != 0) {
        std::string text = outcome->stderr;
        if (result && result->errorText && !result->errorText->empty())
            text += (text.empty() ? "" : "\n") + *result->errorText;
        return finish(ClaudeBridgeError{ClaudeBridgeError::ProcessFailed{outcome->exitCode, text}});
    }
    return finish(std::nullopt);
}

void ClaudeBridge::cancel() {
    for (const std::shared_ptr<ProcessHandle>& handle : m_running.snapshot())
        handle->cancel();
}

bool ClaudeBridge::isRunning() const {
    for (const std::shared_ptr<ProcessHandle>& handle : m_running.snapshot())
        if (handle->isRunning())
            return true;
    return false;
}

namespace ClaudeCLIFlags {

namespace {
std::mutex g_lock;
std::optional<std::string> g_overrideHelp;
std::map<std::string, std::pair<std::optional<fs::file_time_type>, std::string>> g_cache;

std::optional<fs::file_time_type> modified(const std::string& path) {
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (ec)
        return std::nullopt;
    fs::file_time_type time = fs::last_write_time(real, ec);
    return ec ? std::nullopt : std::optional<fs::file_time_type>(time);
}
} // namespace

void setOverrideHelp(std::optional<std::string> text) {
    std::lock_guard guard(g_lock);
    g_overrideHelp = std::move(text);
}

std::string help(const std::string& executable) {
    const std::optional<fs::file_time_type> time = modified(executable);
    {
        std::lock_guard guard(g_lock);
        if (g_overrideHelp)
            return *g_overrideHelp;
        auto found = g_cache.find(executable);
        if (found != g_cache.end() && found->second.first == time)
            return found->second.second;
    }
    ProcessSpec spec(executable, {"--help"});
    spec.timeout = 15;
    ProcessRunner::Outcome outcome = ProcessRunner::runSync(spec);
    const std::string text = outcome ? outcome->stdout + outcome->stderr : std::string();
    std::lock_guard guard(g_lock);
    g_cache[executable] = {time, text};
    return text;
}

bool supports(std::string_view flag, const std::string& executable) {
    return help(executable).find(flag) != std::string::npos;
}

} // namespace ClaudeCLIFlags
} // namespace rediv
