#include <algorithm>

#include "timeline/timeline_document.h"

namespace rediv {

namespace {

// "ความเร็วแบบ" + the ramp's name when the points are exactly a named ramp's table.
std::string curveUndoName(const SpeedCurve& curve) {
    const bool named = curve.preset != SpeedCurvePreset::custom;
    if (named && curve.points == SpeedCurvePresets::points(curve.preset))
        return "ความเร็วแบบ" + std::string(SpeedCurvePresets::thaiName(curve.preset));
    return "ปรับเส้นโค้งความเร็ว";
}

} // namespace

TimelineDocument::UndoName TimelineDocument::setSpeedCurve(const UUID& segmentID,
                                                           const std::optional<SpeedCurve>& curve) {
    TimelineSegment* found = findSegment(segmentID);
    if (found == nullptr)
        return std::nullopt;
    TimelineSegment& shot = *found;
    if (curve == shot.speedCurve)
        return std::nullopt;
    if (curve) {
        shot.applySpeedCurve(curve);
    } else {
        // The shot keeps the footage it played, now at normal speed.
        const SegmentTimeMap oldMap = shot.timeMap();
        const double consumed = shot.sourceConsumed();
        shot.speedCurve.reset();
        shot.speed = 1;
        shot.duration = std::max(consumed, 0.1);
        shot.retime(oldMap);
    }
    shot.provenance = Provenance::manual;
    relayout();
    return curve ? curveUndoName(*curve) : "ล้างเส้นโค้งความเร็ว";
}

} // namespace rediv
