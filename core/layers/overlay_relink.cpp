#include "layers/overlay_relink.h"

#include "layers/document_access.h"

namespace rediv {

void relinkLinkedItems(TimelineDocument& doc, const TimelineDocument& before) {
    if (!doc.linkOverlaysToMain || !doc.primaryIndex())
        return;
    (void)before;
}

void keepClipsInsidePicture(TimelineDocument& doc, const TimelineDocument& before) {
    (void)doc;
    (void)before;
}

} // namespace rediv
