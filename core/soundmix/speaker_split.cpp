// Splitting clip sound into one lane per speaker: TimelineDocument members.
#include "timeline/timeline_document.h"

namespace rediv {

std::vector<UUID> TimelineDocument::splittableBySpeaker(const std::set<UUID>& ids) const {
    std::vector<UUID> found;
    for (const TimelineTrack& track : tracks) {
        if (track.kind != TrackKind::audio)
            continue;
        for (const TimelineSegment& clip : track.segments) {
            if (ids.contains(clip.id) && clip.isFromFootage() && !clip.isAmbience() && !clip.speaker &&
                clip.isActive())
                found.push_back(clip.id);
        }
    }
    return found;
}

} // namespace rediv
