#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "timeline/keyframe.h"

namespace rediv {
struct TimelineSegment;
}

namespace rediv::FFmpegExport {

struct Keyframed {
    double value = 0;                // the still value, or the first keyframe's
    std::optional<std::string> animated; // an expression of `variable`, absent when nothing changes
};

// One property's keyframes as a value or an FFmpeg expression of the time
// variable; t0 is the stream time of the segment's clip time 0. The
// expression is a balanced split over the key times, so its depth grows with
// the logarithm of the number of keys.
Keyframed keyframed(const TimelineSegment& segment, KeyframeProperty property, double t0, std::string_view variable);

} // namespace rediv::FFmpegExport
