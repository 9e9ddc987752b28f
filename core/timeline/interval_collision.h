#pragma once

#include <vector>

#include "base/time_range.h"

namespace rediv {

// Interval arithmetic of free rows and layer rows. Every test lets two spans
// share up to `tolerance` seconds at either end, so touching spans never collide.
namespace IntervalCollision {

inline constexpr double tolerance = 0.001;

// Where a dragged item stops: the start it takes, whether it broke through its
// neighbours, and whether it was held back from the wanted start.
struct Result {
    double start = 0;
    bool breaksThrough = false;
    bool stuck = false;

    friend bool operator==(const Result&, const Result&) = default;
};

bool overlaps(const TimeRange& a, const TimeRange& b);
// A start below -tolerance never fits.
bool fits(double start, double duration, const std::vector<TimeRange>& occupied);
// The ranges of allowed starts in time order; never empty, the last one runs to
// the largest finite double.
std::vector<TimeRange> validStarts(double duration, const std::vector<TimeRange>& occupied);
// The allowed start nearest `wanted` (negative counts as 0); the earlier range
// wins a tie.
double nearestFit(double wanted, double duration, const std::vector<TimeRange>& occupied);
// Stops at the free start nearest the wanted one within the swept interval;
// breaks through once the wanted start is `breakThrough` seconds or more past it.
Result resolve(double original, double proposed, double duration, const std::vector<TimeRange>& occupied,
               double breakThrough);

} // namespace IntervalCollision
} // namespace rediv
