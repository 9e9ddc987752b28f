// The generated timeline the benchmarks load and write: 10 000 segments with
// keyframes spread over a main track, an insert row and two sound lanes.
#pragma once

#include <cstddef>
#include <string>

#include "timeline/timeline_document.h"

namespace rediv::bench {

constexpr int kTimelineItems = 10000;

inline TimelineDocument makeTimeline() {
    TimelineDocument d;
    TrackKind kinds[] = {TrackKind::primaryVideo, TrackKind::overlayVideo, TrackKind::audio, TrackKind::audio};
    for (TrackKind kind : kinds) {
        TimelineTrack t;
        t.kind = kind;
        t.name = kind == TrackKind::audio ? "เสียงประกอบ" : "วิดีโอ";
        t.isMagnetic = kind == TrackKind::primaryVideo;
        d.tracks.push_back(t);
    }
    for (int i = 0; i < kTimelineItems; ++i) {
        TimelineSegment s;
        s.sourceURL = "file:///home/user/Videos/project/clips/%E0%B8%84%E0%B8%A5%E0%B8%B4%E0%B8%9B-" +
                      std::to_string(i % 300) + ".mp4";
        s.sourceStart = i * 0.37;
        s.duration = 1.5 + (i % 7) * 0.033;
        s.timelineStart = i * 1.9;
        s.label = "พูดถึงสินค้าตัวที่ " + std::to_string(i);
        s.scale = 1.0 + (i % 5) * 0.01;
        for (int k = 0; k < 3; ++k) {
            Keyframe key;
            key.property = static_cast<KeyframeProperty>(k);
            key.time = k * 0.5;
            key.value = 1.0 + k * 0.0125;
            key.easing = KeyframeEasing::easeInOut;
            s.keyframes.push_back(key);
        }
        d.tracks[static_cast<std::size_t>(i % 4)].segments.push_back(std::move(s));
    }
    d.relayout();
    return d;
}

} // namespace rediv::bench
