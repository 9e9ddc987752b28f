// The small zoom edits of one main-track shot that the zoom moves, the look
// edits and the edit-op applier share.

#include <algorithm>
#include <cmath>

#include "base/saturating.h"
#include "picture/scale_keyframes.h"
#include "timeline/timeline_document.h"

namespace rediv {


std::optional<std::string> TimelineDocument::zoomLabel(const TimelineSegment& segment) {
    if (segment.splitPrior)
        return std::nullopt;
    if (std::any_of(segment.keyframes.begin(), segment.keyframes.end(), isScaleKeyframe))
        return "ซูมเข้านุ่ม (ค่อยๆ ซูม)";
    if (std::fabs(segment.scale - 1) > 0.001)
        return "ซูม " + std::to_string(saturatingRound<long long>(segment.scale * 100)) + "%";
    return std::nullopt;
}

TimelineDocument::UndoName TimelineDocument::punchInSmooth(double at, double to, double over) {
    const std::optional<std::size_t> main = primaryIndex();
    if (!main)
        return std::nullopt;
    auto& segments = tracks[*main].segments;
    const auto found = std::find_if(segments.begin(), segments.end(), [&](const TimelineSegment& s) {
        return s.isActive() && s.containsTimelineTime(at);
    });
    if (found == segments.end())
        return std::nullopt;
    TimelineSegment& shot = *found;
    const double start = std::min(std::max(at - shot.timelineStart, 0.0), shot.duration);
    const double end = std::min(start + over, shot.duration);
    // NaN lengths count as too short.
    if (!(end - start > 0.05))
        return std::nullopt;
    const double current = shot.value(KeyframeProperty::scale, start);
    std::erase_if(shot.keyframes, [&](const Keyframe& k) {
        return isScaleKeyframe(k) && k.time > start - 0.001 && k.time < end + 0.001;
    });
    const double target = current < to - 0.01 ? to : 1.0;
    const bool heldBefore = std::any_of(shot.keyframes.begin(), shot.keyframes.end(),
                                        [&](const Keyframe& k) { return isScaleKeyframe(k) && k.time < start; });
    if (start > 0.001 && !heldBefore)
        shot.keyframes.push_back(scaleKeyframe(0, current, KeyframeEasing::linear));
    shot.keyframes.push_back(scaleKeyframe(start, current, KeyframeEasing::easeOut));
    shot.keyframes.push_back(scaleKeyframe(end, target, KeyframeEasing::linear));
    shot.provenance = Provenance::manual;
    return target > current ? "ซูมเข้านุ่ม" : "ซูมออกนุ่ม";
}

TimelineDocument::UndoName TimelineDocument::cutIn(double at, double scale) {
    const std::optional<std::size_t> main = primaryIndex();
    if (!main)
        return std::nullopt;
    // The split happens before the shot is known, so the edit runs on a copy
    // kept only when a shot starts at the cut.
    TimelineDocument changed = *this;
    (void)changed.split(at, std::set<UUID>{changed.tracks[*main].id});
    auto& segments = changed.tracks[*main].segments;
    const auto found = std::find_if(segments.begin(), segments.end(), [&](const TimelineSegment& s) {
        return s.isActive() && std::fabs(s.timelineStart - at) <= 0.002;
    });
    if (found == segments.end())
        return std::nullopt;
    TimelineSegment& shot = *found;
    const double current = shot.value(KeyframeProperty::scale, 0);
    std::erase_if(shot.keyframes, isScaleKeyframe);
    const bool zoomed = current > 1.01;
    shot.scale = zoomed ? 1.0 : scale;
    shot.provenance = Provenance::manual;
    *this = std::move(changed);
    return zoomed ? "ตัดกลับ (cut-back)" : "ตัดซูมเข้า (cut-in)";
}

TimelineDocument::UndoName TimelineDocument::removeZoom(const UUID& segmentID) {
    TimelineSegment* shot = findSegment(segmentID);
    if (shot == nullptr || !zoomLabel(*shot))
        return std::nullopt;
    std::erase_if(shot->keyframes, isScaleKeyframe);
    shot->scale = 1.0;
    shot->provenance = Provenance::manual;
    return "เอาซูมออก";
}

} // namespace rediv
