#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json_value.h"
#include "base/result.h"
#include "cut/title_groups.h"

namespace rediv {

// The core's question to the app for drawn title frames.
struct TitleFramesRequest {
    static constexpr int timeoutSeconds = 900;
    static constexpr std::string_view accepts[] = {"title_groups", "app_paints"};

    std::string projectDir;
    long long width = 0;
    long long height = 0;
    double fps = 0;
    double duration = 0;
    long long count = 0;

    // The "titles.request" record for the reporter.
    JSONValue line() const;
    friend bool operator==(const TitleFramesRequest&, const TitleFramesRequest&) = default;
};

// The app's answer, one "titles" line on standard input.
struct TitleFramesAnswer {
    std::optional<std::string> list;
    std::optional<std::string> groups;
    bool appPaints = false;

    bool isEmpty() const { return !list && !groups; }
    friend bool operator==(const TitleFramesAnswer&, const TitleFramesAnswer&) = default;
};

// Carries the one answer from the thread that reads standard input to the
// run that waits for it. The clock and the sleep are injectable for tests.
class TitleFramesMailbox {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Sleep = std::function<void(std::chrono::milliseconds, std::stop_token)>;

    explicit TitleFramesMailbox(Clock clock = {}, Sleep sleep = {});

    void clear();
    // Replaces the stored answer; it stays until the next `clear`.
    void deliver(TitleFramesAnswer answer);
    // The stored answer as soon as there is one (polled every 200 ms); none
    // when the time is up or `stop` is requested. Leaves the answer stored.
    std::optional<TitleFramesAnswer> wait(double seconds, std::stop_token stop = {});

    // One line: an object beginning with "{" whose `type` is "titles".
    static std::optional<TitleFramesAnswer> parse(std::string_view line);

private:
    std::mutex m_lock;
    std::optional<TitleFramesAnswer> m_answer;
    Clock m_clock;
    Sleep m_sleep;
};

namespace HeadlessAICut {
// The titles the export uses.
struct FinalTitles {
    std::optional<std::string> list; // only when the file exists
    std::vector<FFmpegExport::TitleLayer> layers;
    bool appPaints = false;

    bool drawn() const { return list.has_value() || !layers.empty(); }
    // A bad groups file fails with its message.
    static Result<FinalTitles> from(const std::optional<TitleFramesAnswer>& answer);
    friend bool operator==(const FinalTitles&, const FinalTitles&) = default;
};
} // namespace HeadlessAICut

} // namespace rediv
