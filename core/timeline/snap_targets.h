#pragma once

#include <optional>
#include <set>
#include <vector>

#include "base/uuid.h"

namespace rediv {

struct TimelineDocument;

// One time a dragged edge may snap to.
struct SnapTarget {
    enum class Kind { origin, segmentStart, segmentEnd, overlayStart, overlayEnd, effectStart, effectEnd, marker, playhead };

    double time = 0;
    Kind kind = Kind::origin;
    std::optional<UUID> trackID; // absent for the origin, markers and items without a row

    // End kinds; a marker's end is never a tail.
    bool isTail() const { return kind == Kind::segmentEnd || kind == Kind::overlayEnd || kind == Kind::effectEnd; }

    friend bool operator==(const SnapTarget&, const SnapTarget&) = default;
};

// The candidates in document order (origin, tracks, overlay items, effects,
// markers), unsorted and with duplicates; the edges of the excluded items are
// left out. Hidden tracks and items on them contribute nothing.
std::vector<SnapTarget> snapPoints(const TimelineDocument& document, const std::set<UUID>& excluding);
std::vector<double> snapTargets(const TimelineDocument& document, const std::set<UUID>& excluding);

} // namespace rediv
