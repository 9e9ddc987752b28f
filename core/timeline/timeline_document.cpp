#include "timeline/timeline_document.h"

#include <algorithm>
#include <cmath>

#include "base/url.h"
#include "timeline/file_names.h"

namespace rediv {

TimelineDocument TimelineDocument::fromClips(const std::vector<TimelineClip>& clips, RenderSize renderSize) {
    TimelineTrack main;
    main.kind = TrackKind::primaryVideo;
    main.name = "วิดีโอ";
    main.isMagnetic = true;
    main.includesSourceAudio = true;
    for (const TimelineClip& clip : clips) {
        if (!clip.included || !clip.durationS || !(*clip.durationS > 0))
            continue;
        TimelineSegment segment;
        segment.sourceURL = clip.url;
        segment.sourceStart = 0;
        segment.duration = *clip.durationS;
        segment.label = stemOf(clip.url);
        main.segments.push_back(std::move(segment));
    }
    TimelineDocument document;
    document.tracks.push_back(std::move(main));
    document.renderSize = renderSize;
    document.relayout();
    return document;
}

std::optional<SegmentLocation> TimelineDocument::segment(const UUID& id) const {
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const auto& segments = tracks[t].segments;
        for (std::size_t s = 0; s < segments.size(); ++s) {
            if (segments[s].id == id)
                return SegmentLocation{t, s};
        }
    }
    return std::nullopt;
}

TimelineSegment* TimelineDocument::findSegment(const UUID& id) {
    std::optional<SegmentLocation> at = segment(id);
    return at ? &tracks[at->trackIndex].segments[at->segmentIndex] : nullptr;
}

std::optional<TimelineTrack> TimelineDocument::track(const UUID& id) const {
    for (const TimelineTrack& t : tracks) {
        if (t.id == id)
            return t;
    }
    return std::nullopt;
}

std::optional<std::size_t> TimelineDocument::primaryIndex() const {
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].kind == TrackKind::primaryVideo)
            return i;
    }
    return std::nullopt;
}

double TimelineDocument::duration() const {
    double end = 0;
    for (const TimelineTrack& t : tracks)
        end = std::max(end, t.duration());
    return end;
}

void TimelineDocument::relayout() {
    for (TimelineTrack& t : tracks) {
        if (!t.isMagnetic)
            continue;
        double position = 0;
        for (TimelineSegment& s : t.segments) {
            s.timelineStart = position;
            if (s.isActive())
                position += s.duration;
        }
    }
}

void TimelineDocument::setFrameRate(double rate) {
    frameRate = rate;
    frameRateIsExplicit = true;
}

void TimelineDocument::setDetectedFrameRate(double rate) {
    frameRate = rate;
    frameRateIsExplicit = false;
}

double TimelineDocument::oneFrame() const {
    double rate = std::isnan(frameRate) ? 1.0 : std::max(1.0, frameRate);
    return 1.0 / rate;
}

} // namespace rediv
