#include "cut/tool_runner.h"

#include <chrono>

#include "platform/child_processes.h"
#include "runtime/dev_log.h"
#include "runtime/dev_tail.h"
#include "runtime/process_runner.h"

namespace rediv {
namespace {

// Lines split at LF, a final empty piece dropped.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            out.push_back(text.substr(begin));
            break;
        }
        out.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return out;
}

std::string lastTwelve(std::string_view text) { return ProcessResult::tail(text, 12, false); }

} // namespace

std::optional<JSONValue> lastJSONObject(std::string_view output) {
    const std::vector<std::string_view> all = lines(output);
    for (std::size_t i = all.size(); i-- > 0;) {
        if (!all[i].starts_with('{'))
            continue;
        const std::size_t from = static_cast<std::size_t>(all[i].data() - output.data());
        Result<JSONValue> parsed = parseJSON(output.substr(from));
        if (parsed && parsed->isObject())
            return std::move(*parsed);
    }
    return std::nullopt;
}

Error ToolError::failed(std::string_view tool, int code, std::string_view tail) {
    return Error::toolFailed(std::string(tool) + " ล้มเหลว (รหัส " + std::to_string(code) + ")\n" + std::string(tail));
}

Error ToolError::timedOut(std::string_view tool, long long seconds) {
    return Error::toolFailed(std::string(tool) + " เกินเวลา " + std::to_string(seconds) + " วินาที");
}

Error ToolError::invalid(std::string text) { return Error::invalidInput(std::move(text)); }

Error ToolError::cancelled() { return Error::cancelled("ยกเลิกโดยผู้ใช้"); }

bool ToolError::isCancel(const Error& error) { return error.code == ErrorCode::Cancelled; }

Result<ToolOutput> ToolRunner::run(const std::string& tool, const std::vector<std::string>& args, Options options,
                                   std::stop_token stop) {
    ProcessSpec spec(tool, args, options.cwd);
    spec.paidGrant = options.paidGrant;
    spec.providerKeys = options.providerKeys;
    spec.extraEnvironment = {{"PYTHONUNBUFFERED", "1"}};
    spec.timeout = static_cast<double>(options.timeoutSeconds);

    DevTail tail(40);
    const auto started = std::chrono::steady_clock::now();
    std::pair<UUID, std::shared_ptr<ProcessHandle>> entry;
    {
        std::lock_guard guard(m_lock);
        if (m_cancelled || stop.stop_requested())
            return ToolError::cancelled();
        entry = m_running.add();
    }
    ProcessCallbacks callbacks;
    callbacks.onStdoutLine = options.onStdoutLine;
    callbacks.onStderrData = [&tail](std::string_view bytes) { tail.feed(bytes); };
    ProcessRunner::Outcome outcome = ProcessRunner::run(spec, entry.second, std::move(callbacks), stop);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    m_running.remove(entry.first);

    if (!outcome) {
        const Error& launch = outcome.error();
        Error error = launch.code == ErrorCode::NotFound
                          ? ToolError::failed(tool, 127, "ไม่พบ " + tool + " (" + launch.message + ")")
                          : ToolError::invalid(launch.message);
        DevLog::process("tool", tool, args, options.cwd, std::nullopt, elapsed, &tail, error.message);
        return error;
    }
    const ProcessResult& result = *outcome;
    const bool cancelledRun = result.wasCancelled || isCancelled();
    std::optional<std::string_view> note;
    if (cancelledRun)
        note = "ยกเลิก";
    else if (result.timedOut)
        note = "เกินเวลา";
    DevLog::process("tool", tool, args, options.cwd,
                    result.launched ? std::optional<std::int32_t>(result.exitCode) : std::nullopt, elapsed, &tail,
                    note);
    if (cancelledRun)
        return ToolError::cancelled();
    if (result.timedOut)
        return ToolError::timedOut(tool, options.timeoutSeconds);
    if (result.exitCode != 0)
        return ToolError::failed(tool, result.exitCode, lastTwelve(result.stderr) + "\n" + lastTwelve(result.stdout));
    return ToolOutput{result.stdout, lastTwelve(result.stderr)};
}

void ToolRunner::cancel() {
    {
        std::lock_guard guard(m_lock);
        m_cancelled = true;
    }
    m_running.cancelAll();
}

void ToolRunner::resetCancel() {
    std::lock_guard guard(m_lock);
    m_cancelled = false;
}

bool ToolRunner::isCancelled() const {
    std::lock_guard guard(m_lock);
    return m_cancelled;
}

void ToolRunner::terminateAllNow() { ChildProcesses::terminateAllNow(); }

} // namespace rediv
