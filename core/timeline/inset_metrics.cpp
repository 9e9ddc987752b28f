#include "timeline/inset_metrics.h"

#include <algorithm>

#include "timeline/timeline_segment.h"

namespace rediv {

InsertFrameMetrics metrics(const InsertFrame& frame, double shortSide, double boxWidth, double boxHeight) {
    const double s = std::max(shortSide, 0.0);
    const double cap = std::max(0.0, std::min(boxWidth, boxHeight) / 2);
    InsertFrameMetrics m;
    m.line = std::min(frame.widthPct * s, cap);
    m.radius = std::min(frame.cornerPct * s, cap);
    if (frame.shadow && frame.shadowStrength > 0.001) {
        const double k = std::min(frame.shadowStrength, 1.0);
        m.shadowBlur = s * (0.022 * k + 0.008);
        m.shadowDrop = s * (0.01 * k + 0.004);
        m.shadowOpacity = 0.45 * k + 0.25;
    }
    return m;
}

bool isSmallInset(const TimelineSegment& segment) {
    if (segment.splitPrior)
        return false;
    bool keyed = false;
    for (const Keyframe& key : segment.keyframes) {
        if (key.property != KeyframeProperty::scale)
            continue;
        keyed = true;
        if (key.value < 0.995)
            return true;
    }
    return !keyed && segment.scale < 0.995;
}

} // namespace rediv
