// Where speech plays on the timeline: TimelineDocument members.
#include <algorithm>
#include <set>

#include "base/url.h"
#include "soundmix/montage_sound.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace {

bool contributes(const TimelineTrack& track, const TimelineSegment& segment) {
    if (track.kind == TrackKind::audio)
        return segment.isVoiceOver() || (segment.isFromFootage() && !segment.isAmbience());
    return track.includesSourceAudio;
}

void addSpanRanges(const TimelineSegment& segment, const std::vector<SpeechSpan>& spans,
                   std::vector<TimeRange>& out) {
    const double s0 = segment.sourceStart;
    const double s1 = segment.sourceStart + segment.sourceConsumed();
    const double end = segment.timelineEnd();
    for (const SpeechSpan& span : spans) {
        if (!(span.end > s0 && span.start < s1))
            continue;
        double a = std::max(span.start, s0);
        double b = std::min(span.end, s1);
        double lower = std::max(segment.timelineStart, segment.timelineTimeForSource(a));
        double upper = std::min(end, segment.timelineTimeForSource(b));
        if (upper > lower)
            out.push_back({lower, upper});
    }
}

} // namespace

std::vector<TimeRange> TimelineDocument::spokenRanges() const {
    std::set<UUID> inBursts;
    for (const std::vector<TimelineSegment>& burst : MontageSound::bursts(*this)) {
        for (const TimelineSegment& shot : burst)
            inBursts.insert(shot.id);
    }
    std::vector<TimeRange> ranges;
    for (const TimelineTrack& track : tracks) {
        if (track.isMuted || track.isHidden)
            continue;
        for (const TimelineSegment& segment : track.segments) {
            if (!contributes(track, segment) || !segment.isActive() || !(segment.duration > 0.0001) ||
                segment.isAudioMuted())
                continue;
            auto spans = speechSpans.find(URL{segment.sourceURL}.path());
            if (spans != speechSpans.end()) {
                addSpanRanges(segment, spans->second, ranges);
                continue;
            }
            bool wholeClip = track.kind == TrackKind::audio ||
                             (track.kind == TrackKind::primaryVideo && !inBursts.contains(segment.id));
            // A time that is not a number fails `upper > lower` and is left out,
            // so the sort below always sees comparable values.
            if (wholeClip && segment.timelineEnd() > segment.timelineStart)
                ranges.push_back({segment.timelineStart, segment.timelineEnd()});
        }
    }
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const TimeRange& a, const TimeRange& b) { return a.lower < b.lower; });
    std::vector<TimeRange> merged;
    for (const TimeRange& range : ranges) {
        if (!merged.empty() && range.lower <= merged.back().upper)
            merged.back().upper = std::max(merged.back().upper, range.upper);
        else
            merged.push_back(range);
    }
    return merged;
}

std::vector<std::string> TimelineDocument::speechSources() const {
    std::vector<std::string> sources;
    std::set<std::string> paths;
    for (const TimelineTrack& track : tracks) {
        const bool pictureSound = track.kind != TrackKind::audio && track.includesSourceAudio;
        for (const TimelineSegment& segment : track.segments) {
            const bool speech =
                pictureSound || segment.isVoiceOver() || (segment.isFromFootage() && !segment.isAmbience());
            if (speech && paths.insert(URL{segment.sourceURL}.path()).second)
                sources.push_back(segment.sourceURL);
        }
    }
    return sources;
}

bool TimelineDocument::hasForwardMusic() const {
    return std::any_of(tracks.begin(), tracks.end(), [](const TimelineTrack& track) {
        return track.kind == TrackKind::audio && track.isMusicForward() && !track.isMuted;
    });
}

} // namespace rediv
