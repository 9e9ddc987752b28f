#pragma once

#include <optional>

#include "base/json_coding.h"
#include "timeline/speed_curve.h"
#include "timeline/timeline_kinds.h"

namespace rediv {

struct TimelineSegment;

// Held by a clip that was shortened or set aside because it ran past the end
// of the main picture: its timing before the first trim, so it can be given
// back when the picture grows again.
struct PictureTrim {
    double duration = 0; // the whole duration before the first trim
    double speed = 1;
    std::optional<SpeedCurve> speedCurve;
    double timelineStart = 0;
    double sourceStart = 0;
    // The state before the clip was set aside whole; none while only shortened.
    std::optional<SegmentState> parkedFrom;
    // The clip's own audio fade-out; kept only for clips of fitted music.
    std::optional<double> fadeOut;

    // The whole timing of a segment as it is now; the fade is kept only for
    // fitted music.
    static PictureTrim of(const TimelineSegment& segment);
    // Whether the record still describes the segment: same timeline start and
    // source start (a clip moved or re-trimmed at its head no longer matches).
    bool matches(const TimelineSegment& segment) const;

    friend bool operator==(const PictureTrim&, const PictureTrim&) = default;
};

// Strict: the five timing keys are required; a present optional key must
// read (a state name that is no state fails).
template <> struct JSONCoding<PictureTrim> {
    static std::string typeName() { return "PictureTrim"; }
    static Result<PictureTrim> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const PictureTrim& trim);
};

} // namespace rediv
