#pragma once

namespace rediv {

struct TimelineDocument;

// The step after an edit batch, given the document as it was before the batch:
// relinkLinkedItems, then keepClipsInsidePicture.
void relinkOverlays(TimelineDocument& doc, const TimelineDocument& before);

// Main-linked overlay items (captions only while captions follow speech), video
// effects and the clips of the overlay, audio and background rows follow their
// footage on the main track: each goes where the source seconds it sat on play
// now. An item or effect whose footage is cut away is parked with a cut-away
// record and comes back when its footage returns. Does nothing unless the
// document links overlays to the main track and the edit changed the main
// track's segments. Never fails and removes nothing.
void relinkLinkedItems(TimelineDocument& doc, const TimelineDocument& before);

} // namespace rediv
