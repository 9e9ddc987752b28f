#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "platform/provider_key_scope.h"
#include "base/result.h"
#include "cut/run_registry.h"

namespace rediv {

// The last JSON object that closes a tool's output: from the last line up,
// each line beginning with "{" is joined with every line after it and parsed;
// the first object wins. Blank lines may follow it, other text may not.
std::optional<JSONValue> lastJSONObject(std::string_view output);

// What a tool that exited 0 gave.
struct ToolOutput {
    std::string stdout;     // as kept by the process runner (at most 8,000,000 bytes)
    std::string stderrTail; // the last 12 lines of its standard error

    std::optional<JSONValue> lastJSON() const { return lastJSONObject(stdout); }
};

// The failures of tool-driven work, with the texts users read. Other work
// uses `invalid` with its own text; `cancelled` is the user's stop.
namespace ToolError {
// "<tool> ล้มเหลว (รหัส <code>)\n<tail>"
Error failed(std::string_view tool, int code, std::string_view tail);
// "<tool> เกินเวลา <seconds> วินาที"
Error timedOut(std::string_view tool, long long seconds);
Error invalid(std::string text);
// "ยกเลิกโดยผู้ใช้"
Error cancelled();
// Whether the error is the user's stop.
bool isCancel(const Error& error);
} // namespace ToolError

// How one tool runs.
struct ToolRunOptions {
    std::optional<std::filesystem::path> cwd;
    long long timeoutSeconds = 3600;
    bool paidGrant = false;
    ProviderKeyScope providerKeys = ProviderKeyScope::none;
    // Each standard-output line, on the runner's reading thread.
    std::function<void(const std::string&)> onStdoutLine;
};

// Starts outside command-line tools (ffmpeg, ffprobe, Python with a script)
// for one job and stops them all on `cancel`. Once cancelled it refuses every
// later run until `resetCancel`. Any thread may call; several runs may be in
// flight at once, each blocking its caller.
class ToolRunner {
public:
    using Options = ToolRunOptions;

    // A stop request on `stop` stops this run's child like `cancel` does.
    Result<ToolOutput> run(const std::string& tool, const std::vector<std::string>& args, Options options = {},
                           std::stop_token stop = {});
    void cancel();
    void resetCancel();
    bool isCancelled() const;
    // Runs in flight now.
    std::size_t runningCount() const { return m_running.count(); }

    // Kills at once, by force, the tree of every child of the process.
    static void terminateAllNow();

private:
    mutable std::mutex m_lock; // makes the cancel check and the registration one step
    bool m_cancelled = false;
    RunRegistry m_running;
};

} // namespace rediv
