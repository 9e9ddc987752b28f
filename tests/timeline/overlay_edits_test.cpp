#include <cmath>
#include <limits>

#include "document_builders.h"
#include "support/test_support.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using test::EditCase;
using test::makeSegment;
using test::makeTrack;
using test::segmentID;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

OverlayItem makeItem(OverlayKind kind, double start, double duration) {
    OverlayItem item;
    item.kind = kind;
    item.start = start;
    item.duration = duration;
    return item;
}

// A main track of `length` seconds with one overlay item at 1 s.
TimelineDocument documentWithItem(double length, OverlayKind kind = OverlayKind::image) {
    TimelineDocument d = test::mainTrackDocument({length});
    d.overlays.push_back(makeItem(kind, 1, 2));
    return d;
}

const OverlayItem& firstItem(const TimelineDocument& d) { return d.overlays.at(0); }

// The segment with this id, wherever it is.
const TimelineSegment& segmentWithID(const TimelineDocument& d, const UUID& id) {
    std::optional<SegmentLocation> where = d.segment(id);
    EXPECT_TRUE(where);
    return d.tracks.at(where->trackIndex).segments.at(where->segmentIndex);
}

TimelineDocument captions(std::vector<std::pair<double, double>> spans) {
    TimelineDocument d = test::mainTrackDocument({20});
    for (auto [start, end] : spans) {
        OverlayItem caption = makeItem(OverlayKind::caption, start, end - start);
        caption.text = "เดิม";
        d.overlays.push_back(caption);
    }
    return d;
}

// A main track of 10 s and an insert row with one 3 s clip at 5 s.
TimelineDocument withInsert() {
    TimelineDocument d = test::mainTrackDocument({10});
    TimelineSegment insert = makeSegment(3, 5, "file:///clips/old.mp4");
    insert.scale = 0.5;
    insert.offsetX = 0.2;
    insert.speed = 2;
    insert.audioFadeIn = 0.3;
    insert.keyframes.push_back(Keyframe{UUID::random(), KeyframeProperty::opacity, 1, 0.5, KeyframeEasing::linear});
    insert.backgroundRemoval = BackgroundRemoval{};
    d.tracks.push_back(makeTrack(TrackKind::overlayVideo, {insert}, false, "ภาพแทรก"));
    return d;
}

ColorGrade manualGrade() {
    ColorGrade grade;
    grade.exposure = 20;
    grade.tint = -5;
    return grade;
}

