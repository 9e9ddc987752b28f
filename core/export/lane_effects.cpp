#include "export/lane_effects.h"

#include <set>

#include "timeline/timeline_document.h"

namespace rediv::FFmpegExport {

std::vector<VideoEffect> shownLaneEffects(const TimelineDocument& document) {
    if (document.effectsHidden)
        return {};
    std::set<UUID> hiddenRows;
    for (const TimelineTrack& track : document.tracks)
        if (track.kind == TrackKind::overlayVideo && track.isHidden)
            hiddenRows.insert(track.id);
    std::vector<VideoEffect> shown;
    for (const VideoEffect& effect : document.effects) {
        if (effect.isCutAway())
            continue;
        if (effect.trackID && hiddenRows.contains(*effect.trackID))
            continue;
        shown.push_back(effect);
    }
    return shown;
}

} // namespace rediv::FFmpegExport
