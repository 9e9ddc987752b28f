#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/json_value.h"
#include "base/lenient_json.h"
#include "base/uuid.h"
#include "timeline/sound_records.h"
#include "timeline/timeline_segment.h"

namespace rediv {

// The handles of one cut: how much of a transition lies before and after it.
struct TransitionHandles {
    double preRoll = 0;
    double postRoll = 0;
    friend bool operator==(const TransitionHandles&, const TransitionHandles&) = default;
};

// One transition as it plays on a magnetic track.
struct TransitionWindow {
    UUID segmentID;
    TransitionKind kind = TransitionKind::dissolve;
    double lower = 0;
    double upper = 0;
    friend bool operator==(const TransitionWindow&, const TransitionWindow&) = default;
};

// One row or lane of the timeline.
struct TimelineTrack {
    UUID id = UUID::random();
    TrackKind kind = TrackKind::primaryVideo;
    std::string name;
    std::vector<TimelineSegment> segments;
    bool isMagnetic = false; // segments packed end to end in list order
    bool isMuted = false;
    bool isHidden = false;
    bool includesSourceAudio = false;
    double volume = 1;
    bool duckedByVoice = false;
    std::optional<double> duckDB;
    std::optional<MusicStyle> musicStyle;
    std::optional<ForwardDuck> forward;
    bool isLocked = false;
    bool isItemRow = false;
    UnreadableJSON unreadable; // what reading could not understand, written back in place

    // No segment, readable or set aside by the lenient reader: only such a
    // track may be dropped, or the set-aside ones would go with it.
    bool holdsNoSegments() const;

    std::vector<TimelineSegment> activeSegments() const;
    // The playing segments that are not gap clips, in order.
    std::vector<TimelineSegment> footageSegments() const;
    // Playing gap clips.
    std::size_t gapCount() const;
    double duration() const;
    bool carriesSound() const { return kind == TrackKind::audio || includesSourceAudio; }

    // Music style and forward settings as they play: an absent style is a
    // bed, absent settings are the defaults.
    bool isMusicForward() const { return musicStyle == MusicStyle::forward; }
    MusicStyle musicStyleOrBed() const { return musicStyle.value_or(MusicStyle::bed); }
    ForwardDuck forwardSettings() const { return forward.value_or(ForwardDuck{}); }

    // Transition arithmetic of a cut between a and its playing successor b.
    static double clampedOverlap(const TimelineSegment& a, const TimelineSegment& b);
    static TransitionHandles transitionHandles(const TimelineSegment& a, const TimelineSegment& b,
                                               std::optional<double> outgoingTail);
    std::vector<TransitionWindow> compositionTransitionWindows() const;

    friend bool operator==(const TimelineTrack&, const TimelineTrack&) = default;
};

} // namespace rediv
