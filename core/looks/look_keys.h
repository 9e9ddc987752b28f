#pragma once

#include <optional>
#include <string>
#include <vector>

#include "timeline/keyframe.h"

namespace rediv {

struct KeyPoint;
struct LookTarget;
struct TimelineDocument;

// Keyframe changes of one property of a segment or overlay item. Keys that
// go are first baked into the still value at the edit time, so nothing jumps.
namespace LookKeys {

// Times held to 0 … duration (NaN 0), sorted stably, and of points closer
// than 0.02 s the later one kept whole.
std::vector<KeyPoint> cleanKeys(const std::vector<KeyPoint>& points, double duration);

// Replaces the keys of `property` with the cleaned points (none: removes
// them); without a property every keyed property is baked and cleared. `at`
// is the timeline time of the change (absent: the item's start). The undo
// name, or none when nothing changed.
std::optional<std::string> applyKeys(TimelineDocument& doc, const LookTarget& target,
                                     std::optional<KeyframeProperty> property, const std::vector<KeyPoint>& points,
                                     std::optional<double> at);

} // namespace LookKeys
} // namespace rediv
