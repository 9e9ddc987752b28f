#include "looks/look_items.h"

#include "timeline/timeline_document.h"

namespace rediv {

const OverlayItem* LookItems::overlay(const TimelineDocument& doc, const UUID& id) {
    for (const OverlayItem& item : doc.overlays) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

OverlayItem* LookItems::overlay(TimelineDocument& doc, const UUID& id) {
    return const_cast<OverlayItem*>(overlay(static_cast<const TimelineDocument&>(doc), id));
}

} // namespace rediv
