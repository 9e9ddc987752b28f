#include "editing/shot_target.h"

#include <cmath>

#include "timeline/timeline_document.h"

namespace rediv::EditOpApplier {

namespace {

bool nameable(const TimelineSegment& s) { return s.isActive() && !s.isGapClip(); }

} // namespace

std::optional<ShotTarget> speedTarget(const EditCommandBrief::Op& op, const TimelineDocument& document) {
    const std::optional<std::size_t> main = document.primaryIndex();
    if (!main)
        return std::nullopt;
    const std::vector<TimelineSegment>& segments = document.tracks[*main].segments;
    auto target = [&segments](std::size_t i) { return ShotTarget{static_cast<std::int64_t>(i) + 1, segments[i]}; };
    if (op.shot) {
        const std::int64_t n = *op.shot;
        if (n < 1 || static_cast<std::uint64_t>(n) > segments.size() ||
            !nameable(segments[static_cast<std::size_t>(n - 1)]))
            return std::nullopt;
        return target(static_cast<std::size_t>(n - 1));
    }
    if (op.cut_ms) {
        const double cut = *op.cut_ms / 1000;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (nameable(segments[i]) && std::fabs(segments[i].timelineStart - cut) < 0.08)
                return target(i);
        }
    }
    const std::optional<double> ms = op.at_ms ? op.at_ms : op.cut_ms;
    if (!ms)
        return std::nullopt;
    const double t = *ms / 1000;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (nameable(segments[i]) && segments[i].containsTimelineTime(t))
            return target(i);
    }
    return std::nullopt;
}

} // namespace rediv::EditOpApplier
