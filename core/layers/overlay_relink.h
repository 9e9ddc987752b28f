#pragma once

namespace rediv {

struct TimelineDocument;

// The overlay relink step after an edit, given the document as it was before:
// main-linked overlays and effects keep their place in the footage, then clips
// of other rows are kept inside the picture.
//
// The re-anchoring and the picture trims belong to the overlays work; until it
// arrives these keep their guards and move nothing.
void relinkLinkedItems(TimelineDocument& doc, const TimelineDocument& before);
void keepClipsInsidePicture(TimelineDocument& doc, const TimelineDocument& before);
inline void relinkOverlays(TimelineDocument& doc, const TimelineDocument& before) {
    relinkLinkedItems(doc, before);
    keepClipsInsidePicture(doc, before);
}

} // namespace rediv
