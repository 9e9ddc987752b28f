#include "looks/inset_placement.h"

#include <algorithm>
#include <cmath>

#include "timeline/timeline_document.h"

namespace rediv {

double InsetPlacement::insetLimit(double scale) { return std::abs(1 - scale) * 0.5; }

double InsetPlacement::insetOffset(double offset, double scale, double canvasLength) {
    if (!std::isfinite(offset))
        return 0;
    const double fraction = canvasLength > 0 && std::abs(offset) > 1.5 ? offset / canvasLength : offset;
    const double limit = insetLimit(scale);
    return std::clamp(fraction, -limit, limit);
}

bool InsetPlacement::isEntirelyOffCanvas(const TimelineSegment& segment) {
    const double edge = 0.5 + 0.5 * segment.scale;
    return std::abs(segment.offsetX) >= edge || std::abs(segment.offsetY) >= edge;
}

namespace {

bool parked(double offset) { return std::abs(std::abs(offset) - 1.5) < 0.001; }

bool keysPosition(const TimelineSegment& segment) {
    return std::any_of(segment.keyframes.begin(), segment.keyframes.end(), [](const Keyframe& key) {
        return key.property == KeyframeProperty::offsetX || key.property == KeyframeProperty::offsetY;
    });
}

} // namespace

std::size_t InsetPlacement::pullInsetsOntoCanvas(TimelineDocument& doc) {
    std::size_t moved = 0;
    for (TimelineTrack& track : doc.tracks) {
        if (track.kind != TrackKind::overlayVideo)
            continue;
        for (TimelineSegment& segment : track.segments) {
            if (segment.provenance != Provenance::ai || !isEntirelyOffCanvas(segment))
                continue;
            if (!parked(segment.offsetX) && !parked(segment.offsetY))
                continue;
            if (keysPosition(segment))
                continue;
            const double limit = insetLimit(segment.scale);
            const double y = std::abs(segment.offsetY) >= 1.499 ? -segment.offsetY : segment.offsetY;
            segment.offsetX = std::clamp(segment.offsetX, -limit, limit);
            segment.offsetY = std::clamp(y, -limit, limit);
            ++moved;
        }
    }
    return moved;
}

} // namespace rediv
