#pragma once

#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "cut/run_registry.h"

namespace rediv {

// The Python the kit's scripts run with: the system's own, never a python3
// found earlier on the search path.
inline constexpr std::string_view kitPython = "/usr/bin/python3";

// Runs the kit's and the app's Python scripts for one job and stops them all
// on `cancel`. Unlike the tool runner it remembers no cancel: a run after
// `cancel` starts normally. Failures are `QuickAnalyzer::Failure` errors.
class ScriptRunner {
public:
    // `arguments` follow the interpreter (the script first). `onLine` gets
    // every non-empty standard-output line without a final CR, on the
    // runner's reading thread. A stop request on `stop` stops this run.
    Result<void> run(const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory,
                     long long timeoutSeconds, const std::function<void(const std::string&)>& onLine,
                     std::stop_token stop = {});
    void cancel() { m_running.cancelAll(); }
    std::size_t runningCount() const { return m_running.count(); }

    // Kills at once, by force, the tree of every child of the process.
    static void terminateAllNow();
    // The folder itself when it exists; else the folder of an absolute first
    // argument when that exists; else the system's temporary folder.
    static std::filesystem::path usableDirectory(const std::filesystem::path& folder,
                                                 const std::vector<std::string>& arguments);
    // A script's own failure reason: "message_th", "message" or "error" of the
    // last JSON line that has one; else its last three lines.
    static std::string stdoutReason(std::string_view output);

    // The interpreter; tests point it elsewhere.
    std::string python{kitPython};

private:
    RunRegistry m_running;
};

} // namespace rediv
