#pragma once

#include <string>
#include <vector>

#include "timeline/timeline_document.h"

namespace rediv::test {

// A clip of `url` on the timeline at start … start + duration.
inline TimelineSegment audioClip(double start, double duration, const std::string& url = "file:///c/a.mp4") {
    TimelineSegment s;
    s.sourceURL = url;
    s.timelineStart = start;
    s.duration = duration;
    return s;
}

// An audio lane of that name holding the clips.
inline TimelineTrack audioLane(const std::string& name, std::vector<TimelineSegment> clips) {
    TimelineTrack t;
    t.kind = TrackKind::audio;
    t.name = name;
    t.segments = std::move(clips);
    return t;
}

} // namespace rediv::test
