#include "editing/op_document_edits.h"

#include <algorithm>

#include "timeline/timeline_document.h"

namespace rediv {

UUID OpDocumentEdits::addSticker(TimelineDocument& doc, std::string_view emoji, double at, double duration) {
    const double start = std::min(std::max(at, 0.0), std::max(doc.duration() - 0.5, 0.0));
    const double length = std::min(std::max(duration, 0.3), 10.0);
    OverlayItem item = OverlayItem::makeText(std::string(emoji), start, length);
    item.label = "สติกเกอร์ " + std::string(emoji);
    item.fontSizePct = 0.16;
    item.outlineWidthPct = 0;
    item.hasShadow = true;
    item.widthPct = 0.4;
    item.centerX = 0.72;
    item.centerY = 0.68;
    item.fadeSeconds = 0;
    item.inMotion = OverlayMotion::pop;
    item.outMotion = OverlayMotion::pop;
    item.emphasis = OverlayEmphasis::pulse;
    item.motionSeconds = 0.25;
    const UUID id = item.id;
    doc.overlays.push_back(std::move(item));
    return id;
}

} // namespace rediv