const EditCase kOverlayCases[] = {
    {"PictureNearTheEndIsPulledBack", [] { return test::mainTrackDocument({10}); },
     [](TimelineDocument& d) { return d.addOverlay("file:///pics/%E0%B8%A0%E0%B8%B2%E0%B8%9E.png", 9.8, 4); },
     "ใส่ภาพซ้อน",
     [](const auto&, const TimelineDocument& after) {
         ASSERT_EQ(after.overlays.size(), 1u);
         const OverlayItem& item = firstItem(after);
         EXPECT_EQ(item.start, 9.5);
         EXPECT_EQ(item.duration, 1);
         EXPECT_EQ(item.kind, OverlayKind::image);
         EXPECT_EQ(item.imageURL, "file:///pics/%E0%B8%A0%E0%B8%B2%E0%B8%9E.png");
         EXPECT_EQ(item.label, "ภาพ");
         EXPECT_EQ(item.centerX, 0.82);
         EXPECT_TRUE(item.linkedToMain);
         ASSERT_TRUE(item.trackID);
         EXPECT_TRUE(after.track(*item.trackID)) << "the item names a row of the document";
     }},
    {"PictureKeepsTheAskedLength", [] { return test::mainTrackDocument({10}); },
     [](TimelineDocument& d) { return d.addOverlay("file:///pics/a.png", 2, 3); }, "ใส่ภาพซ้อน",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(firstItem(after).start, 2);
         EXPECT_EQ(firstItem(after).duration, 3);
     }},
    {"PictureInAShortDocumentRunsOneSecond", [] { return test::mainTrackDocument({0.4}); },
     [](TimelineDocument& d) { return d.addOverlay("file:///pics/a.png", 3, 5); }, "ใส่ภาพซ้อน",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(firstItem(after).start, 0);
         EXPECT_EQ(firstItem(after).duration, 1);
     }},
    {"PictureWithNaNTimesStartsAtZeroForOneSecond", [] { return test::mainTrackDocument({10}); },
     [](TimelineDocument& d) { return d.addOverlay("file:///pics/a.png", kNaN, kNaN); }, "ใส่ภาพซ้อน",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(firstItem(after).start, 0);
         EXPECT_EQ(firstItem(after).duration, 1);
     }},
    {"MovePastTheEndStopsShortOfIt", [] { return documentWithItem(10); },
     [](TimelineDocument& d) { return d.moveOverlay(d.overlays[0].id, 30); }, "ย้ายภาพซ้อน",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_DOUBLE_EQ(firstItem(after).start, 9.8);
         EXPECT_EQ(firstItem(after).duration, 2);
     }},
    {"MoveBeforeZero", [] { return documentWithItem(10); },
     [](TimelineDocument& d) { return d.moveOverlay(d.overlays[0].id, -5); }, "ย้ายภาพซ้อน",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(firstItem(after).start, 0); }},
    {"MoveInATinyDocument", [] { return documentWithItem(0.1); },
     [](TimelineDocument& d) { return d.moveOverlay(d.overlays[0].id, 3); }, "ย้ายภาพซ้อน",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(firstItem(after).start, 0); }},
    {"MoveUnknownRefused", [] { return documentWithItem(10); },
     [](TimelineDocument& d) { return d.moveOverlay(UUID::random(), 3); }, std::nullopt},
    {"ResizeBelowTheFloor", [] { return documentWithItem(10); },
     [](TimelineDocument& d) { return d.resizeOverlay(d.overlays[0].id, 0.1); }, "ปรับความยาวภาพซ้อน",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(firstItem(after).duration, 0.4); }},
    {"ResizeHasNoCeiling", [] { return documentWithItem(10); },
     [](TimelineDocument& d) { return d.resizeOverlay(d.overlays[0].id, 100); }, "ปรับความยาวภาพซ้อน",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(firstItem(after).duration, 100); }},
    {"ResizeNaNTakesTheFloor", [] { return documentWithItem(10); },
     [](TimelineDocument& d) { return d.resizeOverlay(d.overlays[0].id, kNaN); }, "ปรับความยาวภาพซ้อน",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(firstItem(after).duration, 0.4); }},
    {"RemovePrunesTheItemsGroup",
     [] {
         TimelineDocument d = documentWithItem(10);
         d.groups.push_back(TimelineGroup{UUID::random(), "กลุ่ม 1", 0, {segmentID(d, 0, 0), d.overlays[0].id}});
         return d;
     },
     [](TimelineDocument& d) { return d.removeOverlay(d.overlays[0].id); }, "ลบภาพซ้อน",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_TRUE(after.overlays.empty());
         EXPECT_TRUE(after.groups.empty()) << "a group of one is no group";
     }},
    {"RemoveUnknownRefused", [] { return documentWithItem(10); },
     [](TimelineDocument& d) { return d.removeOverlay(UUID::random()); }, std::nullopt},
};

TEST(TimelineDocumentOverlays, ItemTable) { test::runEditCases(kOverlayCases); }

