#pragma once

#include <array>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "timeline/keyframe.h"
#include "timeline/overlay_item.h"
#include "timeline/timeline_segment.h"

namespace rediv {

// Keyframes of an overlay item: five properties animated over the item's own
// span, key times in seconds from its start, within 0 … duration. A time or a
// value that is not finite changes nothing, and no key is ever stored before 0.
namespace OverlayKeys {

// Two keys of one property closer than this are the same key.
inline constexpr double keySnap = 0.02;
// The same for the keys of a main-track segment.
inline constexpr double segmentKeySnap = 0.03;
inline constexpr std::array<KeyframeProperty, 5> keyableProperties = {
    KeyframeProperty::offsetX, KeyframeProperty::offsetY, KeyframeProperty::scale, KeyframeProperty::rotation,
    KeyframeProperty::opacity};

std::set<KeyframeProperty> keyedProperties(const OverlayItem& item);
bool hasKeyframes(const OverlayItem& item);
// The distinct key times of all properties, ascending.
std::vector<double> keyTimes(const OverlayItem& item);
// The value of a property without keys: scale 1, the item's centre, opacity,
// and its rotation when it can tilt (else 0).
double keyStill(const OverlayItem& item, KeyframeProperty property);
// The value at item time t, eased from the earlier key to the later one.
double keyValue(const OverlayItem& item, KeyframeProperty property, double t);
bool hasKey(const OverlayItem& item, KeyframeProperty property, double t);
// Sets the key near t (t clamped to the item), or adds one; the first key of a
// property after 0.02 s also gets a key at 0 holding the still value.
void setKey(OverlayItem& item, KeyframeProperty property, double t, double value);
// Removes the key near t and answers false, or adds a key holding the value at
// t and answers true.
bool toggleKey(OverlayItem& item, KeyframeProperty property, double t);
// The key lists of the two halves of the item split at item time t; each half
// gets a fresh linear key holding the value at the cut.
std::pair<std::optional<std::vector<Keyframe>>, std::optional<std::vector<Keyframe>>>
keyframesSplit(const OverlayItem& item, double t);
// Timeline time `timelineTime` inside the item; unclamped, none when it lies
// more than 0.0001 s outside the item.
std::optional<double> localTime(double timelineTime, const OverlayItem& item, bool clamped);
// Moves the item; a keyed axis is keyed at the playhead, or left alone when
// the playhead is outside the item.
void place(OverlayItem& item, double x, double y, double playhead);
// Sets one property: as a key at `t` when it is keyed (or is scale, which has
// no still field), else as the item's still value.
void setKeyed(OverlayItem& item, KeyframeProperty property, double value, std::optional<double> t);

// A copy of the segment with one property set: as a key at the playhead when
// the property is keyed (none when the playhead is outside the segment), else
// the segment's base field.
std::optional<TimelineSegment> setting(const TimelineSegment& segment, KeyframeProperty property, double value,
                                       double playhead);

} // namespace OverlayKeys

} // namespace rediv
