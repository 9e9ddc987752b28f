#include "looks/overlay_placing.h"

#include <algorithm>

#include "timeline/timeline_document.h"

namespace rediv::OverlayPlacement {
namespace {

Adjustment::Values valuesOf(const OverlayItem& item) {
    return {item.centerX, item.centerY, item.fontSizePct, item.widthPct};
}

template <typename Items> auto firstWithID(Items& items, const UUID& id) {
    return std::find_if(items.begin(), items.end(), [&](const OverlayItem& item) { return item.id == id; });
}

} // namespace

std::set<UUID> added(const TimelineDocument& from, const TimelineDocument& to) {
    std::set<UUID> before;
    for (const OverlayItem& item : from.overlays)
        before.insert(item.id);
    std::set<UUID> ids;
    for (const OverlayItem& item : to.overlays)
        if (isPlaceable(item) && !before.contains(item.id))
            ids.insert(item.id);
    return ids;
}

std::vector<Adjustment> adjustments(const TimelineDocument& from, const TimelineDocument& to) {
    std::vector<Adjustment> changes;
    for (const OverlayItem& item : to.overlays) {
        const auto earlier = firstWithID(from.overlays, item.id);
        if (earlier == from.overlays.end())
            continue;
        const Adjustment::Values was = valuesOf(*earlier);
        const Adjustment::Values now = valuesOf(item);
        if (was == now)
            continue;
        changes.push_back({item.id, now.centerX, now.centerY, now.fontSizePct, now.widthPct, was});
    }
    return changes;
}

std::size_t apply(const std::vector<Adjustment>& adjustments, TimelineDocument& to) {
    std::size_t applied = 0;
    for (const Adjustment& change : adjustments) {
        const auto item = firstWithID(to.overlays, change.id);
        if (item == to.overlays.end() || valuesOf(*item) != change.was)
            continue;
        item->centerX = change.centerX;
        item->centerY = change.centerY;
        item->fontSizePct = change.fontSizePct;
        item->widthPct = change.widthPct;
        ++applied;
    }
    return applied;
}

} // namespace rediv::OverlayPlacement
