#pragma once

namespace rediv {

struct TimelineDocument;

// The video ends where the main track ends. After an edit that shortened the
// main track, clips of the overlay, audio and background rows that ended inside
// the old picture are cut to the new end, or set aside whole when less than a
// frame would remain; each keeps its whole timing in `pictureTrim`. After an
// edit that lengthened it, trimmed and set-aside clips grow back, at most to
// their whole length. Changes of the end of 0.001 s or less do nothing; the
// step never fails and removes nothing.
void keepClipsInsidePicture(TimelineDocument& doc, const TimelineDocument& before);

} // namespace rediv
