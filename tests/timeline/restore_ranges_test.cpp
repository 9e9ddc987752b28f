#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document_builders.h"
#include "timeline/timeline_document.h"
#include "timeline_test_shapes.h"

namespace rediv {
namespace {

using test::makeGap;
using test::shotsDocument;

const std::string kA = "file:///clips/a.mp4";
const std::string kB = "file:///clips/b.mp4";

TimelineSegment shot(const std::string& url, double sourceStart, double duration, const std::string& label = "s") {
    TimelineSegment s = test::makeShot(url, sourceStart, duration);
    s.label = label;
    return s;
}

TimelineSegment ignored(TimelineSegment s) {
    s.state = SegmentState::ignored;
    return s;
}

std::vector<std::pair<double, double>> spans(const std::vector<DroppedSourceRange>& ranges) {
    std::vector<std::pair<double, double>> out;
    for (const DroppedSourceRange& r : ranges)
        out.emplace_back(r.start, r.end);
    return out;
}

using Spans = std::vector<std::pair<double, double>>;

TEST(DroppedSourceRange, DerivedValues) {
    const DroppedSourceRange r{"file:///clips/My%20Clip.mov", 75.5, 80, DroppedSourceRange::Adjacency::elsewhere};
    EXPECT_EQ(r.clipName(), "My Clip");
    EXPECT_EQ(r.id(), "/clips/My Clip.mov|75500|80000");
    EXPECT_EQ(r.timecodeLabel(), "1:15:15\u20131:20:00");
    EXPECT_EQ((DroppedSourceRange{kA, 5, 3}).duration(), 0);
    const DroppedSourceRange huge{kA, 1e300, std::numeric_limits<double>::infinity()};
    EXPECT_EQ(huge.id(), "/clips/a.mp4|9223372036854775807|9223372036854775807");
}

TEST(TimelineDocumentDroppedRanges, Table) {
    struct Case {
        const char* name;
        std::vector<TimelineSegment> shots;
        std::optional<double> asset;
        Spans expected;
    };
    const std::vector<Case> cases = {
        {"UnusedFileWhole", {shot(kB, 0, 2)}, 10, {{0, 10}}},
        {"UnusedFileNoLength", {shot(kB, 0, 2)}, std::nullopt, {}},
        {"UnusedFileInfiniteLength", {shot(kB, 0, 2)}, std::numeric_limits<double>::infinity(), {}},
        {"TinyGapsJoin", {shot(kA, 0, 5), shot(kA, 5.01, 2.99)}, 8, {}},
        {"OneFrameGapNotReported", {shot(kA, 0, 5), shot(kA, 5 + 1.0 / 30, 1)}, std::nullopt, {}},
        {"LongerGapReported", {shot(kA, 0, 5), shot(kA, 5.05, 1)}, std::nullopt, {{5, 5.05}}},
        {"IgnoredShotIsDroppedButCountsForLength", {shot(kA, 0, 2), ignored(shot(kA, 4, 2))}, std::nullopt, {{2, 6}}},
        {"ProposedCutStillPlays",
         {shot(kA, 0, 2), [] {
              TimelineSegment s = shot(kA, 2, 2);
              s.state = SegmentState::proposedCut;
              return s;
          }()},
         6,
         {{4, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string url = std::string(c.name).starts_with("Unused") ? "file:///clips/c.mp4" : kA;
        EXPECT_EQ(spans(shotsDocument(c.shots).droppedSourceRangesOf(url, c.asset)), c.expected);
    }
}

TEST(TimelineDocumentDroppedRanges, EveryFileSkipsGapsAndAddsClips) {
    const TimelineDocument d = shotsDocument({shot(kA, 2, 2), makeGap(1), shot(kB, 0, 3)});
    const std::vector<DroppedSourceGroup> groups =
        d.droppedSourceRanges({{kA, 6}, {kB, 3}}, {kA, "file:///clips/c.mp4"});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].url, kA);
    EXPECT_EQ(spans(groups[0].ranges), (Spans{{0, 2}, {4, 6}}));
    const std::vector<DroppedSourceGroup> withLength = d.droppedSourceRanges({{"file:///clips/c.mp4", 4}}, {"file:///clips/c.mp4"});
    EXPECT_EQ(withLength.back().url, "file:///clips/c.mp4");
}

TEST(TimelineDocumentDroppedRanges, AroundAShotAndAtAJoin) {
    TimelineDocument d = shotsDocument({shot(kA, 3, 2), shot(kA, 7, 1)});
    const std::vector<DroppedSourceRange> around = d.restorableRanges(test::segmentID(d, 0, 0), 10, true);
    ASSERT_EQ(around.size(), 3u);
    EXPECT_EQ(around[0].adjacency, DroppedSourceRange::Adjacency::before);
    EXPECT_EQ(spans({around[0]}), (Spans{{0, 3}}));
    EXPECT_EQ(around[1].adjacency, DroppedSourceRange::Adjacency::after);
    EXPECT_EQ(spans({around[1]}), (Spans{{5, 7}}));
    EXPECT_EQ(around[2].adjacency, DroppedSourceRange::Adjacency::elsewhere);
    EXPECT_EQ(d.restorableRanges(test::segmentID(d, 0, 0), 10, false).size(), 2u);

    const std::optional<DroppedSourceRange> join = d.droppedRangeAtJoin(test::segmentID(d, 0, 0), 10);
    ASSERT_TRUE(join);
    EXPECT_EQ(spans({*join}), (Spans{{5, 7}}));
    EXPECT_FALSE(d.droppedRangeAtJoin(test::segmentID(d, 0, 1), 10));

    test::addRow(d, TrackKind::overlayVideo, {shot(kA, 0, 1)});
    EXPECT_TRUE(d.restorableRanges(test::segmentID(d, 1, 0), 10).empty());
}

TEST(TimelineDocumentNewlyPlayedSpans, SelfIsEmptyAndSpeedHalves) {
    const TimelineDocument older = shotsDocument({shot(kA, 0, 2)});
    EXPECT_TRUE(older.newlyPlayedSpans(older).empty());
    TimelineSegment fast = shot(kA, 0, 3);
    fast.speed = 2; // plays source 0…6
    const TimelineDocument newer = shotsDocument({fast});
    const std::vector<TimeRange> spans = newer.newlyPlayedSpans(older);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_DOUBLE_EQ(spans[0].lower, 1);
    EXPECT_DOUBLE_EQ(spans[0].upper, 3);
}

const test::EditCase kRestoreCases[] = {
    {"OneFrameRefused", [] { return shotsDocument({shot(kA, 0, 2, "a")}); },
     [](TimelineDocument& d) { return d.restoreSource(kA, 3, 3 + 1.0 / 30, std::nullopt, 10); }, std::nullopt},
    {"AlreadyPlayingRefused", [] { return shotsDocument({shot(kA, 0, 4, "a")}); },
     [](TimelineDocument& d) { return d.restoreSource(kA, 1, 3, std::nullopt, 10); }, std::nullopt},
    {"ReenablesSwitchedOffShot",
     [] { return shotsDocument({shot(kA, 0, 2, "a"), ignored(shot(kA, 2, 2, "b")), shot(kA, 4, 2, "c")}); },
     [](TimelineDocument& d) { return d.restoreSource(kA, 2, 4, std::nullopt, 6); }, "คืนช่วงที่ตัดออก",
     [](const auto&, const auto& after) {
         EXPECT_EQ(test::mainShape(after), "a2 b2 c2");
         EXPECT_EQ(after.tracks[0].segments[1].provenance, Provenance::manual);
     }},
    {"LengthensShotBefore", [] { return shotsDocument({shot(kA, 0, 2, "a"), shot(kB, 0, 2, "b")}); },
     [](TimelineDocument& d) { return d.restoreSource(kA, 2, 3, std::nullopt, 6); }, "คืนช่วงที่ตัดออก",
     [](const auto&, const auto& after) { EXPECT_EQ(test::mainShape(after), "a3 b2"); }},
    {"FarAtInsertsNewShot", [] { return shotsDocument({shot(kA, 0, 2, "a"), shot(kB, 0, 2, "b"), shot(kB, 4, 2, "c")}); },
     [](TimelineDocument& d) { return d.restoreSource(kA, 2, 3, 3.5, 6); }, "คืนช่วงที่ตัดออก",
     [](const auto&, const auto& after) { EXPECT_EQ(test::mainShape(after), "a2 b2 คืนช่วงที่ตัดออก1 c2"); }},
    {"TouchingBothSidesLengthensTheFirst", [] { return shotsDocument({shot(kA, 0, 2, "a"), shot(kA, 3, 2, "b")}); },
     [](TimelineDocument& d) { return d.restoreSource(kA, 2, 3, std::nullopt, 5); }, "คืนช่วงที่ตัดออก",
     [](const auto&, const auto& after) { EXPECT_EQ(test::mainShape(after), "a3 b2"); }},
    {"FrontLengtheningShiftsKeys",
     [] {
         TimelineSegment b = shot(kA, 3, 2, "b");
         b.keyframes.push_back(Keyframe{});
         b.keyframes.back().time = 0.5;
         return shotsDocument({shot(kB, 0, 2, "x"), b});
     },
     [](TimelineDocument& d) { return d.restoreSource(kA, 2, 3, std::nullopt, 5); }, "คืนช่วงที่ตัดออก",
     [](const auto&, const auto& after) {
         EXPECT_EQ(test::mainShape(after), "x2 b3");
         EXPECT_EQ(after.tracks[0].segments[1].sourceStart, 2);
         EXPECT_EQ(after.tracks[0].segments[1].keyframes[0].time, 1.5);
     }},
    {"NewShotTakesNearestGrade",
     [] {
         TimelineSegment near = shot(kA, 6, 2, "n");
         near.color = ColorGrade{};
         near.color->exposure = 20;
         TimelineSegment far = shot(kA, 0, 1, "f");
         far.color = ColorGrade{};
         far.color->exposure = -20;
         return shotsDocument({far, shot(kB, 0, 1, "x"), near});
     },
     [](TimelineDocument& d) { return d.restoreSource(kA, 3, 5, 1.0, 10); }, "คืนช่วงที่ตัดออก",
     [](const auto&, const auto& after) {
         const TimelineSegment& added = after.tracks[0].segments[1];
         EXPECT_EQ(added.label, "คืนช่วงที่ตัดออก");
         ASSERT_TRUE(added.color);
         EXPECT_EQ(added.color->exposure, 20);
     }},
};

TEST(TimelineDocumentRestore, Table) { test::runEditCases(kRestoreCases); }

TEST(TimelineDocumentRestore, RoundTripGivesTheOriginalWindows) {
    const TimelineDocument original = shotsDocument({shot(kA, 0, 6, "a"), shot(kB, 0, 2, "b")});
    TimelineDocument cut = original;
    cut.trim(test::segmentID(cut, 0, 0), TimelineDocument::Edge::end, 3, 6);
    ASSERT_EQ(cut.keptSourceWindows(kA), (std::vector<SourceWindow>{{0, 3}}));
    ASSERT_TRUE(cut.restoreSource(kA, 3, 6, std::nullopt, 6));
    EXPECT_EQ(cut.keptSourceWindows(kA), original.keptSourceWindows(kA));
    const std::vector<TimeRange> fresh = cut.newlyPlayedSpans([&] {
        TimelineDocument before = original;
        before.trim(test::segmentID(before, 0, 0), TimelineDocument::Edge::end, 3, 6);
        return before;
    }());
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_DOUBLE_EQ(fresh[0].lower, 3);
    EXPECT_DOUBLE_EQ(fresh[0].upper, 6);
}

TEST(TimelineDocumentRestore, SpeedCurvedShotLengthens) {
    TimelineSegment curved = shot(kA, 0, 4, "a");
    curved.speedCurve = SpeedCurvePresets::curve(SpeedCurvePresets::standard.front());
    TimelineDocument d = shotsDocument({curved});
    const double before = d.tracks[0].segments[0].duration;
    const double sourceEnd = d.tracks[0].segments[0].sourceEnd();
    ASSERT_TRUE(d.restoreSource(kA, sourceEnd, sourceEnd + 2, std::nullopt, sourceEnd + 2));
    EXPECT_GT(d.tracks[0].segments[0].duration, before);
    EXPECT_NEAR(d.tracks[0].segments[0].sourceEnd(), sourceEnd + 2, 0.01);
}

} // namespace
} // namespace rediv
