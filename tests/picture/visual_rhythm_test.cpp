#include "picture/visual_rhythm.h"

#include "support/test_support.h"
#include "timeline/document_builders.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

OverlayItem item(OverlayKind kind, double start) {
    OverlayItem o;
    o.kind = kind;
    o.start = start;
    o.duration = 1;
    return o;
}

TEST(VisualRhythm, EmptyDocument) {
    const TimelineDocument d;
    EXPECT_TRUE(VisualRhythm::changes(d).empty());
    EXPECT_TRUE(VisualRhythm::stills(d, VisualRhythm::maxStill).empty());
    EXPECT_EQ(VisualRhythm::perTenSeconds(d), 0);
}

TEST(VisualRhythm, OneLongShotAndAnEffect) {
    TimelineDocument d = test::mainTrackDocument({20});
    EXPECT_EQ(VisualRhythm::changes(d), std::vector<double>{0});
    EXPECT_EQ(VisualRhythm::stills(d, 6), (std::vector<TimeRange>{{0, 20}}));
    d.effects.push_back(VideoEffect::make(VideoEffectKind::shake, 8));
    EXPECT_EQ(VisualRhythm::changes(d), (std::vector<double>{0, 8}));
    EXPECT_EQ(VisualRhythm::stills(d, 6), (std::vector<TimeRange>{{0, 8}, {8, 20}}));
    // A keyframe past the end is dropped; one inside counts.
    Keyframe late;
    late.time = 30;
    Keyframe inside;
    inside.time = 2;
    d.tracks[0].segments[0].keyframes = {late, inside};
    EXPECT_EQ(VisualRhythm::changes(d), (std::vector<double>{0, 2, 8}));
}

TEST(VisualRhythm, StillsSkipAGapInTheLastSecond) {
    TimelineDocument d = test::mainTrackDocument({3.5, 6.5});
    EXPECT_EQ(VisualRhythm::stills(d, 6), (std::vector<TimeRange>{{3.5, 10}}));
    TimelineDocument e = test::mainTrackDocument({2, 7.2, 0.8});
    EXPECT_EQ(VisualRhythm::stills(e, 6), (std::vector<TimeRange>{{2, 9.2}}));
}

TEST(VisualRhythm, WhatCountsAsAChange) {
    TimelineDocument d = test::mainTrackDocument({10});
    d.overlays.push_back(item(OverlayKind::caption, 4));
    EXPECT_EQ(VisualRhythm::changes(d), std::vector<double>{0});
    d.overlays.push_back(item(OverlayKind::text, 4));
    OverlayItem parked = item(OverlayKind::text, 6);
    parked.cutAway = OverlayCutAway{};
    d.overlays.push_back(parked);
    EXPECT_EQ(VisualRhythm::changes(d), (std::vector<double>{0, 4}));
    const std::size_t hidden = test::addRow(d, TrackKind::overlayVideo, {test::makeSegment(1, 7)});
    d.tracks[hidden].isHidden = true;
    test::addRow(d, TrackKind::overlayVideo, {test::makeSegment(3, 2)});
    EXPECT_EQ(VisualRhythm::changes(d), (std::vector<double>{0, 2, 4, 5}));
}

TEST(VisualRhythm, ChangesCloserThanATenthCountOnce) {
    TimelineDocument d = test::mainTrackDocument({1.0, 0.04, 0.96, 8});
    EXPECT_EQ(VisualRhythm::changes(d).size(), 4u);
    EXPECT_NEAR(VisualRhythm::perTenSeconds(d), 3.0, 1e-12);
}

} // namespace
} // namespace rediv