const EditCase kCaptionCases[] = {
    {"EqualDistanceTakesTheEarlierInTheList", [] { return captions({{5.0, 5.4}, {5.5, 6}}); },
     [](TimelineDocument& d) { return d.editCaption(5.25, "ใหม่", std::nullopt, std::nullopt); }, "แก้ซับ",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.overlays[0].text, "ใหม่");
         EXPECT_EQ(after.overlays[1].text, "เดิม");
     }},
    {"FarAndOutsideRefused", [] { return captions({{5, 6}}); },
     [](TimelineDocument& d) { return d.editCaption(7, "ใหม่", std::nullopt, std::nullopt); }, std::nullopt},
    {"InsideTheCaptionApplies", [] { return captions({{5, 6}}); },
     [](TimelineDocument& d) { return d.editCaption(5.5, "ใหม่", std::nullopt, std::nullopt); }, "แก้ซับ"},
    {"NaNTimeRefused", [] { return captions({{5, 6}}); },
     [](TimelineDocument& d) { return d.editCaption(kNaN, "ใหม่", std::nullopt, std::nullopt); }, std::nullopt},
    {"EmptyTextKeepsTheOldOne", [] { return captions({{5, 6}}); },
     [](TimelineDocument& d) { return d.editCaption(5, "", std::nullopt, std::nullopt); }, "แก้ซับ",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(after.overlays[0].text, "เดิม"); }},
    {"ShortSpanMovesOnlyTheStart", [] { return captions({{5, 6}}); },
     [](TimelineDocument& d) { return d.editCaption(5, std::nullopt, 2.0, 2.05); }, "แก้ซับ",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.overlays[0].start, 2);
         EXPECT_EQ(after.overlays[0].duration, 1);
     }},
    {"StartAndEndSetBoth", [] { return captions({{5, 6}}); },
     [](TimelineDocument& d) { return d.editCaption(5, std::nullopt, 2.0, 3.5); }, "แก้ซับ",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.overlays[0].start, 2);
         EXPECT_EQ(after.overlays[0].duration, 1.5);
     }},
    {"StartBeforeZeroKeepsTheEnd", [] { return captions({{5, 6}}); },
     [](TimelineDocument& d) { return d.editCaption(5, std::nullopt, -1.0, 3.0); }, "แก้ซับ",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.overlays[0].start, 0);
         EXPECT_EQ(after.overlays[0].duration, 3);
     }},
    {"EndOnlyTooCloseKeepsTheLength", [] { return captions({{5, 6}}); },
     [](TimelineDocument& d) { return d.editCaption(5, std::nullopt, std::nullopt, 5.05); }, "แก้ซับ",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(after.overlays[0].duration, 1); }},
    {"EndOnlySetsTheLength", [] { return captions({{5, 6}}); },
     [](TimelineDocument& d) { return d.editCaption(5, std::nullopt, std::nullopt, 8); }, "แก้ซับ",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(after.overlays[0].duration, 3); }},
    {"CutAwayCaptionsAreNotCandidates",
     [] {
         TimelineDocument d = captions({{5, 6}});
         d.overlays[0].cutAway = OverlayCutAway{};
         return d;
     },
     [](TimelineDocument& d) { return d.editCaption(5, "ใหม่", std::nullopt, std::nullopt); }, std::nullopt},
    {"LockedRowRefused",
     [] {
         TimelineDocument d = captions({{5, 6}});
         TimelineTrack row = makeTrack(TrackKind::overlayVideo, {}, false, "ซับ");
         row.isItemRow = true;
         row.isLocked = true;
         d.overlays[0].trackID = row.id;
         d.tracks.insert(d.tracks.begin(), row);
         return d;
     },
     [](TimelineDocument& d) { return d.editCaption(5, "ใหม่", std::nullopt, std::nullopt); }, std::nullopt},
};

TEST(TimelineDocumentOverlays, CaptionTable) { test::runEditCases(kCaptionCases); }

