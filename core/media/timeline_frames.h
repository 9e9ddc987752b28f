#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "media/face_detecting.h"
#include "media/image_header.h"
#include "timeline/timeline_segment.h"

namespace rediv {

// The frames of a timeline as still pictures for a detector that reads
// picture files: one ffmpeg still (360 wide, JPEG) per time, mapped back onto
// the canvas.
namespace TimelineFrames {

// The segment whose picture is seen at a time, and the time in its source.
struct Shot {
    TimelineSegment segment;
    double source = 0;
};

// Finds the zones of one picture file, or nothing; called from the probe's thread.
using Detect = std::function<std::optional<Zones>(const std::filesystem::path& picture, std::stop_token stop)>;

// One frame after another: a time below 0 or not before the document's end,
// a time without a shot, a failed still or an unanswered picture leaves no
// entry. The stills live in a working folder "mv-faces-…" that is removed on
// every path; a stop request ends the loop with what was found.
TimedZones zones(const TimelineDocument& document, const std::vector<double>& times, const SourceProxies& proxies,
                 const Detect& detect, std::stop_token stop = {});

// Visible overlay tracks first, the last track first, passing over ignored
// segments and still pictures; then the main track, stills included.
std::optional<Shot> shot(double time, const TimelineDocument& document);

// A rectangle of a frame shown on the canvas: the frame covers the canvas,
// grown by `scale` (at least 0.01) and centred, and the result is clipped to
// the unit square; nothing when a size is not positive or nothing is left.
std::optional<OverlayPlacement::Rect> toCanvas(const OverlayPlacement::Rect& rect, PixelSize frame, PixelSize canvas,
                                               double scale = 1);

} // namespace TimelineFrames

} // namespace rediv
