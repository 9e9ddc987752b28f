// Range edits of the sound and a lane's level: TimelineDocument members.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "media/audio_level.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace {

bool overlaps(const TimelineSegment& clip, double from, double to) {
    return clip.timelineEnd() > from + 0.001 && clip.timelineStart < to - 0.001;
}

bool playsSound(const TimelineSegment& clip) { return clip.isActive() && !clip.isAudioMuted(); }

// Very short fades on the clips that touch a muted one, so the cut does not click.
void fadeNeighbours(TimelineTrack& lane, const TimelineSegment& muted) {
    for (TimelineSegment& clip : lane.segments) {
        if (!clip.isActive() || clip.id == muted.id)
            continue;
        const double fade = std::min(TimelineDocument::soundRangeFade, clip.duration / 2);
        if (std::fabs(clip.timelineEnd() - muted.timelineStart) < 0.002)
            clip.audioFadeOut = std::max(clip.audioFadeOut, fade);
        if (std::fabs(clip.timelineStart - muted.timelineEnd()) < 0.002)
            clip.audioFadeIn = std::max(clip.audioFadeIn, fade);
    }
}

// Silence at −59.9999 dB and below; a level that is not a number gives 1.
double gainFactor(double dB) {
    if (dB <= -59.9999)
        return 0;
    return AudioLevel::clampGain(std::pow(10.0, dB / 20.0));
}

std::string format(const char* pattern, double a, double b) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

} // namespace

std::vector<std::size_t> TimelineDocument::soundRangeTracks(SoundRangeTarget target,
                                                            const std::optional<UUID>& laneID) const {
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const TimelineTrack& track = tracks[i];
        if (!track.carriesSound() || track.isHidden)
            continue;
        bool take = false;
        if (laneID)
            take = track.id == *laneID;
        else if (target == SoundRangeTarget::all)
            take = true;
        else if (target == SoundRangeTarget::ambience)
            take = isAmbienceLane(i);
        else
            take = track.kind != TrackKind::audio || isVoiceOverLane(i) || (isFootageSoundLane(i) && !isAmbienceLane(i));
        if (take)
            chosen.push_back(i);
    }
    return chosen;
}

TimelineDocument::UndoName TimelineDocument::soundRange(double from, double to, std::optional<double> gainDB,
                                                        SoundRangeTarget target, const std::optional<UUID>& laneID) {
    if (!(to - from > 0.005))
        return std::nullopt;
    TimelineDocument work = *this;
    int changed = 0;
    for (std::size_t i : work.soundRangeTracks(target, laneID)) {
        const auto& clips = work.tracks[i].segments;
        if (std::none_of(clips.begin(), clips.end(),
                         [&](const TimelineSegment& c) { return playsSound(c) && overlaps(c, from, to); }))
            continue;
        const UUID laneId = work.tracks[i].id;
        (void)work.split(from, std::set<UUID>{laneId});
        (void)work.split(to, std::set<UUID>{laneId});
        TimelineTrack& lane = work.tracks[i];
        for (std::size_t k = 0; k < lane.segments.size(); ++k) {
            TimelineSegment& clip = lane.segments[k];
            const bool inside = clip.timelineStart >= from - 0.05 && clip.timelineEnd() <= to + 0.05;
            if (!playsSound(clip) || !overlaps(clip, from, to) || !inside)
                continue;
            clip.provenance = Provenance::manual;
            ++changed;
            if (!gainDB) {
                clip.audioMuted = true;
                fadeNeighbours(lane, lane.segments[k]);
                continue;
            }
            clip.audioVolume = AudioLevel::clampGain(clip.audioVolume.value_or(lane.volume) * gainFactor(*gainDB));
        }
    }
    if (changed == 0)
        return std::nullopt;
    *this = std::move(work);
    const std::string range = format("%.2f–%.2f วิ", from, to);
    if (!gainDB)
        return "ปิดเสียงช่วง " + range;
    char text[200];
    if (*gainDB < 0)
        std::snprintf(text, sizeof text, "ลดเสียง %.0f dB ช่วง %s", -*gainDB, range.c_str());
    else
        std::snprintf(text, sizeof text, "เพิ่มเสียง %.0f dB ช่วง %s", *gainDB, range.c_str());
    return std::string(text);
}

TimelineDocument::UndoName TimelineDocument::setLaneLevel(const UUID& laneID, std::optional<double> volumeDB,
                                                          std::optional<bool> muted, std::optional<bool> ducked,
                                                          std::optional<double> duckDB) {
    auto track = std::find_if(tracks.begin(), tracks.end(), [&](const TimelineTrack& t) { return t.id == laneID; });
    if (track == tracks.end())
        return std::nullopt;
    const TimelineTrack before = *track;
    if (volumeDB)
        track->volume = gainFactor(*volumeDB);
    if (muted)
        track->isMuted = *muted;
    if (ducked)
        track->duckedByVoice = *ducked;
    // A depth that is not a number could not be written back; it counts as not given.
    if (duckDB && std::isfinite(*duckDB))
        track->duckDB = *duckDB;
    if (*track == before)
        return std::nullopt;
    return "ปรับแถว " + track->name;
}

} // namespace rediv
