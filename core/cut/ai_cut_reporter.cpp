#include "cut/ai_cut_reporter.h"

#include <cmath>
#include <csignal>
#include <system_error>

#include <fmt/format.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/file_util.h"
#include "cut/agent_activity.h"

namespace rediv {
namespace {

std::mutex& activeLock() {
    static std::mutex lock;
    return lock;
}

std::weak_ptr<AICutReporter>& latest() {
    static std::weak_ptr<AICutReporter> reporter;
    return reporter;
}

JSONValue typed(std::string_view type) {
    JSONValue record = JSONValue::object();
    record["type"] = type;
    return record;
}

void addBar(JSONValue& record, HeadlessAICut::Step step) {
    if (auto segment = HeadlessAICut::bar(step))
        record["bar"] = *segment;
}

bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

} // namespace

double roundedTo(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

std::shared_ptr<AICutReporter> AICutReporter::make(Sink sink, Clock clock) {
    if (!clock)
        clock = [] { return std::chrono::steady_clock::now(); };
    std::shared_ptr<AICutReporter> reporter(new AICutReporter(std::move(sink), std::move(clock)));
    std::lock_guard guard(activeLock());
    latest() = reporter;
    return reporter;
}

std::shared_ptr<AICutReporter> AICutReporter::active() {
    std::lock_guard guard(activeLock());
    return latest().lock();
}

AICutReporter::Sink AICutReporter::standardOutputSink() {
    static std::once_flag ignored;
    std::call_once(ignored, [] { std::signal(SIGPIPE, SIG_IGN); });
    return [](const std::string& line) { (void)writeAllBytes(STDOUT_FILENO, line + "\n"); };
}

void AICutReporter::emit(const JSONValue& record) {
    Result<std::string> text = writeJSON(record);
    const std::string line = text ? std::move(*text) : std::string("{}");
    std::lock_guard guard(m_lock);
    m_sink(line);
}

void AICutReporter::progress(HeadlessAICut::Step step, std::optional<double> fraction, std::string_view detail,
                             bool force) {
    const auto now = m_clock();
    {
        std::lock_guard guard(m_lock);
        if (!force && m_lastProgress && now - *m_lastProgress < std::chrono::milliseconds(250))
            return;
        m_lastProgress = now;
    }
    JSONValue record = typed("progress");
    record["step"] = HeadlessAICut::rawValue(step);
    record["detail"] = detail;
    if (fraction)
        record["fraction"] = *fraction >= 0 ? roundedTo(std::min(*fraction, 1.0), 3) : 0.0;
    addBar(record, step);
    emit(record);
}

void AICutReporter::step(HeadlessAICut::Step step, std::string_view state, std::optional<std::string> label,
                         std::optional<std::string> note) {
    recordTiming(step, state);
    JSONValue record = typed("step");
    record["step"] = HeadlessAICut::rawValue(step);
    record["state"] = state;
    record["label"] = label ? std::string_view(*label) : HeadlessAICut::label(step);
    if (hasText(note))
        record["note"] = *note;
    addBar(record, step);
    emit(record);
    if (state != "start")
        return;
    const bool detailedAnalysis = step == HeadlessAICut::Step::summary && label;
    stage(detailedAnalysis ? std::string_view("AI กำลังวิเคราะห์") : HeadlessAICut::stageText(step), step);
}

void AICutReporter::stage(std::string_view text, std::optional<HeadlessAICut::Step> step,
                          std::optional<std::string> detail) {
    JSONValue record = typed("stage");
    record["text"] = text;
    if (step)
        record["step"] = HeadlessAICut::rawValue(*step);
    if (hasText(detail))
        record["detail"] = *detail;
    emit(record);
}

void AICutReporter::log(std::string_view level, std::string_view title, std::optional<std::string> detail) {
    JSONValue record = typed("log");
    record["level"] = level;
    record["title"] = title;
    if (hasText(detail))
        record["detail"] = *detail;
    emit(record);
}

void AICutReporter::estimate(const CutEstimate& estimate) {
    JSONValue record = typed("estimate");
    JSONValue seconds = JSONValue::array();
    for (double value : estimate.stepSeconds)
        seconds.push(roundedTo(value, 1));
    record["stepSeconds"] = std::move(seconds);
    emit(record);
}

void AICutReporter::cost(double usd) {
    JSONValue record = typed("cost");
    record["usd"] = roundedTo(usd, 4);
    record["label"] = usd > 0 ? fmt::format("${:.2f}", usd) : std::string("—");
    emit(record);
}

void AICutReporter::team(long long done, long long total) {
    JSONValue record = typed("team");
    record["done"] = done;
    record["total"] = total;
    record["text"] = AgentActivity::team(done, total);
    emit(record);
}

std::optional<std::filesystem::path> AICutReporter::timingsFile() const {
    std::lock_guard guard(m_lock);
    return m_timingsURL;
}

void AICutReporter::setTimingsFile(std::optional<std::filesystem::path> file) {
    std::lock_guard guard(m_lock);
    m_timingsURL = std::move(file);
}

void AICutReporter::recordTiming(HeadlessAICut::Step step, std::string_view state) {
    const auto now = m_clock();
    const std::string key(HeadlessAICut::rawValue(step));
    std::optional<std::filesystem::path> file;
    double elapsed = 0;
    {
        std::lock_guard guard(m_lock);
        if (state == "start") {
            m_stepStarted[key] = now;
            return;
        }
        auto found = m_stepStarted.find(key);
        if (found == m_stepStarted.end())
            return;
        elapsed = std::chrono::duration<double>(now - found->second).count();
        m_stepStarted.erase(found);
        file = m_timingsURL;
    }
    if (!file)
        return;
    JSONValue timings = JSONValue::object();
    if (auto bytes = readFileBytes(*file)) {
        if (auto parsed = parseJSON(*bytes); parsed && parsed->isObject())
            timings = std::move(*parsed);
    }
    timings[key] = roundedTo(elapsed, 1);
    std::error_code ignored;
    std::filesystem::create_directories(file->parent_path(), ignored);
    if (auto text = writeJSON(timings, {.pretty = true}))
        (void)writeFileAtomically(*file, *text);
}

} // namespace rediv
