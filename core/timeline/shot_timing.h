#pragma once

#include <optional>
#include <vector>

#include "timeline/segment_time_map.h"
#include "timeline/speed_curve.h"

namespace rediv {

// The timing fields of one shot and the conversions between its clip time
// (seconds from its start on the timeline) and its source time (seconds in
// the media file). A segment hands its fields in; every path that relates a
// moment of a shot to its footage goes through here, ramped or not.
struct ShotTiming {
    double sourceStart = 0;
    double duration = 0;
    double speed = 1;
    std::optional<SpeedCurve> speedCurve;

    // The segment fields that follow the footage when a shot's timing changes.
    struct Followers {
        std::vector<double> keyframeTimes;
        double audioFadeIn = 0;
        double audioFadeOut = 0;
        double transitionOutSeconds = 0;
    };

    SegmentTimeMap timeMap() const;
    // Source seconds the shot plays: the map's source length for a ramp,
    // otherwise duration x max(speed, 0.01).
    double sourceConsumed() const;

    double sourceTime(double clipTime) const;
    double clipTime(double sourceTime) const;
    double startSpeed() const;
    double endSpeed() const;
    double averageSpeed() const;
    // Stretches (clip seconds) where the shot's own sound is to be muted.
    std::vector<SegmentTimeMap::Range> fastMuteRanges() const;

    // The part from clip time `from` to `to`: it starts at the source time
    // played at `from`, and a ramp keeps its points with the window narrowed
    // so the part plays exactly as it did inside the whole.
    ShotTiming retimedPart(double from, double to) const;
    // Sets or clears the ramp. Setting keeps the footage and changes the
    // length to what the ramp needs (at least 0.1 s); clearing keeps duration
    // and speed. The followers move so each stays on its source moment.
    void applySpeedCurve(const std::optional<SpeedCurve>& curve, Followers& followers);
    // Moves the followers from `oldMap` to this timing (see `applySpeedCurve`).
    void retime(const SegmentTimeMap& oldMap, Followers& followers) const;

private:
    // Source seconds per unit of the curve's window position.
    double perUnit() const;
};

} // namespace rediv
