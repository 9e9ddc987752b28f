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

bool isDrawnKind(VideoEffectKind kind) {
    using K = VideoEffectKind;
    switch (kind) {
    case K::shake:
    case K::zoomPulse:
    case K::slowPush:
    case K::slowPull:
    case K::zoomLens:
    case K::strobe:
    case K::flashWhite:
    case K::dipWhite:
    case K::dipBlack:
    case K::vignette:
    case K::letterbox:
    case K::mono:
    case K::softBlur:
    case K::blurIn:
    case K::glow:
    case K::mirror:
    case K::rgbSplit:
    case K::blurWobble: return true;
    default: return false;
    }
}

} // namespace rediv::FFmpegExport
