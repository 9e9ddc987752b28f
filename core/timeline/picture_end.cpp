#include <algorithm>

#include "timeline/timeline_document.h"

namespace rediv {

double TimelineDocument::pictureEnd() const {
    bool anyPicture = false;
    double end = 0;
    for (const TimelineTrack& track : tracks) {
        if (track.kind == TrackKind::audio)
            continue;
        anyPicture = true;
        for (const TimelineSegment& s : track.segments) {
            if (s.isActive())
                end = std::max(end, s.timelineEnd());
        }
    }
    return anyPicture ? end : duration();
}

} // namespace rediv
