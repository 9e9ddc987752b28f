#pragma once

#include <vector>

#include "base/time_range.h"

namespace rediv {

struct TimelineDocument;

// How often the picture of a timeline changes: the moments something new
// comes on screen, the stretches where nothing does, and changes per ten
// seconds. Pure functions of the document.
namespace VisualRhythm {

// The longest stretch without a picture change the checks accept, seconds.
inline constexpr double maxStill = 6.0;

// Main-track shot starts and keyframe times, the edges of visible overlay
// clips, starts of placed items other than captions and of placed effects;
// only times within 0 … the document's duration, ascending, repeats kept.
std::vector<double> changes(const TimelineDocument& document);
// The gaps between neighbouring changes (0 and the end included) longer than
// `limit`, except a gap that begins in the last second.
std::vector<TimeRange> stills(const TimelineDocument& document, double limit);
// Distinct changes (times rounded to tenths) per ten seconds; 0 for an empty timeline.
double perTenSeconds(const TimelineDocument& document);

} // namespace VisualRhythm
} // namespace rediv
