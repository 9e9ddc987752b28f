// The zoom moves on one main-track shot.

#include <cmath>

#include "base/saturating.h"
#include "picture/shot_zoom.h"
#include "timeline/timeline_document.h"

namespace rediv {

// FIXME: the zoom moves themselves come with the picture moves; until then
// every move is refused as if no shot were found, and nothing changes.
ShotZoom::Outcome TimelineDocument::applyShotZoom(ShotZoom::Move, ShotZoom::Strength, const UUID&, double) {
    return ShotZoom::Outcome::refused(std::string(ShotZoom::noShot));
}

std::optional<std::string> TimelineDocument::zoomLabel(const TimelineSegment& segment) {
    if (segment.splitPrior)
        return std::nullopt;
    for (const Keyframe& key : segment.keyframes) {
        if (key.property == KeyframeProperty::scale)
            return "ซูมเข้านุ่ม (ค่อยๆ ซูม)";
    }
    if (std::abs(segment.scale - 1) > 0.001)
        return "ซูม " + std::to_string(saturatingRound<std::int64_t>(segment.scale * 100)) + "%";
    return std::nullopt;
}

} // namespace rediv
