// Switching a music lane between bed and forward music, and a forward lane's
// settings: TimelineDocument members. Both keep what the listener hears by
// moving the lane's music clips by the change of the lane's reference level.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "media/audio_level.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace {

std::optional<std::size_t> trackIndex(const TimelineDocument& document, const UUID& id) {
    for (std::size_t i = 0; i < document.tracks.size(); ++i) {
        if (document.tracks[i].id == id)
            return i;
    }
    return std::nullopt;
}

void shiftMusic(TimelineDocument& document, std::size_t lane, double dB) {
    if (!(std::fabs(dB) > 0.0001))
        return;
    const std::vector<UUID> ids = document.musicClipIDs(lane);
    const std::set<UUID> music(ids.begin(), ids.end());
    const double factor = std::pow(10.0, dB / 20.0);
    TimelineTrack& track = document.tracks[lane];
    for (TimelineSegment& clip : track.segments) {
        if (music.contains(clip.id))
            clip.audioVolume = AudioLevel::clampGain(clip.audioVolume.value_or(track.volume) * factor);
    }
}

std::optional<double> finite(std::optional<double> value) {
    if (value && std::isfinite(*value))
        return value;
    return std::nullopt;
}

std::string format(const char* pattern, double value) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

} // namespace

TimelineDocument::UndoName TimelineDocument::setMusicStyle(const UUID& trackID, MusicStyle style) {
    std::optional<std::size_t> index = trackIndex(*this, trackID);
    if (!index || tracks[*index].kind != TrackKind::audio || tracks[*index].musicStyleOrBed() == style)
        return std::nullopt;
    TimelineTrack& track = tracks[*index];
    const ForwardDuck settings = track.forwardSettings();
    const double shift = musicLevelLU(style, settings) - musicLevelLU(track.musicStyleOrBed(), settings);
    shiftMusic(*this, *index, shift);
    TimelineTrack& lane = tracks[*index];
    lane.musicStyle = style == MusicStyle::bed ? std::nullopt : std::optional(MusicStyle::forward);
    lane.duckedByVoice = true;
    if (style == MusicStyle::bed && !lane.duckDB)
        lane.duckDB = musicDuckDB;
    return std::string(title(style));
}

TimelineDocument::UndoName TimelineDocument::setForwardDuck(const UUID& trackID, std::optional<double> loudLU,
                                                            std::optional<double> dipDB,
                                                            std::optional<DuckSpeed> speed) {
    std::optional<std::size_t> index = trackIndex(*this, trackID);
    if (!index || !tracks[*index].isMusicForward())
        return std::nullopt;
    const ForwardDuck current = tracks[*index].forwardSettings();
    ForwardDuck next = current;
    // A value that is not a number counts as not given: clamping would keep it.
    if (std::optional<double> loud = finite(loudLU))
        next.loudLU = std::clamp(*loud, ForwardDuck::loudMin, ForwardDuck::loudMax);
    if (std::optional<double> dip = finite(dipDB))
        next.dipDB = std::clamp(*dip, ForwardDuck::dipMin, ForwardDuck::dipMax);
    if (speed)
        next.speed = *speed;
    if (next == current)
        return std::nullopt;
    shiftMusic(*this, *index, next.loudLU - current.loudLU);
    TimelineTrack& lane = tracks[*index];
    lane.forward = next == ForwardDuck{} ? std::nullopt : std::optional(next);
    if (next.speed != current.speed)
        return "ความเร็วหลบเสียงพูด: " + std::string(title(next.speed));
    if (next.dipDB != current.dipDB)
        return format("เบาลงตอนพูด %.0f dB", -next.dipDB);
    return format("ดังตอนไม่มีพูด %+.0f LU", next.loudLU);
}

} // namespace rediv
