#include <cmath>

#include "document_builders.h"
#include "support/test_support.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using test::EditCase;
using test::makeSegment;
using test::makeTrack;
using test::segmentID;
using Edge = TimelineDocument::Edge;

Keyframe key(KeyframeProperty p, double time, double value, KeyframeEasing easing = KeyframeEasing::linear) {
    Keyframe k;
    k.property = p;
    k.time = time;
    k.value = value;
    k.easing = easing;
    return k;
}

TimelineDocument one(double duration) { return test::mainTrackDocument({duration}); }

// A free (non-magnetic) overlay row holding one segment.
TimelineDocument freeRow(TimelineSegment s) {
    TimelineDocument d;
    d.tracks.push_back(makeTrack(TrackKind::overlayVideo, {std::move(s)}));
    return d;
}

TimelineDocument withOpacityKeys() {
    TimelineSegment s = makeSegment(10, 0);
    s.keyframes = {key(KeyframeProperty::opacity, 1, 0.2, KeyframeEasing::easeIn), key(KeyframeProperty::opacity, 3, 1)};
    return freeRow(s);
}

TimelineDocument fittedSong(double fadeOut) {
    TimelineSegment s = makeSegment(20, 0, "file:///p/assets/music-fit/song.m4a");
    s.audioFadeOut = fadeOut;
    return freeRow(s);
}

TimelineDocument sourced(double sourceStart, double speed, double duration = 10, double start = 0) {
    TimelineSegment s = makeSegment(duration, start);
    s.sourceStart = sourceStart;
    s.speed = speed;
    return freeRow(s);
}

const TimelineSegment& first(const TimelineDocument& d) { return d.tracks[0].segments[0]; }

const EditCase kTrimCases[] = {
    {"EndTrimShorterThanAFrameRefused", [] { return one(5); },
     [](TimelineDocument& d) { return d.trim(segmentID(d, 0, 0), Edge::end, 0.03, std::nullopt); }, std::nullopt},
    {"EndTrimToOneFrame", [] { return one(5); },
     [](TimelineDocument& d) { return d.trim(segmentID(d, 0, 0), Edge::end, 1.0 / 30, std::nullopt); },
     "ปรับขอบคลิป",
     [](const auto&, const auto& after) {
         EXPECT_DOUBLE_EQ(first(after).duration, 1.0 / 30);
         EXPECT_EQ(first(after).provenance, Provenance::manual);
     }},
    {"SlowFrameRateMeansASecond",
     [] {
         auto d = one(5);
         d.frameRate = 0.5;
         return d;
     },
     [](TimelineDocument& d) { return d.trim(segmentID(d, 0, 0), Edge::end, 0.9, std::nullopt); }, std::nullopt},
    {"EndTrimStopsAtTheSource", [] { return sourced(8, 2); },
     [](TimelineDocument& d) { return d.trim(segmentID(d, 0, 0), Edge::end, 50, 10.0); }, "ปรับขอบคลิป",
     [](const auto&, const auto& after) { EXPECT_DOUBLE_EQ(first(after).duration, 1); }},
    {"EndTrimLimitFloorsTheSpeed", [] { return sourced(8, 0.005); },
     [](TimelineDocument& d) { return d.trim(segmentID(d, 0, 0), Edge::end, 500, 10.0); }, "ปรับขอบคลิป",
     [](const auto&, const auto& after) { EXPECT_DOUBLE_EQ(first(after).duration, 200); }},
    {"StartTrimToNegativeAtZeroRefused", [] { return one(5); },
     [](TimelineDocument& d) { return d.trim(segmentID(d, 0, 0), Edge::start, -1, std::nullopt); }, std::nullopt},
    {"StartTrimBeforeTheSourceRefused", [] { return sourced(1, 1, 5, 5); },
     [](TimelineDocument& d) { return d.trim(segmentID(d, 0, 0), Edge::start, 3, std::nullopt); }, std::nullopt},
    {"StartTrimRebasesKeyframes", withOpacityKeys,
     [](TimelineDocument& d) { return d.trim(segmentID(d, 0, 0), Edge::start, 2, std::nullopt); }, "ปรับขอบคลิป",
     [](const TimelineDocument& before, const TimelineDocument& after) {
         const auto& ks = first(after).keyframes;
         ASSERT_EQ(ks.size(), 2u);
         EXPECT_EQ(ks[0].time, 0);
         EXPECT_DOUBLE_EQ(ks[0].value, first(before).value(KeyframeProperty::opacity, 2));
         EXPECT_EQ(ks[0].easing, KeyframeEasing::easeIn);
         EXPECT_NE(ks[0].id, first(before).keyframes[0].id);
         EXPECT_EQ(ks[1].time, 1);
         EXPECT_EQ(first(after).timelineStart, 2);
         EXPECT_EQ(first(after).sourceStart, 2);
         EXPECT_EQ(first(after).duration, 8);
     }},
    {"StartTrimEarlierShiftsKeyframesLater",
     [] {
         TimelineSegment s = makeSegment(10, 5);
         s.sourceStart = 4;
         s.keyframes = {key(KeyframeProperty::scale, 1, 2)};
         return freeRow(s);
     },
     [](TimelineDocument& d) { return d.trim(segmentID(d, 0, 0), Edge::start, 3, std::nullopt); }, "ปรับขอบคลิป",
     [](const auto&, const auto& after) {
         ASSERT_EQ(first(after).keyframes.size(), 1u);
         EXPECT_EQ(first(after).keyframes[0].time, 3);
     }},
    {"FittedSongGetsALongerFade", [] { return fittedSong(0.1); },
     [](TimelineDocument& d) { return d.trim(segmentID(d, 0, 0), Edge::end, 8, std::nullopt); }, "ปรับขอบคลิป",
     [](const auto&, const auto& after) { EXPECT_DOUBLE_EQ(first(after).audioFadeOut, 1.2); }},
    {"FittedSongBarelyShorterKeepsItsFade", [] { return fittedSong(0.1); },
     [](TimelineDocument& d) { return d.trim(segmentID(d, 0, 0), Edge::end, 19.98, std::nullopt); }, "ปรับขอบคลิป",
     [](const auto&, const auto& after) { EXPECT_DOUBLE_EQ(first(after).audioFadeOut, 0.1); }},
    {"FittedSongWithItsOwnFadeKeepsIt", [] { return fittedSong(0.5); },
     [](TimelineDocument& d) { return d.trim(segmentID(d, 0, 0), Edge::end, 15, std::nullopt); }, "ปรับขอบคลิป",
     [](const auto&, const auto& after) { EXPECT_DOUBLE_EQ(first(after).audioFadeOut, 0.5); }},
};

