#include "cut/script_runner.h"

#include <chrono>

#include "platform/child_processes.h"
#include "runtime/dev_log.h"
#include "runtime/dev_tail.h"
#include "platform/file_util.h"
#include "base/json_value.h"
#include "runtime/process_runner.h"
#include "cut/quick_analyzer_failure.h"

namespace rediv {
namespace fs = std::filesystem;
namespace {

// Splits at every Unicode line break (LF, CR, CRLF, VT, FF, NEL, LS, PS);
// empty pieces are dropped.
std::vector<std::string> splitAtNewlines(std::string_view text) {
    std::vector<std::string> pieces;
    std::string current;
    auto flush = [&] {
        if (!current.empty())
            pieces.push_back(std::move(current));
        current.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            flush();
            continue;
        }
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("\xC2\x85")) {
            flush();
            ++i;
            continue;
        }
        if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9")) {
            flush();
            i += 2;
            continue;
        }
        current += c;
    }
    flush();
    return pieces;
}

// Horizontal white space: space, tab and the Unicode space separators.
std::string_view trimHorizontal(std::string_view text) {
    static constexpr std::string_view kSpaces[] = {
        " ", "\t", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
        "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
        "\xE2\x80\x8A", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (std::string_view space : kSpaces) {
            if (text.starts_with(space)) {
                text.remove_prefix(space.size());
                trimmed = true;
            }
            if (text.ends_with(space)) {
                text.remove_suffix(space.size());
                trimmed = true;
            }
        }
    }
    return text;
}

} // namespace

fs::path ScriptRunner::usableDirectory(const fs::path& folder, const std::vector<std::string>& arguments) {
    if (isDirectory(folder))
        return folder;
    if (!arguments.empty() && ProcessRunner::isAbsolutePath(arguments.front(), true)) {
        const fs::path parent = fs::path(arguments.front()).parent_path();
        if (isDirectory(parent))
            return parent;
    }
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : temp;
}

std::string ScriptRunner::stdoutReason(std::string_view output) {
    std::vector<std::string> lines;
    for (const std::string& piece : splitAtNewlines(output)) {
        std::string_view line = trimHorizontal(piece);
        if (!line.empty())
            lines.emplace_back(line);
    }
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (!it->starts_with('{'))
            continue;
        Result<JSONValue> parsed = parseJSON(*it);
        if (!parsed || !parsed->isObject())
            continue;
        for (std::string_view key : {"message_th", "message", "error"}) {
            const JSONValue* value = parsed->find(key);
            if (value && value->isString() && !value->asString().empty())
                return value->asString();
        }
    }
    std::string reason;
    const std::size_t from = lines.size() > 3 ? lines.size() - 3 : 0;
    for (std::size_t i = from; i < lines.size(); ++i)
        reason += (i > from ? "\n" : "") + lines[i];
    return reason;
}

Result<void> ScriptRunner::run(const std::vector<std::string>& arguments, const fs::path& workingDirectory,
                               long long timeoutSeconds, const std::function<void(const std::string&)>& onLine,
                               std::stop_token stop) {
    ProcessSpec spec(python, arguments, usableDirectory(workingDirectory, arguments));
    spec.paidGrant = true;
    spec.extraEnvironment = {{"PYTHONUNBUFFERED", "1"}};
    spec.timeout = static_cast<double>(timeoutSeconds);
    spec.stdoutCap = 16384;
    spec.stdoutEOFGrace = 0.5;
    spec.stderrEOFGrace = 3;

    DevTail tail(40);
    const auto started = std::chrono::steady_clock::now();
    auto [id, handle] = m_running.add();
    ProcessCallbacks callbacks;
    callbacks.onStdoutLine = [&onLine](const std::string& raw) {
        std::string_view line = raw;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!line.empty() && onLine)
            onLine(std::string(line));
    };
    callbacks.onStderrData = [&tail](std::string_view bytes) { tail.feed(bytes); };
    ProcessRunner::Outcome outcome = ProcessRunner::run(spec, handle, std::move(callbacks), stop);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::optional<fs::path> askedFolder = workingDirectory;

    if (!outcome) {
        const Error& launch = outcome.error();
        DevLog::process("script", "python3", arguments, askedFolder, std::nullopt, elapsed, &tail, launch.message);
        m_running.remove(id);
        if (launch.code == ErrorCode::NotFound)
            return QuickAnalyzer::Failure::pythonMissing();
        return QuickAnalyzer::Failure::scriptFailed(-1, launch.message);
    }
    const ProcessResult& result = *outcome;
    std::optional<std::string_view> note;
    if (result.wasCancelled)
        note = "ยกเลิก";
    else if (result.timedOut)
        note = "เกินเวลา";
    DevLog::process("script", "python3", arguments, askedFolder,
                    result.launched ? std::optional<std::int32_t>(result.exitCode) : std::nullopt, elapsed, &tail,
                    note);
    m_running.remove(id);
    if (result.wasCancelled)
        return QuickAnalyzer::Failure::cancelled();
    if (result.timedOut)
        return QuickAnalyzer::Failure::timedOut(timeoutSeconds);
    if (result.exitCode != 0) {
        std::string reason = ProcessResult::tail(result.stderr, 8, true);
        if (reason.empty())
            reason = stdoutReason(result.stdout);
        return QuickAnalyzer::Failure::scriptFailed(result.exitCode, reason);
    }
    return {};
}

void ScriptRunner::terminateAllNow() { ChildProcesses::terminateAllNow(); }

} // namespace rediv
