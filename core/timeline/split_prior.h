#pragma once

#include <optional>
#include <vector>

#include "base/json_coding.h"
#include "base/uuid.h"
#include "timeline/keyframe.h"

namespace rediv {

struct TimelineSegment;

// The geometry a shot had before it was placed into a split-screen cell,
// given back when the split is undone.
struct SplitPrior {
    double scale = 1;
    double offsetX = 0;
    double offsetY = 0;
    std::vector<Keyframe> keyframes;
    std::optional<UUID> insertID;
    std::optional<UUID> dividerID;

    // The shot's current scale, offsets and position keyframes (scale,
    // offsetX, offsetY) in their order, naming the insert, no divider.
    static SplitPrior of(const TimelineSegment& segment, const std::optional<UUID>& insertID);
    // Puts the geometry back: the values, the position keyframes replaced by
    // the prior's, all keyframes sorted by time. `splitPrior` itself stays.
    void restore(TimelineSegment& segment) const;
    static bool isPositionKeyframe(const Keyframe& keyframe);

    friend bool operator==(const SplitPrior&, const SplitPrior&) = default;
};

// Strict: the four geometry keys are required; the ids may be missing or
// null but a present id must read.
template <> struct JSONCoding<SplitPrior> {
    static std::string typeName() { return "SplitPrior"; }
    static Result<SplitPrior> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const SplitPrior& prior);
};

} // namespace rediv
