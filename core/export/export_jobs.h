#pragma once

#include <chrono>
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

#include "base/json_value.h"
#include "export/export_job_paths.h"
#include "export/export_run.h"

namespace rediv {

// One background export of an outside client. The lock guards the fields
// that change; the registry's lock is never held while a job's is.
class FFmpegExportJob {
public:
    FFmpegExportJob(std::string id, std::string projectID, std::filesystem::path destination,
                    std::optional<std::string> presetID, int titlesMissing, std::optional<std::string> note);

    const std::string& id() const { return m_id; }
    // The job's record: job_id, kind, project_id, state, progress, output_path,
    // via, elapsed_s, and preset, error, note, lufs, titles_missing when set.
    JSONValue json() const;
    std::string state() const;
    // A running job becomes "cancelled" now; its export is stopped after the lock is released.
    void cancel();
    // The export's outcome; dropped unless the job is still running.
    void finish(const FFmpegExport::Outcome& outcome);
    void report(double progress);
    std::stop_token stopToken() const { return m_stop.get_token(); }

private:
    const std::string m_id;
    const std::string m_projectID;
    const std::filesystem::path m_destination;
    const std::optional<std::string> m_presetID;
    const std::chrono::steady_clock::time_point m_startedAt = std::chrono::steady_clock::now();
    const int m_titlesMissing;
    mutable std::mutex m_lock;
    std::string m_state = "running";
    double m_progress = 0;
    std::optional<std::string> m_error;
    std::optional<std::string> m_note;
    std::optional<double> m_lufs;
    std::optional<std::chrono::steady_clock::time_point> m_finishedAt;
    std::stop_source m_stop;
};

// Every export job of the process, never removed.
class FFmpegExportJobRegistry {
public:
    static FFmpegExportJobRegistry& shared();

    using Render = std::function<FFmpegExport::Outcome(const FFmpegExport::FractionHandler&, std::stop_token)>;
    // Registers a running job ("export-" + counter + "-" + six hex characters)
    // and runs `render` on a thread of its own.
    std::shared_ptr<FFmpegExportJob> start(const std::string& projectID, const std::filesystem::path& destination,
                                           const std::optional<std::string>& presetID, int titlesMissing,
                                           const std::optional<std::string>& note, Render render);
    std::shared_ptr<FFmpegExportJob> job(const std::string& id) const;
    std::shared_ptr<FFmpegExportJob> cancel(const std::string& id);
    int runningCount() const;

private:
    mutable std::mutex m_lock;
    std::map<std::string, std::shared_ptr<FFmpegExportJob>> m_jobs;
    int m_counter = 0;
};

// The checks and start of an outside client's export request.
namespace FFmpegExportTool {

struct Request {
    std::string projectID;
    std::filesystem::path dir;
    std::optional<std::string> presetID;
    std::optional<std::filesystem::path> output;
    std::optional<bool> overwrite;
    bool allowMissing = false;
    std::optional<std::string> titles;
    std::vector<std::string> choices;
    bool coverFirstFrame = false;
};

using Render = std::function<FFmpegExport::Outcome(const std::filesystem::path& project,
                                                   const std::filesystem::path& output,
                                                   const std::optional<FFmpegExport::Delivery>& delivery,
                                                   const std::optional<std::string>& titles,
                                                   const TimelineDocument& document,
                                                   const FFmpegExport::FractionHandler& progress, std::stop_token stop)>;

// Checks in a fixed order and answers the first refusal, or registers the
// job and returns at once. Without `render` the job runs the export run.
std::variant<std::shared_ptr<FFmpegExportJob>, ExportPathRefusal> start(const Request& request, Render render = {},
                                                                        bool windows = ExportJobPaths::windowsHost());

// Overlay items that fall within the main picture.
int titleCount(const TimelineDocument& document);
// Where the main picture ends (the document's length without a main track).
double pictureEnd(const TimelineDocument& document);
std::vector<std::string> choiceArgs(const std::optional<std::string>& aspect, std::optional<int> resolution,
                                    std::optional<double> fps, const std::optional<std::string>& format);
std::vector<std::string> unsupportedNotes(const TimelineDocument& document, const std::filesystem::path& dir,
                                          bool coverFirstFrame);

} // namespace FFmpegExportTool
} // namespace rediv
