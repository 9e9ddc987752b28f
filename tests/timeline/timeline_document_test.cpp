#include "timeline/timeline_document.h"

#include <cmath>

#include "document_builders.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using test::makeSegment;
using test::makeTrack;

TEST(TimelineDocument, RelayoutPacksPlayingSegmentsOnly) {
    TimelineDocument d;
    d.tracks.push_back(makeTrack(TrackKind::primaryVideo,
                                 {makeSegment(2), makeSegment(3, 0, "file:///b.mp4", SegmentState::ignored),
                                  makeSegment(1, 0, "file:///c.mp4", SegmentState::proposedCut), makeSegment(4)},
                                 true));
    d.tracks.push_back(makeTrack(TrackKind::overlayVideo, {makeSegment(2, 5), makeSegment(2, 1)}));
    const TimelineTrack freeBefore = d.tracks[1];
    d.relayout();
    std::vector<double> starts;
    for (const auto& s : d.tracks[0].segments)
        starts.push_back(s.timelineStart);
    EXPECT_EQ(starts, (std::vector<double>{0, 2, 2, 3}));
    EXPECT_EQ(d.duration(), 7);
    EXPECT_EQ(d.tracks[0].activeSegments().size(), 3u);
    EXPECT_EQ(d.tracks[1], freeBefore);
    test::expectInvariants(d);
}

TEST(TimelineDocument, PrimaryIndexIsTheFirstMainTrack) {
    TimelineDocument empty;
    EXPECT_EQ(empty.duration(), 0);
    EXPECT_FALSE(empty.primaryIndex());
    TimelineDocument d;
    d.tracks.push_back(makeTrack(TrackKind::audio, {}));
    d.tracks.push_back(makeTrack(TrackKind::primaryVideo, {}));
    d.tracks.push_back(makeTrack(TrackKind::primaryVideo, {}));
    EXPECT_EQ(d.primaryIndex(), 1u);
}

TEST(TimelineSegment, SourceArithmeticFloorsTheSpeed) {
    TimelineSegment s = makeSegment(2, 10);
    s.speed = 0;
    EXPECT_DOUBLE_EQ(s.sourceConsumed(), 0.02);
    s.speed = 2;
    s.sourceStart = 5;
    EXPECT_EQ(s.sourceConsumed(), 4);
    EXPECT_EQ(s.sourceEnd(), 9);
    EXPECT_EQ(s.sourceTimeForTimeline(12), 9);
    EXPECT_EQ(s.sourceTimeForTimeline(9), 3);
    EXPECT_TRUE(s.containsTimelineTime(10));
    EXPECT_FALSE(s.containsTimelineTime(12));
    EXPECT_FALSE(s.containsTimelineTime(std::nan("")));
}

TEST(TimelineDocument, FirstTimelineTakesIncludedClipsOfKnownLength) {
    std::vector<TimelineClip> clips = {
        {"file:///clips/a.mp4", true, 3.0},  {"file:///clips/x.mp4", false, 5.0},
        {"file:///clips/y.mp4", true, std::nullopt}, {"file:///clips/z.mp4", true, 0.0},
        {"file:///clips/b.MOV", true, 2.0},  {"file:///clips/n.mp4", true, std::nan("")},
    };
    TimelineDocument d = TimelineDocument::fromClips(clips, RenderSize{1920, 1080});
    ASSERT_EQ(d.tracks.size(), 1u);
    const TimelineTrack& main = d.tracks[0];
    EXPECT_EQ(main.name, "วิดีโอ");
    EXPECT_TRUE(main.isMagnetic);
    EXPECT_TRUE(main.includesSourceAudio);
    ASSERT_EQ(main.segments.size(), 2u);
    EXPECT_EQ(main.segments[0].label, "a");
    EXPECT_EQ(main.segments[1].label, "b");
    EXPECT_EQ(main.segments[1].timelineStart, 3);
    EXPECT_EQ(d.frameRate, 30);
    EXPECT_FALSE(d.frameRateIsExplicit);
    EXPECT_EQ(d.renderSize, (RenderSize{1920, 1080}));
}

TEST(TimelineDocument, FrameRateAssignmentMarksItChosen) {
    TimelineDocument d;
    d.setFrameRate(25);
    EXPECT_TRUE(d.frameRateIsExplicit);
    d.setDetectedFrameRate(29.97);
    EXPECT_FALSE(d.frameRateIsExplicit);
    EXPECT_EQ(d.frameRate, 29.97);
}

TEST(TimelineDocument, EqualityCoversKeptUnreadablePartsAndNaN) {
    TimelineDocument a = test::mainTrackDocument({1, 2});
    TimelineDocument b = a;
    EXPECT_EQ(a, b);
    b.unreadable.items["tracks"].push_back(PreservedItem{1, JSONValue("x")});
    EXPECT_NE(a, b);
    TimelineSegment s = makeSegment(1);
    s.opacity = std::nan("");
    TimelineSegment copy = s;
    EXPECT_NE(s, copy);
}

TEST(TrackKind, KindsAndFlags) {
    EXPECT_TRUE(isVideo(TrackKind::alternate));
    EXPECT_TRUE(isVideo(TrackKind::backgroundVideo));
    EXPECT_FALSE(isVideo(TrackKind::audio));
    EXPECT_EQ(focusGroup(TrackKind::backgroundVideo), TrackKind::overlayVideo);
    EXPECT_FALSE(segmentStateFromRaw("Active"));
    EXPECT_EQ(segmentStateFromRaw("proposedCut"), SegmentState::proposedCut);
    TimelineTrack muted = makeTrack(TrackKind::audio, {});
    muted.isMuted = true;
    EXPECT_TRUE(muted.carriesSound());
    TimelineTrack hidden = makeTrack(TrackKind::overlayVideo, {});
    hidden.isHidden = true;
    hidden.includesSourceAudio = true;
    EXPECT_TRUE(hidden.carriesSound());
}

} // namespace
} // namespace rediv