TEST(TimelineDocumentTrim, Table) { test::runEditCases(kTrimCases); }

TimelineDocument splittable() {
    TimelineDocument d = test::mainTrackDocument({4, 6});
    TimelineSegment& s = d.tracks[0].segments[0];
    s.transitionOutSeconds = 0.5;
    s.audioFadeIn = 0.3;
    s.audioFadeOut = 0.4;
    s.keyframes = {key(KeyframeProperty::scale, 1, 1), key(KeyframeProperty::scale, 2, 2, KeyframeEasing::easeOut),
                   key(KeyframeProperty::scale, 3, 3)};
    return d;
}

const EditCase kSplitCases[] = {
    {"AtTheStartCutsNothing", splittable, [](TimelineDocument& d) { return d.split(0, std::nullopt); }, std::nullopt},
    {"WithinAFrameOfTheEndCutsNothing", splittable, [](TimelineDocument& d) { return d.split(3.98, std::nullopt); },
     std::nullopt},
    {"EmptyTrackSetCutsNothing", splittable, [](TimelineDocument& d) { return d.split(2, std::set<UUID>{}); },
     std::nullopt},
    {"AtTheEndBelongsToTheNext", splittable, [](TimelineDocument& d) { return d.split(4, std::nullopt); },
     std::nullopt},
    {"HalvesShareTheWork", splittable, [](TimelineDocument& d) { return d.split(2, std::nullopt); }, "แยกคลิป",
     [](const TimelineDocument& before, const TimelineDocument& after) {
         const auto& segs = after.tracks[0].segments;
         ASSERT_EQ(segs.size(), 3u);
         const TimelineSegment& left = segs[0];
         const TimelineSegment& right = segs[1];
         EXPECT_EQ(left.id, first(before).id);
         EXPECT_NE(right.id, left.id);
         EXPECT_EQ(left.transitionOutSeconds, 0);
         EXPECT_EQ(left.audioFadeOut, 0);
         EXPECT_EQ(left.audioFadeIn, 0.3);
         EXPECT_EQ(right.transitionOutSeconds, 0.5);
         EXPECT_EQ(right.audioFadeOut, 0.4);
         EXPECT_EQ(right.audioFadeIn, 0);
         EXPECT_EQ(right.sourceStart, 2);
         // The keyframe on the cut turns up in both halves.
         ASSERT_EQ(left.keyframes.size(), 2u);
         EXPECT_EQ(left.keyframes[1].time, 2);
         EXPECT_EQ(left.keyframes[1].id, first(before).keyframes[1].id);
         ASSERT_EQ(right.keyframes.size(), 2u);
         EXPECT_EQ(right.keyframes[0].time, 0);
         EXPECT_EQ(right.keyframes[0].easing, KeyframeEasing::easeOut);
         EXPECT_NE(right.keyframes[0].id, first(before).keyframes[1].id);
         EXPECT_EQ(right.keyframes[1].time, 1);
     }},
    {"RightHalfJoinsTheGroup",
     [] {
         TimelineDocument d = splittable();
         d.makeGroup({segmentID(d, 0, 0), segmentID(d, 0, 1)}, std::nullopt);
         return d;
     },
     [](TimelineDocument& d) { return d.split(1, std::nullopt); }, "แยกคลิป",
     [](const auto&, const TimelineDocument& after) {
         ASSERT_EQ(after.groups.size(), 1u);
         EXPECT_EQ(after.groups[0].members.size(), 3u);
     }},
    {"FreeTrackSkipsAnIgnoredSegmentFirst",
     [] {
         TimelineDocument d;
         d.tracks.push_back(makeTrack(TrackKind::overlayVideo,
                                      {makeSegment(4, 0, "file:///x.mp4", SegmentState::ignored), makeSegment(4, 1)}));
         return d;
     },
     [](TimelineDocument& d) { return d.split(2, std::nullopt); }, "แยกคลิป",
     [](const auto&, const TimelineDocument& after) {
         ASSERT_EQ(after.tracks[0].segments.size(), 3u);
         EXPECT_EQ(after.tracks[0].segments[0].state, SegmentState::ignored);
         EXPECT_EQ(after.tracks[0].segments[1].duration, 1);
     }},
};

