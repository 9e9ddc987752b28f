#include "media/composition_sound.h"

#include "timeline/segment_time_map.h"
#include "timeline/timeline_document.h"

namespace rediv::CompositionBuilder {

namespace {

std::vector<SoundLane> lanesOf(const TimelineDocument& document) {
    std::vector<SoundLane> lanes;
    lanes.reserve(document.tracks.size());
    for (const TimelineTrack& track : document.tracks)
        lanes.push_back(laneOf(track));
    return lanes;
}

} // namespace

SegmentSound soundOf(const TimelineSegment& segment) {
    SegmentSound sound;
    sound.timelineStart = segment.timelineStart;
    sound.duration = segment.duration;
    sound.audioVolume = segment.audioVolume;
    sound.audioFadeIn = segment.audioFadeIn;
    sound.audioFadeOut = segment.audioFadeOut;
    sound.audioMuted = segment.isAudioMuted();
    sound.voiceOver = segment.isVoiceOver();
    sound.fromFootage = segment.isFromFootage();
    sound.ambienceStem = segment.isAmbience();
    if (segment.speedCurve && segment.speedCurve->mutesFastParts()) {
        for (const SegmentTimeMap::Range& range :
             SegmentTimeMap::curve(*segment.speedCurve, segment.duration).fastRanges)
            sound.fastRanges.push_back({range.lower, range.upper});
    }
    return sound;
}

SoundLane laneOf(const TimelineTrack& track) {
    SoundLane lane;
    lane.isAudio = track.kind == TrackKind::audio;
    lane.isMuted = track.isMuted;
    lane.isHidden = track.isHidden;
    lane.includesSourceAudio = track.includesSourceAudio;
    for (const TimelineSegment& segment : track.activeSegments())
        lane.activeSegments.push_back(soundOf(segment));
    return lane;
}

ClipGain makeClipGain(const TimelineSegment& segment, double trackVolume) {
    return ClipGain::make(soundOf(segment), trackVolume);
}

std::vector<TimeRange> mutesOf(const TimelineSegment& segment) { return ClipGain::mutesOf(soundOf(segment)); }

std::vector<TimeRange> voiceRanges(const TimelineDocument& document) { return voiceRanges(lanesOf(document)); }

std::vector<TimeRange> voiceOverRanges(const TimelineDocument& document) {
    return voiceOverRanges(lanesOf(document));
}

} // namespace rediv::CompositionBuilder
