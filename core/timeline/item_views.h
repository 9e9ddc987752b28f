#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"

namespace rediv {

struct TimelineDocument;

// What the document's own operations read of an overlay item or a video
// effect: one shape for both, so groups, snapping and placement need not know
// the item records.
struct ItemView {
    UUID id;
    std::string kind; // "image", "text", "caption" for overlay items; empty for effects
    double start = 0;
    double duration = 0;
    bool cutAway = false;
    std::optional<UUID> trackID;
};

// What snapping reads of a marker.
struct MarkerView {
    UUID id;
    double start = 0;
    double end = 0;
};

std::vector<ItemView> overlayViews(const TimelineDocument& document);
std::vector<MarkerView> markerViews(const TimelineDocument& document);
std::vector<ItemView> effectViews(const TimelineDocument& document);

} // namespace rediv
