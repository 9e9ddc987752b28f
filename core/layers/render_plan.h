#pragma once

#include <cstddef>
#include <vector>

#include "layers/layer_item.h"

namespace rediv {

struct TimelineDocument;

// The drawing order of the shown overlays and painting effects: a top band
// drawn over all row video, and groups that must be drawn under the video of
// one row because a higher row's video covers them.
struct LayerRenderPlan {
    struct Group {
        // Track index of the row whose video covers the items.
        std::size_t under = 0;
        std::vector<LayerItemRef> items;

        friend bool operator==(const Group&, const Group&) = default;
    };

    // In drawing order: later items cover earlier ones.
    std::vector<LayerItemRef> topBand;
    std::vector<Group> groups;

    std::size_t sandwichedCount() const;

    friend bool operator==(const LayerRenderPlan&, const LayerRenderPlan&) = default;
};

LayerRenderPlan renderPlan(const TimelineDocument& doc);

} // namespace rediv
