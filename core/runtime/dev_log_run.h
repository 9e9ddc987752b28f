#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_platform.h"
#include "platform/process_spec.h"
#include "runtime/rediv_run_event.h"
#include "base/task_pool.h"

namespace rediv {

// The log of one outside-agent run: a folder under the developer log's "runs"
// with the command line and settings ("args.txt"), the event stream
// ("events.ndjson"), standard error ("stderr.txt"), a timeline
// ("timeline.tsv") and a summary ("summary.json"). The prompt never reaches
// the disk, only its length. Everything is redacted; nothing here ever fails
// the run: files that cannot be written are skipped.
class DevLogRun : public std::enable_shared_from_this<DevLogRun> {
public:
    struct Begin {
        std::string task;
        std::optional<std::string> project;
        std::string prompt;
        std::vector<std::string> argv; // the agent's arguments, without the program
        std::string executable;
        std::string sessionID;
        bool resume = false;
        std::optional<std::string> model;
        std::vector<std::string> extraArgs;
        int timeoutSeconds = 0;
        std::filesystem::path cwd;
        EnvironmentMap environment;
    };

    // None when the developer log is off or the run folder cannot be made.
    static std::shared_ptr<DevLogRun> begin(const Begin& request);
    // The same with the log's switch and folder given (tests).
    static std::shared_ptr<DevLogRun> begin(const Begin& request, bool logEnabled,
                                            const std::filesystem::path& logDirectory);

    // Each returns at once; the work runs on the run's own serial queue.
    void event(std::string line);
    void stderr(std::string_view bytes);
    void timeline(const RedivRunEvent& event);

    // Writes the summary; waits for it at most 3 seconds. A second call writes
    // nothing.
    void finish(std::optional<std::int32_t> exitStatus, bool timedOut, bool cancelled,
                std::optional<std::string> error, std::optional<RedivRunResult> result, bool stoppedAfterResult);

    const std::filesystem::path& folder() const { return m_folder; }

    // Absolute media and text paths quoted in a prompt, first appearance
    // first, each once, at most 80.
    static std::vector<std::string> absolutePaths(std::string_view prompt, HostPlatform platform);
    // Where the agent keeps its own transcript of the session.
    static std::filesystem::path transcriptPath(const std::filesystem::path& cwd, std::string_view sessionID);
    // Folder-name form of a label: letters and digits of any script, "-" and
    // "_" kept, every other character "_".
    static std::string sanitize(std::string_view text);

    DevLogRun(std::filesystem::path folder, const Begin& request);
    ~DevLogRun();

private:
    using Clock = std::chrono::system_clock;
    static std::string timelineLabel(const RedivRunEvent& event);
    void timelineAt(std::string label, Clock::time_point at);
    void writeStderr(std::string_view bytes);
    void flushStderrPending();
    void writeSummary(Clock::time_point end, std::optional<double> firstEvent, std::optional<std::int32_t> exitStatus,
                      bool timedOut, bool cancelled, const std::optional<std::string>& error,
                      const std::optional<RedivRunResult>& result, bool stoppedAfterResult);

    std::filesystem::path m_folder;
    std::string m_task;
    std::optional<std::string> m_project;
    std::string m_sessionID;
    bool m_resume;
    Clock::time_point m_startedAt;
    std::vector<std::string> m_promptPaths;
    std::filesystem::path m_cwd;
    // Everything below is touched only on the queue.
    std::shared_ptr<SerialQueue> m_queue;
    int m_events = -1;
    int m_stderr = -1;
    int m_timeline = -1;
    std::int64_t m_eventLines = 0;
    std::int64_t m_stderrBytes = 0;
    bool m_finished = false;
    std::optional<double> m_firstEventAt;
    std::optional<double> m_resultAt;
    std::string m_stderrPending;
};

} // namespace rediv