const EditCase kInsertCases[] = {
    {"ReplaceKeepsIdAndPlacement", withInsert,
     [](TimelineDocument& d) { return d.setInsert(4.9995, "file:///clips/new.mp4", -2, 4, "ใหม่"); },
     "เปลี่ยน B-roll",
     [](const TimelineDocument& before, const TimelineDocument& after) {
         ASSERT_EQ(after.tracks.size(), 2u);
         const TimelineSegment& old = before.tracks[1].segments[0];
         const TimelineSegment& s = after.tracks[1].segments[0];
         EXPECT_EQ(s.id, old.id);
         EXPECT_EQ(s.scale, 0.5);
         EXPECT_EQ(s.offsetX, 0.2);
         EXPECT_EQ(s.sourceURL, "file:///clips/new.mp4");
         EXPECT_EQ(s.sourceStart, 0);
         EXPECT_EQ(s.duration, 4);
         EXPECT_EQ(s.timelineStart, 4.9995);
         EXPECT_EQ(s.speed, 1);
         EXPECT_EQ(s.audioFadeIn, 0);
         EXPECT_TRUE(s.keyframes.empty());
         EXPECT_FALSE(s.backgroundRemoval);
         EXPECT_EQ(s.label, "ใหม่");
         EXPECT_EQ(s.provenance, Provenance::ai);
     }},
    {"NewFileDropsAManualGrade",
     [] {
         TimelineDocument d = withInsert();
         d.tracks[1].segments[0].color = manualGrade();
         return d;
     },
     [](TimelineDocument& d) { return d.setInsert(6, "file:///clips/new.mp4", 0, 2, "x"); }, "เปลี่ยน B-roll",
     [](const auto&, const TimelineDocument& after) { EXPECT_FALSE(after.tracks[1].segments[0].color); }},
    {"NewFileKeepsOnlyTheFilter",
     [] {
         TimelineDocument d = withInsert();
         ColorGrade grade = manualGrade();
         grade.filter = ColorFilter::film;
         grade.filterStrength = 0.6;
         grade.unknownFilter = "ฟิล์มเก่า";
         d.tracks[1].segments[0].color = grade;
         return d;
     },
     [](TimelineDocument& d) { return d.setInsert(6, "file:///clips/new.mp4", 0, 2, "x"); }, "เปลี่ยน B-roll",
     [](const auto&, const TimelineDocument& after) {
         ColorGrade expected;
         expected.filter = ColorFilter::film;
         expected.filterStrength = 0.6;
         EXPECT_EQ(after.tracks[1].segments[0].color, expected);
     }},
    {"SameFileKeepsTheGrade",
     [] {
         TimelineDocument d = withInsert();
         d.tracks[1].segments[0].color = manualGrade();
         return d;
     },
     [](TimelineDocument& d) { return d.setInsert(6, "file:///clips/old.mp4", 0, 2, "x"); }, "เปลี่ยน B-roll",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(after.tracks[1].segments[0].color, manualGrade()); }},
    {"TooShortRefused", withInsert,
     [](TimelineDocument& d) { return d.setInsert(6, "file:///clips/new.mp4", 0, 0.05, "x"); }, std::nullopt},
    {"NothingThereAddsAnInsert", withInsert,
     [](TimelineDocument& d) { return d.setInsert(0.5, "file:///clips/new.mp4", 1, 2, "x"); }, "ใส่ B-roll",
     [](const TimelineDocument& before, const TimelineDocument& after) {
         std::size_t inserts = 0;
         for (const TimelineTrack& t : after.tracks) {
             for (const TimelineSegment& s : t.segments) {
                 if (s.sourceURL == "file:///clips/new.mp4") {
                     ++inserts;
                     EXPECT_EQ(t.kind, TrackKind::overlayVideo);
                     EXPECT_EQ(s.timelineStart, 0.5);
                     EXPECT_EQ(s.sourceStart, 1);
                 }
             }
         }
         EXPECT_EQ(inserts, 1u);
         EXPECT_EQ(before.tracks[1].segments, after.track(before.tracks[1].id)->segments);
     }},
    {"InsertFromASourceStart", [] { return test::mainTrackDocument({10}); },
     [](TimelineDocument& d) { return d.addOverlayWithSourceStart("file:///clips/b.mp4", -3, -1, 2, "บี"); },
     "เพิ่มภาพแทรก",
     [](const auto&, const TimelineDocument& after) {
         ASSERT_EQ(after.tracks.size(), 2u);
         const TimelineTrack& row = after.tracks[0].kind == TrackKind::overlayVideo ? after.tracks[0] : after.tracks[1];
         ASSERT_EQ(row.kind, TrackKind::overlayVideo);
         ASSERT_EQ(row.segments.size(), 1u);
         EXPECT_EQ(row.segments[0].sourceStart, 0);
         EXPECT_EQ(row.segments[0].timelineStart, 0);
         EXPECT_EQ(row.segments[0].provenance, Provenance::ai);
         EXPECT_FALSE(row.isMuted);
         EXPECT_FALSE(row.includesSourceAudio);
     }},
    {"UserInsertCarriesItsSound", [] { return test::mainTrackDocument({10}); },
     [](TimelineDocument& d) { return d.addOverlayVideo("file:///clips/b.mp4", 3, 2, "บี"); }, "ใส่ภาพแทรก",
     [](const auto&, const TimelineDocument& after) {
         ASSERT_EQ(after.tracks.size(), 2u);
         const TimelineTrack& row = after.tracks[0].kind == TrackKind::overlayVideo ? after.tracks[0] : after.tracks[1];
         EXPECT_FALSE(row.isMuted);
         EXPECT_TRUE(row.includesSourceAudio);
         EXPECT_EQ(row.segments.at(0).provenance, Provenance::manual);
     }},
    {"InsertWithoutLengthRefused", [] { return test::mainTrackDocument({10}); },
     [](TimelineDocument& d) { return d.addOverlayVideo("file:///clips/b.mp4", 3, 0, "บี"); }, std::nullopt},
    {"InsertWithNaNLengthRefused", [] { return test::mainTrackDocument({10}); },
     [](TimelineDocument& d) { return d.addOverlayWithSourceStart("file:///clips/b.mp4", 0, 3, kNaN, "บี"); },
     std::nullopt},
};

