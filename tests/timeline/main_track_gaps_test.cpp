#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "timeline/timeline_document.h"
#include "timeline_test_shapes.h"
#include "document_builders.h"

namespace rediv {
namespace {

using test::makeGap;
using test::makeShot;
using test::mainShape;
using test::segmentID;
using test::shotsDocument;
using Edge = TimelineDocument::Edge;

TimelineSegment shot(const std::string& label, double duration) {
    TimelineSegment s = makeShot("file:///clips/" + label + ".mp4", 0, duration);
    s.label = label;
    return s;
}

TEST(TimelineSegmentGap, SchemeIsComparedAsWritten) {
    EXPECT_TRUE(TimelineSegment::isGapURL("dizezov-gap:///"));
    EXPECT_TRUE(TimelineSegment::isGapURL("dizezov-gap:///anything?else"));
    EXPECT_FALSE(TimelineSegment::isGapURL("DIZEZOV-GAP:///"));
    EXPECT_FALSE(TimelineSegment::isGapURL("Dizezov-Gap:///"));
    EXPECT_FALSE(TimelineSegment::isGapURL("/dizezov-gap/x"));
    EXPECT_FALSE(TimelineSegment::isGapURL(""));
    TimelineSegment ignoredGap = makeGap(1);
    ignoredGap.state = SegmentState::ignored;
    EXPECT_TRUE(ignoredGap.isGapClip());
    EXPECT_FALSE(ignoredGap.playsFootage());
}

TEST(TimelineSegmentGap, NewGapFields) {
    const TimelineSegment a = TimelineSegment::gap(3.5);
    const TimelineSegment b = TimelineSegment::gap(3.5);
    EXPECT_EQ(a.duration, 3.5);
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.sourceURL, b.sourceURL);
    EXPECT_EQ(a.provenance, Provenance::manual);
    EXPECT_EQ(a.label, "ช่องว่าง");
    EXPECT_FALSE(a.audioMuted);
    for (double bad : {-2.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(TimelineSegment::gap(bad).duration, 0) << bad;
}

struct TidyCase {
    const char* name;
    double frameRate;
    std::vector<TimelineSegment> segments;
    bool keepTrailing;
    std::string expected;
};

TimelineSegment ignored(TimelineSegment s) {
    s.state = SegmentState::ignored;
    return s;
}

TEST(TimelineDocumentTidyGaps, Table) {
    const std::vector<TidyCase> cases = {
        {"DropsAFrameGap", 30, {shot("a", 1), makeGap(0.0333), shot("b", 1)}, false, "a1 b1"},
        {"KeepsALongerGap", 30, {shot("a", 1), makeGap(0.04), shot("b", 1)}, false, "a1 g0.04 b1"},
        {"SlowRateCountsAsOne", 0.5, {shot("a", 1), makeGap(1), makeGap(1.01), shot("b", 1)}, false, "a1 g1.01 b1"},
        {"MergesRuns", 30, {shot("a", 1), makeGap(1), makeGap(2), shot("b", 1)}, false, "a1 g3 b1"},
        {"IgnoredShotSeparates", 30, {makeGap(1), ignored(shot("x", 1)), makeGap(1)}, true, "g1 (x1) g1"},
        {"TrailingOfAnyStateGo", 30, {shot("a", 1), makeGap(1), ignored(makeGap(1))}, false, "a1"},
        {"TrailingKept", 30, {shot("a", 1), makeGap(1), ignored(makeGap(1))}, true, "a1 g1 (g1)"},
        {"IgnoredShortGapStays", 30, {shot("a", 1), ignored(makeGap(0.01)), shot("b", 1)}, false, "a1 (g0.01) b1"},
    };
    for (const TidyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineDocument d = shotsDocument(c.segments);
        d.frameRate = c.frameRate;
        const UUID firstGap = c.segments.size() > 1 ? d.tracks[0].segments[1].id : UUID{};
        d.tidyGaps(0, c.keepTrailing);
        EXPECT_EQ(mainShape(d), c.expected);
        if (std::string(c.name) == "MergesRuns") {
            EXPECT_EQ(d.tracks[0].segments[1].id, firstGap);
        }
    }
}

TimelineDocument threeShots() { return shotsDocument({shot("a", 4), shot("b", 2), shot("c", 3)}); }

const test::EditCase kGapCases[] = {
    {"DeleteMiddleLeavesGap", threeShots, [](TimelineDocument& d) { return d.deleteLeavingGap(segmentID(d, 0, 1)); },
     "ลบคลิป (เว้นช่องว่าง)", [](const auto&, const auto& after) { EXPECT_EQ(mainShape(after), "a4 g2 c3"); }},
    {"DeleteMergesWithNeighbours",
     [] { return shotsDocument({shot("a", 4), makeGap(1), shot("b", 2), makeGap(1.5), shot("c", 3)}); },
     [](TimelineDocument& d) { return d.deleteLeavingGap(segmentID(d, 0, 2)); }, "ลบคลิป (เว้นช่องว่าง)",
     [](const auto&, const auto& after) { EXPECT_EQ(mainShape(after), "a4 g4.5 c3"); }},
    {"DeleteLastLeavesNoTrailingGap", threeShots,
     [](TimelineDocument& d) { return d.deleteLeavingGap(segmentID(d, 0, 2)); }, "ลบคลิป (เว้นช่องว่าง)",
     [](const auto&, const auto& after) { EXPECT_EQ(mainShape(after), "a4 b2"); }},
    {"DeleteGapIsClosing", [] { return shotsDocument({shot("a", 4), makeGap(1), shot("b", 2)}); },
     [](TimelineDocument& d) { return d.deleteLeavingGap(segmentID(d, 0, 1)); }, "ปิดช่องว่าง",
     [](const auto&, const auto& after) { EXPECT_EQ(mainShape(after), "a4 b2"); }},
    {"DeleteOnOverlayIsPlain",
     [] {
         TimelineDocument d = threeShots();
         test::addRow(d, TrackKind::overlayVideo, {shot("o", 2)});
         return d;
     },
     [](TimelineDocument& d) { return d.deleteLeavingGap(segmentID(d, 1, 0)); }, "ลบคลิป",
     [](const auto&, const auto& after) { EXPECT_TRUE(after.tracks[1].segments.empty()); }},
    {"DeleteLeavesNoGroupOfOne",
     [] {
         TimelineDocument d = threeShots();
         d.makeGroup({segmentID(d, 0, 0), segmentID(d, 0, 1)}, std::nullopt);
         return d;
     },
     [](TimelineDocument& d) { return d.deleteLeavingGap(segmentID(d, 0, 1)); }, "ลบคลิป (เว้นช่องว่าง)",
     [](const auto&, const auto& after) { EXPECT_TRUE(after.groups.empty()); }},
    {"TrimStartLeavesGapBefore", threeShots,
     [](TimelineDocument& d) { return d.trimLeavingGap(segmentID(d, 0, 1), Edge::start, 5, 10.0); },
     "ปรับขอบคลิป", [](const auto&, const auto& after) { EXPECT_EQ(mainShape(after), "a4 g1 b1 c3"); }},
    {"TrimEndEatsPartOfGap", [] { return shotsDocument({shot("a", 4), makeGap(2), shot("c", 3)}); },
     [](TimelineDocument& d) { return d.trimLeavingGap(segmentID(d, 0, 0), Edge::end, 4.5, 10.0); },
     "ปรับขอบคลิป", [](const auto&, const auto& after) { EXPECT_EQ(mainShape(after), "a4.5 g1.5 c3"); }},
    {"TrimEndEatsWholeGapAndPushes", [] { return shotsDocument({shot("a", 4), makeGap(2), shot("c", 3)}); },
     [](TimelineDocument& d) { return d.trimLeavingGap(segmentID(d, 0, 0), Edge::end, 7, 10.0); },
     "ปรับขอบคลิป",
     [](const auto&, const auto& after) {
         EXPECT_EQ(mainShape(after), "a7 c3");
         EXPECT_EQ(after.tracks[0].segments[1].timelineStart, 7);
     }},
    {"FasterShotLeavesGapAfter", threeShots,
     [](TimelineDocument& d) { return d.setSpeedLeavingGap(segmentID(d, 0, 0), 2); }, "ปรับความเร็ว",
     [](const auto&, const auto& after) { EXPECT_EQ(mainShape(after), "a2 g2 b2 c3"); }},
    {"MoveIntoLongGap",
     [] { return shotsDocument({shot("a", 10), makeGap(5), shot("b", 2), shot("c", 3), shot("m", 2)}); },
     [](TimelineDocument& d) { return d.moveLeavingGap(segmentID(d, 0, 4), 11); }, "ย้ายคลิป",
     [](const auto&, const auto& after) { EXPECT_EQ(mainShape(after), "a10 g1 m2 g2 b2 c3"); }},
    {"MoveLeadUnderAFrameIsDropped",
     [] { return shotsDocument({shot("a", 10), makeGap(5), shot("b", 2), shot("m", 2)}); },
     [](TimelineDocument& d) { return d.moveLeavingGap(segmentID(d, 0, 3), 10.02); }, "ย้ายคลิป",
     [](const auto&, const auto& after) { EXPECT_EQ(mainShape(after), "a10 m2 g2.98 b2"); }},
    {"MoveOntoShotFirstHalf", threeShots, [](TimelineDocument& d) { return d.moveLeavingGap(segmentID(d, 0, 2), 0.2); },
     "ย้ายคลิป", [](const auto&, const auto& after) { EXPECT_EQ(mainShape(after), "c3 a4 b2"); }},
    {"MovePastEndPads", threeShots, [](TimelineDocument& d) { return d.moveLeavingGap(segmentID(d, 0, 0), 12); },
     "ย้ายคลิป", [](const auto&, const auto& after) { EXPECT_EQ(mainShape(after), "g4 b2 c3 g3 a4"); }},
    {"MoveIntoOwnLift", threeShots, [](TimelineDocument& d) { return d.moveLeavingGap(segmentID(d, 0, 0), 0.5); },
     "ย้ายคลิป",
     [](const auto&, const auto& after) {
         EXPECT_EQ(mainShape(after), "g0.5 a4 b2 c3");
         EXPECT_EQ(after.tracks[0].segments[2].timelineStart, 4.5);
     }},
    {"MoveToOwnStartRefused", threeShots, [](TimelineDocument& d) { return d.moveLeavingGap(segmentID(d, 0, 1), 4); },
     std::nullopt},
    {"MoveToInfinityRefused", threeShots,
     [](TimelineDocument& d) { return d.moveLeavingGap(segmentID(d, 0, 1), std::numeric_limits<double>::infinity()); },
     std::nullopt},
    {"MoveIgnoredRefused", [] { return shotsDocument({shot("a", 4), ignored(shot("b", 2))}); },
     [](TimelineDocument& d) { return d.moveLeavingGap(segmentID(d, 0, 1), 1); }, std::nullopt},
    {"MoveAtNaNGoesToZero", threeShots,
     [](TimelineDocument& d) { return d.moveLeavingGap(segmentID(d, 0, 2), std::nan("")); }, "ย้ายคลิป",
     [](const auto&, const auto& after) { EXPECT_EQ(mainShape(after), "c3 a4 b2"); }},
    {"InsertInsideSplits", threeShots, [](TimelineDocument& d) { return d.insertGap(2, 1); }, "ใส่ช่องว่าง",
     [](const auto&, const auto& after) { EXPECT_EQ(mainShape(after), "a2 g1 a2 b2 c3"); }},
    {"InsertAtShotStart", threeShots, [](TimelineDocument& d) { return d.insertGap(4, 1); }, "ใส่ช่องว่าง",
     [](const auto&, const auto& after) { EXPECT_EQ(mainShape(after), "a4 g1 b2 c3"); }},
    {"InsertAtEndStays", threeShots, [](TimelineDocument& d) { return d.insertGap(20, 1); }, "ใส่ช่องว่าง",
     [](const auto&, const auto& after) { EXPECT_EQ(mainShape(after), "a4 b2 c3 g1"); }},
    {"InsertOneFrameRefused", threeShots, [](TimelineDocument& d) { return d.insertGap(2, 1.0 / 30); }, std::nullopt},
    {"InsertInfiniteRefused", threeShots,
     [](TimelineDocument& d) { return d.insertGap(2, std::numeric_limits<double>::infinity()); }, std::nullopt},
    {"CloseAllCountsPlaying",
     [] { return shotsDocument({shot("a", 4), makeGap(1), shot("b", 2), ignored(makeGap(1)), makeGap(2), shot("c", 1)}); },
     [](TimelineDocument& d) { return d.closeAllMainGaps(); }, "ปิดช่องว่างทั้งหมด (2)",
     [](const auto&, const auto& after) { EXPECT_EQ(mainShape(after), "a4 b2 c1"); }},
    {"CloseAllOnlyIgnoredRefused", [] { return shotsDocument({shot("a", 4), ignored(makeGap(1)), shot("b", 2)}); },
     [](TimelineDocument& d) { return d.closeAllMainGaps(); }, std::nullopt},
    {"CloseOne", [] { return shotsDocument({shot("a", 4), makeGap(1), shot("b", 2)}); },
     [](TimelineDocument& d) { return d.closeGap(segmentID(d, 0, 1)); }, "ปิดช่องว่าง"},
    {"CloseShotRefused", threeShots, [](TimelineDocument& d) { return d.closeGap(segmentID(d, 0, 1)); }, std::nullopt},
};

TEST(TimelineDocumentGaps, Table) { test::runEditCases(kGapCases); }

TEST(TimelineDocumentGaps, CountsAndIDs) {
    TimelineDocument d = shotsDocument({shot("a", 4), makeGap(1), shot("b", 2), ignored(makeGap(1)), makeGap(2)});
    EXPECT_EQ(d.mainGapCount(), 2u);
    EXPECT_EQ(d.mainGapIDs(), (std::vector<UUID>{segmentID(d, 0, 1), segmentID(d, 0, 4)}));
    EXPECT_EQ(d.tracks[0].footageSegments().size(), 2u);
}

TEST(TimelineDocumentPictureEnd, LatestPictureEndOrDuration) {
    TimelineDocument d = threeShots();
    test::addRow(d, TrackKind::overlayVideo, {test::makeSegment(2, 15)});
    test::addRow(d, TrackKind::audio, {test::makeSegment(30, 0)});
    EXPECT_EQ(d.pictureEnd(), 17);
    TimelineDocument soundOnly;
    test::addRow(soundOnly, TrackKind::audio, {test::makeSegment(30, 0)});
    EXPECT_EQ(soundOnly.pictureEnd(), 30);
}

} // namespace
} // namespace rediv