TEST(TimelineDocumentSplit, Table) { test::runEditCases(kSplitCases); }

const EditCase kOtherCases[] = {
    {"SlipClampsAtZero", [] { return sourced(3, 1); },
     [](TimelineDocument& d) { return d.slip(segmentID(d, 0, 0), -5, std::nullopt); }, "เลื่อนเนื้อในคลิป",
     [](const auto&, const auto& after) { EXPECT_EQ(first(after).sourceStart, 0); }},
    {"SlipToTheSamePlaceRefused", [] { return sourced(0, 1); },
     [](TimelineDocument& d) { return d.slip(segmentID(d, 0, 0), -5, std::nullopt); }, std::nullopt},
    {"SpeedCappedAtFour", [] { return one(10); },
     [](TimelineDocument& d) { return d.setSpeed(segmentID(d, 0, 0), 10); }, "ปรับความเร็ว",
     [](const auto&, const auto& after) {
         EXPECT_EQ(first(after).speed, 4);
         EXPECT_EQ(first(after).duration, 2.5);
     }},
    {"SpeedFloorQuarter", [] { return one(10); },
     [](TimelineDocument& d) { return d.setSpeed(segmentID(d, 0, 0), 0.1); }, "ปรับความเร็ว",
     [](const auto&, const auto& after) { EXPECT_EQ(first(after).speed, 0.25); }},
    {"ShortClipLimitsTheSpeed", [] { return one(0.2); },
     [](TimelineDocument& d) { return d.setSpeed(segmentID(d, 0, 0), 4); }, "ปรับความเร็ว",
     [](const auto&, const auto& after) { EXPECT_DOUBLE_EQ(first(after).speed, 2.0); }},
    {"TinyClipGetsQuarterSpeedAndTheFloorLength", [] { return one(0.01); },
     [](TimelineDocument& d) { return d.setSpeed(segmentID(d, 0, 0), 3); }, "ปรับความเร็ว",
     [](const auto&, const auto& after) {
         EXPECT_EQ(first(after).speed, 0.25);
         EXPECT_DOUBLE_EQ(first(after).duration, 0.1);
     }},
    {"DoubleSpeedHalvesTimes",
     [] {
         TimelineDocument d = one(4);
         d.tracks[0].segments[0].transitionOutSeconds = 3;
         d.tracks[0].segments[0].keyframes = {key(KeyframeProperty::scale, 2, 1)};
         return d;
     },
     [](TimelineDocument& d) { return d.setSpeed(segmentID(d, 0, 0), 2); }, "ปรับความเร็ว",
     [](const auto&, const auto& after) {
         EXPECT_EQ(first(after).duration, 2);
         EXPECT_EQ(first(after).transitionOutSeconds, 1);
         EXPECT_EQ(first(after).keyframes[0].time, 1);
     }},
    {"SameSpeedRefused", [] { return one(4); }, [](TimelineDocument& d) { return d.setSpeed(segmentID(d, 0, 0), 1); },
     std::nullopt},
    {"DeleteClosesTheGapAndLeavesTheGroup",
     [] {
         TimelineDocument d = test::mainTrackDocument({1, 2, 3});
         d.makeGroup({segmentID(d, 0, 0), segmentID(d, 0, 1)}, std::nullopt);
         return d;
     },
     [](TimelineDocument& d) { return d.deleteSegment(segmentID(d, 0, 0), false); }, "ลบคลิป",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.tracks[0].segments[0].timelineStart, 0);
         EXPECT_EQ(after.duration(), 5);
         EXPECT_TRUE(after.groups.empty());
     }},
    {"ProposingByStateAnswersBringBack", [] { return test::mainTrackDocument({1, 2}); },
     [](TimelineDocument& d) { return d.setState(segmentID(d, 0, 0), SegmentState::proposedCut); }, "เอาคลิปกลับมา"},
    {"ParkingClosesTime", [] { return test::mainTrackDocument({1, 2}); },
     [](TimelineDocument& d) { return d.setState(segmentID(d, 0, 0), SegmentState::ignored); }, "พักคลิปไว้",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(after.duration(), 2); }},
    {"SameStateRefused", [] { return test::mainTrackDocument({1}); },
     [](TimelineDocument& d) { return d.setState(segmentID(d, 0, 0), SegmentState::active); }, std::nullopt},
    {"RestoreTakesStartsInsideTheClosedRange",
     [] {
         TimelineDocument d;
         d.tracks.push_back(makeTrack(TrackKind::overlayVideo,
                                      {makeSegment(2, 1, "file:///a.mp4", SegmentState::ignored),
                                       makeSegment(2, 3, "file:///b.mp4", SegmentState::ignored),
                                       makeSegment(2, 0.5, "file:///c.mp4", SegmentState::ignored)}));
         return d;
     },
     [](TimelineDocument& d) { return d.restoreAll(1, 3); }, "กู้คลิปที่พักไว้",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.tracks[0].segments[0].state, SegmentState::active);
         EXPECT_EQ(after.tracks[0].segments[1].state, SegmentState::active);
         EXPECT_EQ(after.tracks[0].segments[2].state, SegmentState::ignored);
     }},
    {"MoveToIndexClampsToTheFront", [] { return test::mainTrackDocument({1, 2, 3}); },
     [](TimelineDocument& d) { return d.moveToIndex(segmentID(d, 0, 2), -3); }, "ย้ายลำดับคลิป",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(after.tracks[0].segments[0].duration, 3); }},
    {"MoveToIndexClampsToTheEnd", [] { return test::mainTrackDocument({1, 2, 3}); },
     [](TimelineDocument& d) { return d.moveToIndex(segmentID(d, 0, 0), 99); }, "ย้ายลำดับคลิป",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(after.tracks[0].segments[2].duration, 1); }},
    {"MoveToTheSameIndexRefused", [] { return test::mainTrackDocument({1, 2}); },
     [](TimelineDocument& d) { return d.moveToIndex(segmentID(d, 0, 1), 5); }, std::nullopt},
    {"MoveInTimeOnAMagneticTrackRefused", [] { return test::mainTrackDocument({1, 2}); },
     [](TimelineDocument& d) { return d.moveToTime(segmentID(d, 0, 1), 5); }, std::nullopt},
    {"MoveInTimeOnAFreeTrack", [] { return sourced(0, 1, 2, 3); },
     [](TimelineDocument& d) { return d.moveToTime(segmentID(d, 0, 0), -4); }, "ย้ายคลิป",
     [](const auto&, const auto& after) { EXPECT_EQ(first(after).timelineStart, 0); }},
    {"UnknownIdRefused", [] { return one(3); }, [](TimelineDocument& d) { return d.deleteSegment(UUID::random(), true); },
     std::nullopt},
};