TEST(TimelineDocumentOverlays, InsertTable) { test::runEditCases(kInsertCases); }

TimelineDocument mainWithIgnored() {
    TimelineDocument d = test::mainTrackDocument({2, 3, 4, 5});
    for (std::size_t i = 1; i < 4; ++i)
        d.tracks[0].segments[i].state = SegmentState::ignored;
    d.relayout();
    return d;
}

// Main shots centred at 3, 8 and 11 s and a 2 s insert alone on its row.
TimelineDocument mainAndLoneInsert() {
    TimelineDocument d = test::mainTrackDocument({6, 4, 2});
    TimelineSegment insert = makeSegment(2, 1, "file:///clips/b.mp4");
    insert.scale = 0.4;
    insert.opacity = 0.5;
    insert.keyframes.push_back(Keyframe{UUID::random(), KeyframeProperty::scale, 0, 0.4, KeyframeEasing::easeIn});
    insert.color = manualGrade();
    d.tracks.insert(d.tracks.begin(), makeTrack(TrackKind::overlayVideo, {insert}, false, "ภาพแทรก"));
    return d;
}

const EditCase kMainCases[] = {
    {"LiftTheLastPlayingShotRefused", mainWithIgnored,
     [](TimelineDocument& d) { return d.liftToOverlay(segmentID(d, 0, 0), 1); }, std::nullopt},
    {"LiftMovesTheShotUp",
     [] {
         TimelineDocument d = test::mainTrackDocument({2, 3});
         d.tracks[0].segments[0].transitionOutSeconds = 0.5;
         d.tracks[0].segments[0].state = SegmentState::proposedCut;
         return d;
     },
     [](TimelineDocument& d) { return d.liftToOverlay(segmentID(d, 0, 0), -4); }, "ยกขึ้นเป็นภาพซ้อน",
     [](const TimelineDocument& before, const TimelineDocument& after) {
         const UUID lifted = segmentID(before, 0, 0);
         const TimelineSegment& s = segmentWithID(after, lifted);
         EXPECT_EQ(after.tracks[after.segment(lifted)->trackIndex].kind, TrackKind::overlayVideo);
         EXPECT_EQ(s.state, SegmentState::active);
         EXPECT_EQ(s.provenance, Provenance::manual);
         EXPECT_EQ(s.transitionOutSeconds, 0);
         EXPECT_EQ(s.timelineStart, 0);
         const TimelineTrack& main = after.tracks[*after.primaryIndex()];
         ASSERT_EQ(main.segments.size(), 1u);
         EXPECT_EQ(main.segments[0].timelineStart, 0);
     }},
    {"CopyLeavesTheShot", [] { return test::mainTrackDocument({2, 3}); },
     [](TimelineDocument& d) { return d.copyToOverlay(segmentID(d, 0, 1), 1); }, "คัดลอกเป็นภาพซ้อน",
     [](const TimelineDocument& before, const TimelineDocument& after) {
         EXPECT_EQ(after.tracks[*after.primaryIndex()], before.tracks[0]);
         ASSERT_EQ(after.tracks.size(), 2u);
     }},
    {"CopyFromASoundLaneRefused",
     [] {
         TimelineDocument d = test::mainTrackDocument({2});
         d.tracks.push_back(makeTrack(TrackKind::audio, {makeSegment(2)}));
         return d;
     },
     [](TimelineDocument& d) { return d.copyToOverlay(segmentID(d, 1, 0), 1); }, std::nullopt},
    {"LowerLandsBetweenTheCentres", mainAndLoneInsert,
     [](TimelineDocument& d) { return d.lowerToMain(segmentID(d, 0, 0), 9); }, "ย้ายลงภาพหลัก",
     [](const TimelineDocument& before, const TimelineDocument& after) {
         ASSERT_EQ(after.tracks.size(), 1u) << "the emptied row holds no items and goes";
         const auto& main = after.tracks[0].segments;
         ASSERT_EQ(main.size(), 4u);
         const TimelineSegment& s = main[2];
         EXPECT_EQ(s.id, segmentID(before, 0, 0));
         EXPECT_EQ(s.timelineStart, 10);
         EXPECT_EQ(s.scale, 1);
         EXPECT_EQ(s.opacity, 1);
         EXPECT_TRUE(s.keyframes.empty());
         EXPECT_EQ(s.color, manualGrade());
         EXPECT_EQ(s.provenance, Provenance::manual);
         EXPECT_EQ(main[3].timelineStart, 12);
     }},
    {"LowerKeepsARowThatHoldsItems",
     [] {
         TimelineDocument d = mainAndLoneInsert();
         OverlayItem item = makeItem(OverlayKind::image, 0, 1);
         item.trackID = d.tracks[0].id;
         d.overlays.push_back(item);
         return d;
     },
     [](TimelineDocument& d) { return d.lowerToMain(segmentID(d, 0, 0), 0); }, "ย้ายลงภาพหลัก",
     [](const auto&, const TimelineDocument& after) {
         ASSERT_EQ(after.tracks.size(), 2u);
         EXPECT_EQ(after.tracks[1].segments.size(), 4u);
         EXPECT_EQ(after.tracks[1].segments[0].sourceURL, "file:///clips/b.mp4");
     }},
    {"LowerFromTheMainTrackRefused", mainAndLoneInsert,
     [](TimelineDocument& d) { return d.lowerToMain(segmentID(d, 1, 0), 0); }, std::nullopt},
    {"LowerWithoutAMainTrackRefused",
     [] {
         TimelineDocument d;
         d.tracks.push_back(makeTrack(TrackKind::overlayVideo, {makeSegment(2)}));
         return d;
     },
     [](TimelineDocument& d) { return d.lowerToMain(segmentID(d, 0, 0), 0); }, std::nullopt},
};

