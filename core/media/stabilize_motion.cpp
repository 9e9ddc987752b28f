#include "media/stabilize_motion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/decimal_text.h"
#include "base/saturating.h"
#include "media/ffmpeg_lines.h"

namespace rediv {

namespace {

std::optional<long long> integer(std::string_view token) {
    bool negative = false;
    if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
        negative = token.front() == '-';
        token.remove_prefix(1);
    }
    if (token.empty() || !std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long long value = 0;
    auto [stop, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc())
        return std::nullopt;
    return negative ? -value : value;
}

// The length of a line break starting at `at`, 0 when none starts there: LF,
// CR (CRLF counts as one), VT, FF, NEL, LS and PS.
std::size_t lineBreak(std::string_view text, std::size_t at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == '\r')
        return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    if (c == '\n' || c == '\v' || c == '\f')
        return 1;
    if (c == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x85)
        return 2;
    if (c == 0xE2 && at + 2 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x80) {
        const unsigned char third = static_cast<unsigned char>(text[at + 2]);
        if (third == 0xA8 || third == 0xA9)
            return 3;
    }
    return 0;
}

// The first two blank-separated tokens after an "(LM ".
std::pair<std::string_view, std::string_view> firstTwo(std::string_view rest) {
    std::string_view tokens[2];
    int found = 0;
    std::size_t at = 0;
    while (found < 2 && at < rest.size()) {
        if (rest[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(rest.find(' ', at), rest.size());
        tokens[found++] = rest.substr(at, end - at);
        at = end;
    }
    return {tokens[0], tokens[1]};
}

StabilizePath::Shift frameShift(std::string_view line, long width, long height, double scaleX, double scaleY) {
    std::vector<long long> xs;
    std::vector<long long> ys;
    constexpr std::string_view marker = "(LM ";
    std::size_t at = line.find(marker);
    while (at != std::string_view::npos) {
        const std::string_view rest = line.substr(at + marker.size());
        const std::size_t next = rest.find(marker);
        // Only this entry's own text counts, so one pass over the line suffices.
        const auto [first, second] = firstTwo(rest.substr(0, next));
        const std::optional<long long> x = integer(first);
        const std::optional<long long> y = integer(second);
        if (x && y) {
            xs.push_back(*x);
            ys.push_back(*y);
        }
        at = next == std::string_view::npos ? next : at + marker.size() + next;
    }
    if (xs.empty())
        return {};
    const double mx = StabilizeFFmpeg::median(std::move(xs));
    const double my = StabilizeFFmpeg::median(std::move(ys));
    if (std::abs(mx) * 4 > static_cast<double>(width) || std::abs(my) * 4 > static_cast<double>(height))
        return {};
    return {mx * scaleX, my * scaleY};
}

std::string commandLine(double time, double x, double y) {
    char line[128];
    std::snprintf(line, sizeof line, "%.4f crop x %.2f, crop y %.2f;\n", time, x, y);
    return line;
}

double within(double value, double limit) { return std::isnan(value) ? 0 : std::clamp(value, 0.0, limit); }

} // namespace

namespace StabilizeFFmpeg {

std::optional<double> frameTime(std::string_view showinfo) {
    if (showinfo.find("Parsed_showinfo") == std::string_view::npos)
        return std::nullopt;
    constexpr std::string_view key = "pts_time:";
    const std::size_t at = showinfo.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view token = showinfo.substr(at + key.size());
    const std::size_t blank = token.find_first_of(" \t\r\n\v\f");
    token = token.substr(0, blank);
    return plainDecimal(token);
}

std::vector<StabilizePath::Shift> motions(std::string_view trf, long analysedWidth, long analysedHeight,
                                          double scaleX, double scaleY) {
    std::vector<StabilizePath::Shift> shifts;
    std::size_t start = 0;
    while (start < trf.size()) {
        std::size_t end = start;
        std::size_t breakLength = 0;
        while (end < trf.size() && (breakLength = lineBreak(trf, end)) == 0)
            ++end;
        const std::string_view line = trf.substr(start, end - start);
        if (line.starts_with("Frame"))
            shifts.push_back(frameShift(line, analysedWidth, analysedHeight, scaleX, scaleY));
        start = end + breakLength;
    }
    return shifts;
}

double median(std::vector<long long> values) {
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<long>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return static_cast<double>(*middle);
}

Window window(long width, long height, double zoom) {
    const auto even = [](double v) {
        const double halves = std::floor(v / 2);
        return std::max(2L, 2 * saturatingCast<long>(std::isnan(halves) ? 0 : halves));
    };
    return {even(static_cast<double>(width) / zoom), even(static_cast<double>(height) / zoom)};
}

std::string commands(const std::vector<StabilizePath::Shift>& corrections, const std::vector<double>& times,
                     long width, long height, Window window) {
    const double maxX = static_cast<double>(width - window.w);
    const double maxY = static_cast<double>(height - window.h);
    const std::size_t count = std::min(corrections.size(), times.size());
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const double time = i == 0 ? 0 : (times[i - 1] + times[i]) * 0.5;
        text += commandLine(time, within(corrections[i].x + maxX * 0.5, std::max(maxX, 0.0)),
                            within(corrections[i].y + maxY * 0.5, std::max(maxY, 0.0)));
    }
    return text;
}

} // namespace StabilizeFFmpeg

void TimeList::append(double time) {
    std::lock_guard guard(m_lock);
    m_times.push_back(time);
}

std::vector<double> TimeList::all() const {
    std::lock_guard guard(m_lock);
    return m_times;
}

} // namespace rediv
