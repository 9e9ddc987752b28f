#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/time_range.h"
#include "timeline/color_frame.h"

namespace rediv {

// A few small decoded frames of a stretch of a media file, for automatic
// colour and colour match: ffprobe reads the size and rotation, then ffmpeg
// decodes one raw RGBA frame at a time into "mv-frame-<UUID>.rgba" in the
// temporary folder, removed after each frame. Every failure shows as fewer
// frames or none; nothing is logged. Blocking; once `stop` is requested no
// further child starts and the running one is stopped.
namespace ColorSampler {

inline constexpr double probeTimeout = 20;
inline constexpr double decodeTimeout = 30;

// The frames of `source` (a file URL or an absolute path; anything else gives
// none) at times spread over `range`, each at most `maxSide` on its longer side.
std::vector<ColorFrame> frames(std::string_view source, TimeRange range, std::int64_t count = 5,
                               std::int64_t maxSide = 128, std::stop_token stop = {});
// The same with ffmpeg and ffprobe found on the search path.
std::vector<ColorFrame> framesWithFFmpeg(std::string_view source, TimeRange range, std::int64_t count,
                                         std::int64_t maxSide, std::stop_token stop = {});
// The programs to run and how long each may take, in seconds.
struct Tools {
    std::string ffmpeg;
    std::string ffprobe;
    double probeTimeout = ColorSampler::probeTimeout;
    double decodeTimeout = ColorSampler::decodeTimeout;
};
// The same with the programs given.
std::vector<ColorFrame> framesWithFFmpeg(const Tools& tools, std::string_view source, TimeRange range,
                                         std::int64_t count, std::int64_t maxSide, std::stop_token stop = {});

// Width and height from ffprobe's integers (comma- or line-separated), swapped
// for a rotation of ±90 or ±270; none unless both are at least 1.
std::optional<std::pair<std::int64_t, std::int64_t>> probedSize(std::string_view printed);
// Scaled so the longer side is at most maxSide (never enlarged), each side at least 2.
std::pair<std::int64_t, std::int64_t> outputSize(std::int64_t width, std::int64_t height, std::int64_t maxSide);
// 10 %, 30 % … 90 % of the range for five frames; the middle for one.
std::vector<double> frameTimes(TimeRange range, std::int64_t count);

} // namespace ColorSampler

} // namespace rediv
