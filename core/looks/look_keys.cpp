#include "looks/look_keys.h"

#include <algorithm>
#include <cmath>

#include "editing/look_edit.h"
#include "looks/text_look_apply.h"
#include "overlays/group_keyed.h"
#include "overlays/overlay_keys.h"
#include "timeline/timeline_document.h"
#include "looks/look_items.h"

namespace rediv {
namespace {

constexpr std::array kSegmentOrder = kAllKeyframeProperties;

std::vector<KeyframeProperty> propertiesOf(std::optional<KeyframeProperty> property) {
    if (property)
        return {*property};
    return {kSegmentOrder.begin(), kSegmentOrder.end()};
}

bool hasKeysOf(const std::vector<Keyframe>& keys, KeyframeProperty property) {
    return std::any_of(keys.begin(), keys.end(), [&](const Keyframe& key) { return key.property == property; });
}

void removeKeysOf(std::vector<Keyframe>& keys, KeyframeProperty property) {
    std::erase_if(keys, [&](const Keyframe& key) { return key.property == property; });
}

// The requested points are what the property already has: same times, values and easings in time order.
bool sameKeys(const std::vector<Keyframe>& keys, KeyframeProperty property, const std::vector<KeyPoint>& cleaned) {
    std::vector<Keyframe> current = keyframesOf(keys, property);
    if (current.size() != cleaned.size())
        return false;
    for (std::size_t i = 0; i < cleaned.size(); ++i) {
        if (current[i].time != cleaned[i].time || current[i].value != cleaned[i].value ||
            current[i].easing != cleaned[i].easing)
            return false;
    }
    return true;
}

void appendPoints(std::vector<Keyframe>& keys, KeyframeProperty property, const std::vector<KeyPoint>& cleaned) {
    for (const KeyPoint& point : cleaned)
        keys.push_back(Keyframe{UUID::random(), property, point.time, point.value, point.easing});
}

std::optional<std::string> applyToOverlay(TimelineDocument& doc, const UUID& id,
                                          std::optional<KeyframeProperty> property,
                                          const std::vector<KeyPoint>& points, std::optional<double> at) {
    OverlayItem* found = LookItems::overlay(doc, id);
    if (found == nullptr)
        return std::nullopt;
    OverlayItem item = *found;
    const double local = localLookTime(item, at.value_or(item.start));
    std::vector<Keyframe> keys = item.keyframes.value_or(std::vector<Keyframe>{});
    const std::vector<KeyPoint> cleaned = LookKeys::cleanKeys(points, item.duration);
    // Asking again for the keys a property already has changes nothing.
    if (property && !cleaned.empty() && sameKeys(keys, *property, cleaned))
        return std::nullopt;
    for (KeyframeProperty p : propertiesOf(property)) {
        if (!hasKeysOf(keys, p))
            continue;
        const double v = OverlayKeys::keyValue(item, p, local);
        removeKeysOf(keys, p);
        item.keyframes = keys;
        // An overlay's still scale is 1: its width and font size stay as they are.
        if (p != KeyframeProperty::scale)
            OverlayKeys::setKeyed(item, p, v, std::nullopt);
    }
    if (property && !cleaned.empty())
        appendPoints(keys, *property, cleaned);
    item.keyframes = keys.empty() ? std::nullopt : std::optional<std::vector<Keyframe>>(std::move(keys));
    if (item == *found)
        return std::nullopt;
    *found = std::move(item);
    return points.empty() ? "ลบคีย์เฟรม" : "ใส่คีย์เฟรม";
}

std::optional<std::string> applyToSegment(TimelineDocument& doc, const UUID& id,
                                          std::optional<KeyframeProperty> property,
                                          const std::vector<KeyPoint>& points, std::optional<double> at) {
    const std::optional<SegmentLocation> location = doc.segment(id);
    if (!location)
        return std::nullopt;
    TimelineSegment& stored = doc.tracks[location->trackIndex].segments[location->segmentIndex];
    TimelineSegment segment = stored;
    const double difference = at.value_or(segment.timelineStart) - segment.timelineStart;
    const double local = std::min(segment.duration, std::max(0.0, std::isnan(difference) ? 0.0 : difference));
    const std::vector<KeyPoint> cleaned = LookKeys::cleanKeys(points, segment.duration);
    if (property && !cleaned.empty() && sameKeys(segment.keyframes, *property, cleaned))
        return std::nullopt;
    for (KeyframeProperty p : propertiesOf(property)) {
        if (!hasKeysOf(segment.keyframes, p))
            continue;
        const double v = segment.value(p, local);
        removeKeysOf(segment.keyframes, p);
        GroupKeyedBinding<TimelineSegment>::holdStill(segment, p, v);
    }
    if (property && !cleaned.empty())
        appendPoints(segment.keyframes, *property, cleaned);
    if (segment == stored)
        return std::nullopt;
    segment.provenance = Provenance::manual;
    stored = std::move(segment);
    return points.empty() ? "ลบ keyframe" : "ใส่ keyframe";
}

} // namespace

std::vector<KeyPoint> LookKeys::cleanKeys(const std::vector<KeyPoint>& points, double duration) {
    std::vector<KeyPoint> held = points;
    for (KeyPoint& point : held)
        point.time = std::isnan(point.time) ? 0.0 : std::min(duration, std::max(0.0, point.time));
    std::stable_sort(held.begin(), held.end(), [](const KeyPoint& a, const KeyPoint& b) { return a.time < b.time; });
    std::vector<KeyPoint> out;
    for (const KeyPoint& point : held) {
        if (!out.empty() && std::abs(point.time - out.back().time) < 0.02)
            out.back() = point;
        else
            out.push_back(point);
    }
    return out;
}

std::optional<std::string> LookKeys::applyKeys(TimelineDocument& doc, const LookTarget& target,
                                               std::optional<KeyframeProperty> property,
                                               const std::vector<KeyPoint>& points, std::optional<double> at) {
    if (target.isOverlay())
        return applyToOverlay(doc, target.id, property, points, at);
    return applyToSegment(doc, target.id, property, points, at);
}

} // namespace rediv
