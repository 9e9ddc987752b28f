#pragma once

#include <vector>

#include "timeline/timeline_document.h"

namespace rediv {

// Fast montage bursts of the main track: runs of very short shots, at most
// half of which speak.
namespace MontageSound {

inline constexpr double burstMaxShot = 0.7;
inline constexpr std::size_t burstMinShots = 4;

// Whether a known speech span of the shot's file lies inside the shot, both
// ends trimmed by 0.05 s; a file without spans never speaks.
bool speaks(const TimelineSegment& shot, const TimelineDocument& document);
// The bursts of the main track's playing shots, each in track order.
std::vector<std::vector<TimelineSegment>> bursts(const TimelineDocument& document);

} // namespace MontageSound

} // namespace rediv