TEST(TimelineDocumentOverlays, MainTrackTable) { test::runEditCases(kMainCases); }

// A track whose readable segments are gone still carries what the lenient
// reader set aside on it (an unreadable element, or a "segments" value that is
// not a list): dropping the track would lose them on the next save.
TEST(TimelineDocumentOverlays, TracksHoldingSetAsideSegmentsStay) {
    const auto setAside = [](TimelineTrack& track, bool asList) {
        if (asList)
            track.unreadable.items["segments"].push_back(PreservedItem{1, JSONValue("not a segment")});
        else
            track.unreadable.values["segments"] = JSONValue(7);
    };
    for (bool asList : {true, false}) {
        SCOPED_TRACE(asList ? "set-aside element" : "value that is not a list");
        TimelineDocument lowered = mainAndLoneInsert();
        setAside(lowered.tracks[0], asList);
        ASSERT_TRUE(lowered.lowerToMain(segmentID(lowered, 0, 0), 0));
        ASSERT_EQ(lowered.tracks.size(), 2u);
        EXPECT_FALSE(lowered.tracks[0].unreadable.isEmpty());

        TimelineDocument background = test::mainTrackDocument({10});
        setAside(background.tracks[background.ensureBackgroundTrack()], asList);
        background.dropUnusedBackgroundTrack();
        EXPECT_TRUE(background.backgroundIndex());
    }
}

