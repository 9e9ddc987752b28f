// The music bed of a timeline and its levels: TimelineDocument members.
#include <algorithm>
#include <cmath>
#include <set>

#include "media/audio_level.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace {

std::set<UUID> idsOf(const std::vector<TimelineSegment>& clips) {
    std::set<UUID> ids;
    for (const TimelineSegment& clip : clips)
        ids.insert(clip.id);
    return ids;
}

} // namespace

std::vector<TimelineSegment> TimelineDocument::musicBedClips() const {
    std::vector<TimelineSegment> clips;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const TimelineTrack& track = tracks[i];
        if (track.kind != TrackKind::audio || track.isMuted || isVoiceOverLane(i) || isFootageSoundLane(i))
            continue;
        for (const TimelineSegment& clip : track.segments) {
            // NaN fails the comparison and so never counts.
            if (clip.isActive() && !clip.isAudioMuted() && clip.duration >= musicMinSeconds)
                clips.push_back(clip);
        }
    }
    return clips;
}

double TimelineDocument::musicBedGain(double voiceLUFS, double musicLUFS, double levelLU) {
    double gain = std::pow(10.0, (voiceLUFS + levelLU - musicLUFS) / 20.0);
    if (!std::isfinite(gain))
        return 1.0;
    return std::clamp(gain, 0.0, AudioLevel::maxGain());
}

std::map<UUID, double> TimelineDocument::musicFitGains(double voiceLUFS, const std::map<std::string, double>& fileLUFS,
                                                       std::optional<MusicStyle> style) const {
    const std::set<UUID> beds = idsOf(musicBedClips());
    std::map<UUID, double> gains;
    for (const TimelineTrack& track : tracks) {
        if (track.kind != TrackKind::audio)
            continue;
        MusicStyle effective = style.value_or(track.musicStyleOrBed());
        double level = effective == MusicStyle::forward ? track.forwardSettings().loudLU : -musicBelowVoiceLU;
        for (const TimelineSegment& clip : track.segments) {
            if (!beds.contains(clip.id))
                continue;
            auto loudness = fileLUFS.find(clip.sourceURL);
            if (loudness == fileLUFS.end() || !std::isfinite(loudness->second) || loudness->second <= -70)
                continue;
            gains[clip.id] = musicBedGain(voiceLUFS, loudness->second, level);
        }
    }
    return gains;
}

TimelineDocument::UndoName TimelineDocument::setMusicLevels(const std::map<UUID, double>& gains,
                                                            std::optional<MusicStyle> style) {
    int changes = 0;
    for (TimelineTrack& track : tracks) {
        bool touched = false;
        for (TimelineSegment& clip : track.segments) {
            auto gain = gains.find(clip.id);
            // A gain that is not a number could not be written back.
            if (gain == gains.end() || !std::isfinite(gain->second))
                continue;
            touched = true;
            if (clip.audioVolume != gain->second) {
                clip.audioVolume = gain->second;
                ++changes;
            }
        }
        if (!touched)
            continue;
        if (!track.duckedByVoice) {
            track.duckedByVoice = true;
            ++changes;
        }
        if (!track.duckDB) {
            track.duckDB = musicDuckDB;
            ++changes;
        }
        if (style && track.musicStyleOrBed() != *style) {
            track.musicStyle = *style == MusicStyle::bed ? std::nullopt : std::optional(MusicStyle::forward);
            ++changes;
        }
    }
    if (changes == 0)
        return std::nullopt;
    return style == MusicStyle::forward ? "เพลงเด่น · เบาลงตอนพูด" : "ปรับเพลงให้พอดีกับเสียงพูด";
}

double TimelineDocument::musicUnderSpeechTargetLU() const {
    const std::set<UUID> beds = idsOf(musicBedClips());
    for (const TimelineTrack& track : tracks) {
        if (!track.isMusicForward())
            continue;
        bool holdsBed = std::any_of(track.segments.begin(), track.segments.end(),
                                    [&](const TimelineSegment& clip) { return beds.contains(clip.id); });
        if (!holdsBed)
            continue;
        if (track.forward)
            return track.forward->loudLU + track.forward->dipDB;
        return -10.0;
    }
    return -musicUnderSpeechLU;
}

TimelineDocument::UndoName TimelineDocument::nudgeMusic(double dB) {
    if (!(std::fabs(dB) > 0.05))
        return std::nullopt;
    const double factor = std::pow(10.0, dB / 20.0);
    const std::set<UUID> beds = idsOf(musicBedClips());
    int changed = 0;
    for (TimelineTrack& track : tracks) {
        for (TimelineSegment& clip : track.segments) {
            if (!beds.contains(clip.id))
                continue;
            clip.audioVolume = AudioLevel::clampGain(factor * clip.audioVolume.value_or(1.0));
            ++changed;
        }
    }
    if (changed == 0)
        return std::nullopt;
    return "ปรับเพลงตามที่วัดจากเสียงผสมจริง";
}

std::vector<UUID> TimelineDocument::musicClipIDs(std::size_t trackIndex) const {
    const std::set<UUID> beds = idsOf(musicBedClips());
    std::vector<UUID> ids;
    for (const TimelineSegment& clip : tracks.at(trackIndex).segments) {
        if (beds.contains(clip.id))
            ids.push_back(clip.id);
    }
    return ids;
}

} // namespace rediv