TEST(TimelineDocumentEdits, Table) { test::runEditCases(kOtherCases); }

TEST(TimelineDocument, PlayheadSplitPicksTracks) {
    TimelineDocument d = test::mainTrackDocument({4, 4});
    d.tracks[0].isHidden = true;
    TimelineTrack hiddenRow = makeTrack(TrackKind::overlayVideo, {makeSegment(4, 0)});
    hiddenRow.isHidden = true;
    TimelineTrack lockedRow = makeTrack(TrackKind::overlayVideo, {makeSegment(4, 0)});
    lockedRow.isLocked = true;
    d.tracks.push_back(hiddenRow);
    d.tracks.push_back(lockedRow);
    d.tracks.push_back(makeTrack(TrackKind::audio, {makeSegment(4, 0)}));
    EXPECT_EQ(d.playheadSplitTrackIDs(2, {}), (std::set<UUID>{d.tracks[0].id}));
    EXPECT_TRUE(d.playheadSplitTrackIDs(2, {segmentID(d, 2, 0)}).empty());
    EXPECT_TRUE(d.playheadSplitTrackIDs(2, {segmentID(d, 0, 1)}).empty());
    EXPECT_EQ(d.playheadSplitTrackIDs(2, {segmentID(d, 0, 0)}), (std::set<UUID>{d.tracks[0].id}));
    EXPECT_TRUE(TimelineDocument().playheadSplitTrackIDs(1, {}).empty());
}

} // namespace
} // namespace rediv
