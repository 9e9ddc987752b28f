#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rediv {

// What the media jobs read of ffmpeg's and ffprobe's output lines.
namespace FFmpegLines {

// The microseconds of an "out_time_us=" progress line; nothing for other
// lines and for a value that is not a plain finite number (N/A).
std::optional<double> outTimeMicros(std::string_view line);
// Rounded to `places` decimals, halves away from zero.
double rounded(double value, int places);

} // namespace FFmpegLines

} // namespace rediv
