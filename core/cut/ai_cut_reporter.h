#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_value.h"
#include "cut/headless_step.h"
#include "cut/run_progress.h"

namespace rediv {

// The one output channel of the headless modes: one compact JSON object a
// line (keys sorted) through a line writer. Lines of concurrent tasks never
// interleave. Also keeps the wall-clock seconds of each finished step in a
// timings file. Hold it in a shared_ptr (`make`); the newest living reporter
// of the process is `active()`.
class AICutReporter {
public:
    using Sink = std::function<void(const std::string&)>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static std::shared_ptr<AICutReporter> make(Sink sink, Clock clock = {});
    // The newest reporter made that is still alive.
    static std::shared_ptr<AICutReporter> active();
    // Writes each line and a line feed to standard output in one write, with
    // SIGPIPE ignored process-wide; write failures are not looked at.
    static Sink standardOutputSink();

    // One line for a finished record; a record with a NaN or infinity is "{}".
    void emit(const JSONValue& record);
    // Dropped when less than 0.25 s after the last one let through, unless forced.
    void progress(HeadlessAICut::Step step, std::optional<double> fraction, std::string_view detail,
                  bool force = false);
    // States "start", "done", "skipped", "failed", "cancelled"; a start also
    // writes the step's stage line.
    void step(HeadlessAICut::Step step, std::string_view state, std::optional<std::string> label = std::nullopt,
              std::optional<std::string> note = std::nullopt);
    void stage(std::string_view text, std::optional<HeadlessAICut::Step> step = std::nullopt,
               std::optional<std::string> detail = std::nullopt);
    // Levels "note", "milestone", "warn".
    void log(std::string_view level, std::string_view title, std::optional<std::string> detail = std::nullopt);
    void estimate(const CutEstimate& estimate);
    // The running total of the run in US dollars.
    void cost(double usd);
    void team(long long done, long long total);

    std::optional<std::filesystem::path> timingsFile() const;
    void setTimingsFile(std::optional<std::filesystem::path> file);

private:
    AICutReporter(Sink sink, Clock clock) : m_sink(std::move(sink)), m_clock(std::move(clock)) {}
    void recordTiming(HeadlessAICut::Step step, std::string_view state);

    mutable std::mutex m_lock;
    Sink m_sink;
    Clock m_clock;
    std::optional<std::chrono::steady_clock::time_point> m_lastProgress;
    std::optional<std::filesystem::path> m_timingsURL;
    std::map<std::string, std::chrono::steady_clock::time_point, std::less<>> m_stepStarted;
};

// Half away from zero to `decimals` places.
double roundedTo(double value, int decimals);

} // namespace rediv
