#pragma once

#include <string>
#include <vector>

#include "timeline/timeline_document.h"

namespace rediv::test {

inline TimelineSegment mediaSegment(std::string url, double start, double duration, double sourceStart = 0) {
    TimelineSegment segment;
    segment.sourceURL = std::move(url);
    segment.timelineStart = start;
    segment.duration = duration;
    segment.sourceStart = sourceStart;
    return segment;
}

inline TimelineTrack mediaTrack(TrackKind kind, std::vector<TimelineSegment> segments, bool hidden = false) {
    TimelineTrack track;
    track.kind = kind;
    track.segments = std::move(segments);
    track.isHidden = hidden;
    return track;
}

inline TimelineDocument mediaDocument(std::vector<TimelineTrack> tracks, RenderSize size = {1080, 1920}) {
    TimelineDocument document;
    document.tracks = std::move(tracks);
    document.renderSize = size;
    return document;
}

} // namespace rediv::test
