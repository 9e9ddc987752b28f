#pragma once

#include <string>
#include <vector>

#include "timeline/document_builders.h"

namespace rediv::test {

// The relink scene: a main track of three 4 s shots of a.mp4, b.mp4 and c.mp4
// (0-4, 4-8, 8-12); a title on one shot, a title over two, a caption with word
// times, a parked title, an effect; a b-roll clip, a music bed and a sound
// effect on the other rows.
struct RelinkScene {
    enum Item { titleOnOne, titleOverTwo, caption, parked };
    static constexpr std::size_t main = 0, brollRow = 1, soundRow = 2;

    TimelineDocument doc;

    RelinkScene();

    TimelineSegment& shot(std::size_t i) { return doc.tracks[main].segments[i]; }
    OverlayItem& item(Item i) { return doc.overlays[i]; }
    VideoEffect& effect() { return doc.effects[0]; }
    TimelineSegment& broll() { return doc.tracks[brollRow].segments[0]; }
    TimelineSegment& music() { return doc.tracks[soundRow].segments[0]; }
    TimelineSegment& whoosh() { return doc.tracks[soundRow].segments[1]; }
};

} // namespace rediv::test
