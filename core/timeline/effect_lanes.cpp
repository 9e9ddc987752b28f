#include <algorithm>

#include "timeline/timeline_document.h"

namespace rediv {

bool TimelineDocument::isEffectLane(std::size_t trackIndex) const {
    if (trackIndex >= tracks.size())
        return false;
    const TimelineTrack& track = tracks[trackIndex];
    if (track.kind != TrackKind::audio || track.duckedByVoice || isVoiceOverLane(trackIndex) ||
        isFootageSoundLane(trackIndex))
        return false;
    if (track.segments.empty())
        return track.name.starts_with("เสียงประกอบ");
    return std::all_of(track.segments.begin(), track.segments.end(),
                       [](const TimelineSegment& segment) { return segment.duration <= effectMaxSeconds; });
}

} // namespace rediv
