#pragma once

#include <vector>

#include "timeline/timeline_track.h"

namespace rediv {

namespace ColorOnlyChange {
// Whether two versions of the tracks differ, and only in segment colours.
bool between(const std::vector<TimelineTrack>& before, const std::vector<TimelineTrack>& after);
} // namespace ColorOnlyChange

} // namespace rediv