TEST(TimelineDocumentOverlays, InsertOnMainGoesBeforeTheNextCentre) {
    TimelineDocument d = test::mainTrackDocument({4, 4});
    std::optional<UUID> front = d.insertOnMain("file:///clips/n.mp4", -1, 2, 1.9, "ใหม่");
    ASSERT_TRUE(front);
    const TimelineSegment& first = d.tracks[0].segments[0];
    EXPECT_EQ(first.id, *front);
    EXPECT_EQ(first.sourceStart, 0);
    EXPECT_EQ(first.provenance, Provenance::manual);
    EXPECT_EQ(d.tracks[0].segments[1].timelineStart, 2);

    std::optional<UUID> last = d.insertOnMain("file:///clips/n.mp4", 0, 1, 100, "ท้าย");
    ASSERT_TRUE(last);
    EXPECT_EQ(d.tracks[0].segments.back().id, *last);
    EXPECT_EQ(d.tracks[0].segments.back().timelineStart, 10);
    test::expectInvariants(d);

    const TimelineDocument before = d;
    EXPECT_FALSE(d.insertOnMain("file:///clips/n.mp4", 0, 0.05, 0, "x"));
    TimelineDocument noMain;
    EXPECT_FALSE(noMain.insertOnMain("file:///clips/n.mp4", 0, 2, 0, "x"));
    EXPECT_TRUE(d == before);
}

TEST(TimelineDocumentOverlays, VisibleLeavesOutHiddenKindsAndRows) {
    TimelineDocument d = test::mainTrackDocument({10});
    TimelineTrack hidden = makeTrack(TrackKind::overlayVideo, {}, false, "ภาพ");
    hidden.isHidden = true;
    hidden.isItemRow = true;
    d.tracks.push_back(hidden);
    OverlayItem onHiddenRow = makeItem(OverlayKind::image, 0, 1);
    onHiddenRow.trackID = hidden.id;
    OverlayItem withoutRow = makeItem(OverlayKind::image, 0, 1);
    OverlayItem caption = makeItem(OverlayKind::caption, 0, 1);
    OverlayItem parked = makeItem(OverlayKind::text, 0, 1);
    parked.cutAway = OverlayCutAway{};
    d.overlays = {onHiddenRow, withoutRow, caption, parked};
    d.hiddenOverlayKinds = {OverlayKind::caption};

    EXPECT_EQ(d.placedOverlays(), (std::vector<OverlayItem>{onHiddenRow, withoutRow, caption}));
    EXPECT_EQ(d.visibleOverlays(), std::vector<OverlayItem>{withoutRow});
}

TEST(TimelineDocumentOverlays, MattesOfHiddenRowsAreNeededButNotPending) {
    TimelineDocument d = test::mainTrackDocument({10});
    d.tracks[0].segments[0].backgroundRemoval = BackgroundRemoval{BackgroundRemoval::Mode::person};
    TimelineSegment cutout = makeSegment(2, 0, "file:///clips/b.mp4");
    cutout.backgroundRemoval = BackgroundRemoval{};
    TimelineSegment parked = cutout;
    parked.id = UUID::random();
    parked.sourceURL = "file:///clips/parked.mp4";
    parked.state = SegmentState::ignored;
    TimelineTrack row = makeTrack(TrackKind::overlayVideo, {cutout, parked});
    row.isHidden = true;
    d.tracks.push_back(row);
    TimelineSegment sound = cutout;
    sound.id = UUID::random();
    sound.sourceURL = "file:///clips/sound.wav";
    d.tracks.push_back(makeTrack(TrackKind::audio, {sound}));

    const MatteKey mainKey{"file:///clips/a.mp4", BackgroundRemoval::Mode::person};
    const MatteKey rowKey{"file:///clips/b.mp4", BackgroundRemoval::Mode::subject};
    EXPECT_EQ(d.neededMattes(), (std::set<MatteKey>{mainKey, rowKey}));
    EXPECT_EQ(d.pendingMattes({}), std::vector<MatteKey>{mainKey});
    EXPECT_TRUE(d.pendingMattes({{mainKey, "file:///mattes/a.mov"}}).empty());
}

TEST(TimelineDocumentOverlays, DefaultInsertFrameFillsOnlyAMissingFrame) {
    TimelineDocument d;
    InsertFrame frame;
    frame.colorHex = "FF0000";
    d.insertFrameDefault = frame;
    TimelineSegment bare = makeSegment(1);
    EXPECT_EQ(d.withDefaultInsertFrame(bare).insertFrame, frame);
    TimelineSegment own = bare;
    own.insertFrame = InsertFrame{};
    EXPECT_EQ(d.withDefaultInsertFrame(own).insertFrame, InsertFrame{});
    d.insertFrameDefault.reset();
    EXPECT_FALSE(d.withDefaultInsertFrame(bare).insertFrame);
}

} // namespace
} // namespace rediv
