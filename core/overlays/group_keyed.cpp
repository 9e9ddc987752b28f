#include "overlays/group_keyed.h"

#include "overlays/overlay_keys.h"
#include "timeline/overlay_item.h"
#include "timeline/timeline_segment.h"

namespace rediv {

std::vector<Keyframe> GroupKeyedBinding<TimelineSegment>::keys(const TimelineSegment& segment) {
    return segment.keyframes;
}

void GroupKeyedBinding<TimelineSegment>::setKeys(TimelineSegment& segment, std::vector<Keyframe> keys) {
    segment.keyframes = std::move(keys);
}

double GroupKeyedBinding<TimelineSegment>::keySpan(const TimelineSegment& segment) { return segment.duration; }

double GroupKeyedBinding<TimelineSegment>::keyedValue(const TimelineSegment& segment, KeyframeProperty property,
                                                      double t) {
    return segment.value(property, t);
}

double GroupKeyedBinding<TimelineSegment>::stillValue(const TimelineSegment& segment, KeyframeProperty property) {
    switch (property) {
    case KeyframeProperty::scale:
        return segment.scale;
    case KeyframeProperty::offsetX:
        return segment.offsetX;
    case KeyframeProperty::offsetY:
        return segment.offsetY;
    case KeyframeProperty::rotation:
        return segment.rotationDegrees;
    case KeyframeProperty::opacity:
        return segment.opacity;
    }
    return 0;
}

void GroupKeyedBinding<TimelineSegment>::holdStill(TimelineSegment& segment, KeyframeProperty property, double value) {
    switch (property) {
    case KeyframeProperty::scale:
        segment.scale = value;
        break;
    case KeyframeProperty::offsetX:
        segment.offsetX = value;
        break;
    case KeyframeProperty::offsetY:
        segment.offsetY = value;
        break;
    case KeyframeProperty::rotation:
        segment.rotationDegrees = value;
        break;
    case KeyframeProperty::opacity:
        segment.opacity = value;
        break;
    }
}

std::vector<Keyframe> GroupKeyedBinding<OverlayItem>::keys(const OverlayItem& item) {
    return item.keyframes.value_or(std::vector<Keyframe>{});
}

void GroupKeyedBinding<OverlayItem>::setKeys(OverlayItem& item, std::vector<Keyframe> keys) {
    item.keyframes = keys.empty() ? std::nullopt : std::optional<std::vector<Keyframe>>(std::move(keys));
}

double GroupKeyedBinding<OverlayItem>::keySpan(const OverlayItem& item) { return item.duration; }

double GroupKeyedBinding<OverlayItem>::keyedValue(const OverlayItem& item, KeyframeProperty property, double t) {
    return OverlayKeys::keyValue(item, property, t);
}

double GroupKeyedBinding<OverlayItem>::stillValue(const OverlayItem& item, KeyframeProperty property) {
    return OverlayKeys::keyStill(item, property);
}

void GroupKeyedBinding<OverlayItem>::holdStill(OverlayItem& item, KeyframeProperty property, double value) {
    if (property != KeyframeProperty::scale) {
        OverlayKeys::setKeyed(item, property, value, std::nullopt);
        return;
    }
    // An overlay has no still scale of its own: one key at 0 holds it.
    if (std::abs(value - 1) > 0.000001) {
        if (!item.keyframes)
            item.keyframes.emplace();
        item.keyframes->push_back(Keyframe{UUID::random(), KeyframeProperty::scale, 0, value, KeyframeEasing::linear});
    }
}

std::vector<KeyframeProperty> groupProperties(const TimelineSegment&) {
    return {KeyframeProperty::scale, KeyframeProperty::offsetX, KeyframeProperty::offsetY, KeyframeProperty::rotation};
}

std::vector<KeyframeProperty> groupProperties(const OverlayItem& item) {
    std::vector<KeyframeProperty> out{KeyframeProperty::offsetX, KeyframeProperty::offsetY, KeyframeProperty::scale};
    if (item.canTilt())
        out.push_back(KeyframeProperty::rotation);
    return out;
}

} // namespace rediv
