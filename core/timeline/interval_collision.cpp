#include "timeline/interval_collision.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace rediv::IntervalCollision {

bool overlaps(const TimeRange& a, const TimeRange& b) {
    return b.lower < a.upper - tolerance && a.lower < b.upper - tolerance;
}

bool fits(double start, double duration, const std::vector<TimeRange>& occupied) {
    if (start < -tolerance)
        return false;
    const double end = start + duration;
    return std::none_of(occupied.begin(), occupied.end(), [&](const TimeRange& span) {
        return span.lower < end - tolerance && start < span.upper - tolerance;
    });
}

std::vector<TimeRange> validStarts(double duration, const std::vector<TimeRange>& occupied) {
    std::vector<TimeRange> spans = occupied;
    std::stable_sort(spans.begin(), spans.end(),
                     [](const TimeRange& a, const TimeRange& b) { return a.lower < b.lower; });
    std::vector<TimeRange> result;
    double cursor = 0;
    for (const TimeRange& span : spans) {
        const double gapEnd = span.lower - duration;
        if (gapEnd >= cursor - tolerance)
            result.push_back({cursor, std::max(cursor, gapEnd)});
        cursor = std::max(cursor, span.upper);
    }
    result.push_back({cursor, std::numeric_limits<double>::max()});
    return result;
}

double nearestFit(double wanted, double duration, const std::vector<TimeRange>& occupied) {
    double result = std::max(wanted, 0.0);
    double best = std::numeric_limits<double>::infinity();
    for (const TimeRange& range : validStarts(duration, occupied)) {
        const double clamped = std::min(range.upper, std::max(range.lower, wanted));
        const double distance = std::abs(clamped - wanted);
        if (distance < best) {
            result = clamped;
            best = distance;
        }
    }
    return result;
}

Result resolve(double original, double proposed, double duration, const std::vector<TimeRange>& occupied,
               double breakThrough) {
    const double wanted = std::max(proposed, 0.0);
    if (fits(wanted, duration, occupied))
        return {wanted, false, false};

    const double from = std::max(original, 0.0);
    const double low = std::min(wanted, from);
    const double high = std::max(wanted, from);
    const bool movingRight = wanted >= from;
    std::optional<double> best;
    for (const TimeRange& range : validStarts(duration, occupied)) {
        const double a = std::max(range.lower, low);
        const double c = std::min(range.upper, high);
        if (c + tolerance < a)
            continue;
        if (movingRight)
            best = best ? std::max(*best, c) : c;
        else
            best = best ? std::min(*best, a) : a;
    }
    if (!best)
        return {wanted, true, false};
    const double distance = std::abs(wanted - *best);
    if (breakThrough > distance)
        return {*best, false, distance > tolerance};
    return {wanted, true, false};
}

} // namespace rediv::IntervalCollision
