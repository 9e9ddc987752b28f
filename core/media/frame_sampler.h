#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "media/face_detecting.h"
#include "timeline/color_frame.h"

namespace rediv {

struct RenderSize;

// Small raw frames of a timeline for a finder that looks at pictures in
// memory: the frame on screen at each time is grabbed with ffmpeg as RGBA and
// all frames go to one look call.
namespace FrameSampler {

// The source on screen at a time and the time inside it.
struct Picture {
    std::string url;
    double time = 0;

    friend bool operator==(const Picture&, const Picture&) = default;
};

// One zone list per frame in frame order, or nothing.
using Look = std::function<std::optional<std::vector<Zones>>(const std::vector<ColorFrame>& frames,
                                                             std::stop_token stop)>;

inline constexpr std::int64_t sampleWidth = 360;

// The frame at `at` seconds, scaled to cover width × height and cropped to
// it, as exactly width × height × 4 bytes; nothing when ffmpeg fails or gives
// another amount. The raw file ("mv-place-…") never outlives the call.
std::optional<ColorFrame> grab(const std::string& ffmpeg, const std::filesystem::path& file, double at,
                               std::int64_t width, std::int64_t height, std::stop_token stop = {});

// Visible overlay tracks in track order (a still picture there gives way),
// then the first main track when it is visible, stills included.
std::optional<Picture> pictureAt(const TimelineDocument& document, double time);

// The sample height for a render size at the sample width: even, at least 2.
std::int64_t sampleHeight(const RenderSize& renderSize);

// Grabs the frames of the times one after another, hands them to `look` in
// one call and pairs its answers with the times in order.
TimedZones zones(const TimelineDocument& document, const std::vector<double>& times, const SourceProxies& proxies,
                 const Look& look, std::stop_token stop = {});
// The same with the look of the system: the vision engine when it can work,
// else the system's face analysis while it is there and not broken, else the
// empty map without starting ffmpeg.
TimedZones zones(const TimelineDocument& document, const std::vector<double>& times, const SourceProxies& proxies,
                 std::stop_token stop = {});
// `zones` with the system's look on a copy of the document and proxies.
ZoneProbe probe(const TimelineDocument& document, const SourceProxies& proxies = {});

} // namespace FrameSampler

} // namespace rediv
