#include "media/ffmpeg_lines.h"

#include <cmath>

#include "base/decimal_text.h"

namespace rediv::FFmpegLines {

std::optional<double> outTimeMicros(std::string_view line) {
    constexpr std::string_view key = "out_time_us=";
    if (!line.starts_with(key))
        return std::nullopt;
    line.remove_prefix(key.size());
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.remove_suffix(1);
    return plainDecimal(line);
}

double rounded(double value, int places) {
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

} // namespace rediv::FFmpegLines
