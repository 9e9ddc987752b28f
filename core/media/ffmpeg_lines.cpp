#include "media/ffmpeg_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace rediv::FFmpegLines {

std::optional<double> plainNumber(std::string_view text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        }))
        return std::nullopt;
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-' || text.front() == '+')
            return std::nullopt;
    }
    double value = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> outTimeMicros(std::string_view line) {
    constexpr std::string_view key = "out_time_us=";
    if (!line.starts_with(key))
        return std::nullopt;
    line.remove_prefix(key.size());
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.remove_suffix(1);
    return plainNumber(line);
}

double rounded(double value, int places) {
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

} // namespace rediv::FFmpegLines
