#pragma once

#include <string>

#include "base/json_value.h"
#include "editing/edit_command_result.h"
#include "timeline/timeline_document.h"

namespace rediv::test {

// Six main shots of 4 s from one file in source order (shot 4 has the film
// look, shot 5 exposure +10, shot 6 is ignored), an inset on a layer row from
// 2 s to 6 s and one sound clip.
inline TimelineDocument colourDocument() {
    TimelineDocument d;
    TimelineTrack main;
    main.kind = TrackKind::primaryVideo;
    main.isMagnetic = true;
    for (int i = 0; i < 6; ++i) {
        TimelineSegment s;
        s.sourceURL = "file:///clips/talk.mp4";
        s.sourceStart = 4.0 * i;
        s.duration = 4;
        main.segments.push_back(s);
    }
    main.segments[3].color = ColorGrade{.filter = ColorFilter::film};
    main.segments[4].color = ColorGrade{.exposure = 10};
    main.segments[5].state = SegmentState::ignored;
    d.tracks.push_back(main);
    TimelineTrack row;
    row.kind = TrackKind::overlayVideo;
    TimelineSegment inset;
    inset.sourceURL = "file:///clips/broll.mp4";
    inset.timelineStart = 2;
    inset.duration = 4;
    row.segments.push_back(inset);
    d.tracks.push_back(row);
    TimelineTrack sound;
    sound.kind = TrackKind::audio;
    sound.segments.push_back(TimelineSegment{});
    d.tracks.push_back(sound);
    d.relayout();
    return d;
}

inline EditCommandBrief::Op op(const std::string& json) { return *EditCommandBrief::Op::read(*parseJSON(json)); }

} // namespace rediv::test
