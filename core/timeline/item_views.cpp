#include "timeline/item_views.h"

#include "timeline/timeline_document.h"

namespace rediv {

std::vector<MarkerView> markerViews(const TimelineDocument& document) {
    std::vector<MarkerView> out;
    for (const TimelineMarker& m : document.markers)
        out.push_back(MarkerView{m.id, m.start, m.end});
    return out;
}

std::vector<ItemView> overlayViews(const TimelineDocument& document) {
    std::vector<ItemView> out;
    for (const OverlayItem& item : document.overlays)
        out.push_back(ItemView{item.id, std::string(rawValue(item.kind)), item.start, item.duration, item.isCutAway(),
                               item.trackID});
    return out;
}

std::vector<ItemView> effectViews(const TimelineDocument& document) {
    std::vector<ItemView> out;
    for (const VideoEffect& effect : document.effects)
        out.push_back(ItemView{effect.id, "", effect.start, effect.duration, effect.isCutAway(), effect.trackID});
    return out;
}

} // namespace rediv
