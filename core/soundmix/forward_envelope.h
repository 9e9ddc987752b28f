#pragma once

#include <vector>

#include "base/time_range.h"
#include "timeline/sound_records.h"

namespace rediv {

// The gain curve of a forward-music lane: 1 where nobody speaks, the dip gain
// inside speech phrases, with raised-cosine ramps in decibels between.
struct ForwardEnvelope {
    static constexpr double rampStep = 0.015;

    struct Edges {
        double down = 0; // starts to fall
        double low = 0;  // reached the dip
        double up = 0;   // starts to rise
        double back = 0; // back at full level
        friend bool operator==(const Edges&, const Edges&) = default;
    };

    std::vector<TimeRange> phrases; // bridged, sorted, not overlapping
    double dipGain = 1;
    DuckShape shape;

    ForwardEnvelope() = default;
    ForwardEnvelope(const std::vector<TimeRange>& spoken, const ForwardDuck& settings);

    // Ranges whose pause is shorter than `bridge` become one phrase; empty ranges are dropped.
    static std::vector<TimeRange> phrasesOf(std::vector<TimeRange> ranges, double bridge);
    Edges edges(const TimeRange& phrase) const;
    // The factor at a timeline time, between the dip gain and 1.
    double factor(double t) const;
    // The sample times of every ramp within 0…end, in phrase order (not
    // sorted across phrases, repeats possible).
    std::vector<double> times(double end) const;

    friend bool operator==(const ForwardEnvelope&, const ForwardEnvelope&) = default;
};

} // namespace rediv
