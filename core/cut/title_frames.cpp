#include "cut/title_frames.h"

#include <condition_variable>
#include <thread>

#include "platform/file_util.h"
#include "cut/ai_cut_reporter.h"
#include "cut/loose_number.h"

namespace rediv {
namespace {

void sleepUnlessStopped(std::chrono::milliseconds span, std::stop_token stop) {
    std::mutex lock;
    std::condition_variable_any wake;
    std::unique_lock guard(lock);
    wake.wait_for(guard, stop, span, [] { return false; });
}

} // namespace

JSONValue TitleFramesRequest::line() const {
    JSONValue record = JSONValue::object();
    record["type"] = "titles.request";
    record["projectDir"] = projectDir;
    record["width"] = width;
    record["height"] = height;
    record["fps"] = roundedTo(fps, 3);
    record["duration"] = roundedTo(duration, 3);
    record["count"] = count;
    record["timeoutS"] = timeoutSeconds;
    JSONValue features = JSONValue::array();
    for (std::string_view feature : accepts)
        features.push(feature);
    record["accepts"] = std::move(features);
    return record;
}

TitleFramesMailbox::TitleFramesMailbox(Clock clock, Sleep sleep)
    : m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      m_sleep(sleep ? std::move(sleep) : Sleep(sleepUnlessStopped)) {}

void TitleFramesMailbox::clear() {
    std::lock_guard guard(m_lock);
    m_answer.reset();
}

void TitleFramesMailbox::deliver(TitleFramesAnswer answer) {
    std::lock_guard guard(m_lock);
    m_answer = std::move(answer);
}

std::optional<TitleFramesAnswer> TitleFramesMailbox::wait(double seconds, std::stop_token stop) {
    const auto deadline = m_clock() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                          std::chrono::duration<double>(std::max(seconds, 0.0)));
    for (;;) {
        if (m_clock() >= deadline || stop.stop_requested())
            return std::nullopt;
        {
            std::lock_guard guard(m_lock);
            if (m_answer)
                return m_answer;
        }
        m_sleep(std::chrono::milliseconds(200), stop);
    }
}

std::optional<TitleFramesAnswer> TitleFramesMailbox::parse(std::string_view line) {
    if (!line.starts_with('{'))
        return std::nullopt;
    Result<JSONValue> parsed = parseJSON(line);
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    const JSONValue* type = parsed->find("type");
    if (!type || !type->isString() || type->asString() != "titles")
        return std::nullopt;
    TitleFramesAnswer answer;
    answer.list = nonEmptyText(*parsed, "list");
    answer.groups = nonEmptyText(*parsed, "groups");
    const JSONValue* paints = parsed->find("appPaints");
    answer.appPaints = paints && paints->isBool() && paints->asBool();
    return answer;
}

Result<HeadlessAICut::FinalTitles> HeadlessAICut::FinalTitles::from(const std::optional<TitleFramesAnswer>& answer) {
    FinalTitles titles;
    if (!answer)
        return titles;
    if (answer->groups) {
        auto layers = FFmpegExport::titleGroups(*answer->groups);
        if (!layers)
            return layers.error();
        titles.layers = std::move(*layers);
    }
    if (answer->list && pathExists(*answer->list))
        titles.list = answer->list;
    titles.appPaints = answer->appPaints;
    return titles;
}

} // namespace rediv
