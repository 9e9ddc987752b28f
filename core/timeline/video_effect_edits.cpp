#include <algorithm>
#include <cmath>
#include <set>

#include "timeline/timeline_document.h"

namespace rediv {

std::vector<VideoEffect> TimelineDocument::placedEffects() const {
    std::vector<VideoEffect> placed;
    for (const VideoEffect& effect : effects) {
        if (!effect.isCutAway())
            placed.push_back(effect);
    }
    return placed;
}

std::vector<VideoEffect> TimelineDocument::shownLaneEffects() const {
    if (effectsHidden)
        return {};
    std::set<UUID> hiddenRows;
    for (const TimelineTrack& track : tracks) {
        if (track.kind == TrackKind::overlayVideo && track.isHidden)
            hiddenRows.insert(track.id);
    }
    std::vector<VideoEffect> shown;
    for (const VideoEffect& effect : placedEffects()) {
        if (!effect.trackID || !hiddenRows.contains(*effect.trackID))
            shown.push_back(effect);
    }
    return shown;
}

std::vector<VideoEffect> TimelineDocument::pixelEffects() const {
    std::vector<VideoEffect> pixels;
    for (const VideoEffect& effect : shownLaneEffects()) {
        if (VideoEffectKinds::drawsOnPixels(effect.kind))
            pixels.push_back(effect);
    }
    return pixels;
}

bool TimelineDocument::drawsPixelEffects() const { return !pixelEffects().empty(); }

TimelineDocument::AddedEffect TimelineDocument::addEffect(VideoEffectKind kind, double at,
                                                          std::optional<double> duration,
                                                          std::optional<double> intensity,
                                                          std::optional<double> speed) {
    const double length = std::max(this->duration(), 0.2);
    const double wanted = at >= 0 ? at : 0; // NaN and negatives start at 0
    const double start = std::max(std::min(wanted, length - 0.1), 0.0);
    VideoEffect effect = VideoEffect::make(kind, start);

    double seconds = duration.value_or(VideoEffectKinds::defaultDuration(kind));
    if (!(seconds >= 0.1))
        seconds = 0.1;
    effect.duration = std::min(seconds, std::max(length - start, 0.1));

    double strength = intensity.value_or(VideoEffectKinds::defaultIntensity(kind));
    if (!(strength >= 0))
        strength = 0;
    effect.intensity = std::min(strength, 1.0);

    if (VideoEffectKinds::hasSpeed(kind) && speed && std::fabs(*speed - 1) > 0.005)
        effect.speed = std::clamp(*speed, VideoEffectKinds::speedMin, VideoEffectKinds::speedMax);

    effects.push_back(effect);
    return {"ใส่เอฟเฟกต์" + std::string(VideoEffectKinds::label(kind)), effect.id};
}

TimelineDocument::UndoName TimelineDocument::removeEffect(const UUID& effectID) {
    const auto removed = std::erase_if(effects, [&](const VideoEffect& effect) { return effect.id == effectID; });
    if (removed == 0)
        return std::nullopt;
    return "ลบเอฟเฟกต์";
}

} // namespace rediv
