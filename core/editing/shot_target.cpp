#include "editing/shot_target.h"

#include <cmath>

#include "timeline/timeline_document.h"

namespace rediv::EditOpApplier {

std::optional<ShotTarget> speedTarget(const EditCommandBrief::Op& op, const TimelineDocument& document) {
    const std::optional<std::size_t> main = document.primaryIndex();
    if (!main)
        return std::nullopt;
    const std::vector<TimelineSegment>& segments = document.tracks[*main].segments;
    auto target = [&segments](std::size_t i) { return ShotTarget{static_cast<std::int64_t>(i) + 1, segments[i]}; };
    if (op.shot) {
        const std::int64_t n = *op.shot;
        if (n < 1 || static_cast<std::uint64_t>(n) > segments.size() ||
            !isNameableShot(segments[static_cast<std::size_t>(n - 1)]))
            return std::nullopt;
        return target(static_cast<std::size_t>(n - 1));
    }
    if (op.cut_ms) {
        const double cut = *op.cut_ms / 1000;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (isNameableShot(segments[i]) && std::fabs(segments[i].timelineStart - cut) < 0.08)
                return target(i);
        }
    }
    const std::optional<double> ms = op.at_ms ? op.at_ms : op.cut_ms;
    if (!ms)
        return std::nullopt;
    const double t = *ms / 1000;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (isNameableShot(segments[i]) && segments[i].containsTimelineTime(t))
            return target(i);
    }
    return std::nullopt;
}

bool isNameableShot(const TimelineSegment& segment) { return segment.isActive() && !segment.isGapClip(); }

std::vector<std::int64_t> unnameableShots(const std::vector<std::int64_t>& shots, const TimelineDocument& document) {
    const std::optional<std::size_t> main = document.primaryIndex();
    if (!main)
        return shots;
    const std::vector<TimelineSegment>& segments = document.tracks[*main].segments;
    std::vector<std::int64_t> bad;
    for (std::int64_t n : shots) {
        if (n < 1 || static_cast<std::uint64_t>(n) > segments.size() ||
            !isNameableShot(segments[static_cast<std::size_t>(n - 1)]))
            bad.push_back(n);
    }
    return bad;
}

std::optional<std::int64_t> mainShotNumber(const TimelineDocument& document, const UUID& segmentID) {
    const std::optional<std::size_t> main = document.primaryIndex();
    const std::optional<SegmentLocation> at = document.segment(segmentID);
    if (!main || !at || at->trackIndex != *main)
        return std::nullopt;
    return static_cast<std::int64_t>(at->segmentIndex) + 1;
}

SourcePiece pieceOf(const TimelineSegment& segment) {
    return {segment.sourceURL, segment.sourceStart, segment.sourceEnd(), segment.id};
}

} // namespace rediv::EditOpApplier
