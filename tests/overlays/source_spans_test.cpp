#include "overlays/source_spans.h"

#include <gtest/gtest.h>

#include "timeline/document_builders.h"

namespace rediv {
namespace {

using test::makeShot;

TimelineSegment placed(TimelineSegment s, double at) {
    s.timelineStart = at;
    return s;
}

TEST(SourcePieces, SkipsGapClipsAndSlivers) {
    const TimelineSegment a = placed(makeShot("file:///a.mp4", 10, 4), 0);
    const TimelineSegment gap = placed(test::makeGap(2), 4);
    const TimelineSegment b = placed(makeShot("file:///b.mp4", 0, 4), 6);
    const std::vector<SourcePiece> pieces = sourcePieces(3, 7, {a, gap, b});
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], (SourcePiece{"file:///a.mp4", 13, 14, a.id}));
    EXPECT_EQ(pieces[1], (SourcePiece{"file:///b.mp4", 0, 1, b.id}));
    EXPECT_TRUE(sourcePieces(3.99995, 4, {a}).empty());
    EXPECT_TRUE(sourcePieces(5, 5, {a, b}).empty());
}

struct SpanCase {
    const char* name;
    std::vector<SourcePiece> pieces;
    std::vector<TimelineSegment> segments;
    double near;
    std::optional<TimeRange> want;
};

TEST(BestSpan, PrefersTheOwnShotThenTheNearestRun) {
    const TimelineSegment own = placed(makeShot("file:///a.mp4", 0, 4), 10);
    const TimelineSegment other = placed(makeShot("file:///a.mp4", 0, 4), 0);
    const TimelineSegment late = placed(makeShot("file:///a.mp4", 0, 4), 20);
    const TimelineSegment bShot = placed(makeShot("file:///b.mp4", 0, 4), 30);
    const SpanCase cases[] = {
        {"own shot beats a nearer one", {{"file:///a.mp4", 1, 2, own.id}}, {other, own}, 0, TimeRange{11, 12}},
        {"equal rank: nearest", {{"file:///a.mp4", 1, 2, {}}}, {other, late}, 13, TimeRange{21, 22}},
        {"equal rank, equal distance: earlier", {{"file:///a.mp4", 1, 2, {}}}, {other, late}, 11, TimeRange{1, 2}},
        {"footage nowhere", {{"file:///z.mp4", 1, 2, {}}}, {other, own}, 0, std::nullopt},
        {"own first piece outranks a later own piece",
         {{"file:///a.mp4", 1, 2, own.id}, {"file:///b.mp4", 0, 1, bShot.id}},
         {own, bShot},
         30,
         TimeRange{11, 12}},
    };
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bestSpan(c.pieces, c.segments, c.near, 0.05, {}), c.want);
    }
}

TEST(BestSpan, JoinsHitsWithinTheJoinDistance) {
    const TimelineSegment a = placed(makeShot("file:///a.mp4", 0, 1), 0);
    for (auto [gap, want] : {std::pair{1.04, TimeRange{0, 2.04}}, std::pair{1.06, TimeRange{0, 1}}}) {
        const TimelineSegment b = placed(makeShot("file:///b.mp4", 0, 1), gap);
        const std::vector<SourcePiece> pieces{{"file:///a.mp4", 0, 1, a.id}, {"file:///b.mp4", 0, 1, b.id}};
        const std::optional<TimeRange> span = bestSpan(pieces, {a, b}, 0, 0.05, {});
        ASSERT_TRUE(span);
        EXPECT_NEAR(span->lower, want.lower, 1e-12);
        EXPECT_NEAR(span->upper, want.upper, 1e-12);
    }
}

TEST(BestSpan, AnotherShotOfTheSameSourceMatchesOnlyWhatItNewlyShows) {
    // Two shots of one file; the first is cut, the second then starts earlier.
    const TimelineSegment first = placed(makeShot("file:///a.mp4", 0, 4), 0);
    const TimelineSegment second = placed(makeShot("file:///a.mp4", 2, 4), 4);
    const std::vector<TimelineSegment> old{first, second};
    const SegmentsByID previously = segmentsByID(old);
    const std::vector<SourcePiece> title{{"file:///a.mp4", 1.5, 3, first.id}};

    EXPECT_EQ(bestSpan(title, {placed(second, 0)}, 0, 0.05, previously), std::nullopt);

    TimelineSegment longer = placed(second, 0);
    longer.sourceStart = 1;
    longer.duration = 5;
    EXPECT_EQ(bestSpan(title, {longer}, 0, 0.05, previously), (TimeRange{0.5, 1}));
    // Without the memory of the old shot the whole overlap would match.
    EXPECT_EQ(bestSpan(title, {longer}, 0, 0.05, {}), (TimeRange{0.5, 2}));
}

TEST(Retimed, WordsFollowTheirFootageAndNeverLeaveTheItem) {
    // A 4 s shot; its second second is cut out (two pieces of one file).
    const TimelineSegment whole = placed(makeShot("file:///a.mp4", 0, 4), 0);
    const TimelineSegment head = placed(makeShot("file:///a.mp4", 0, 1), 0);
    const TimelineSegment tail = placed(makeShot("file:///a.mp4", 2, 2), 1);
    const std::vector<OverlayWordTime> words{{"หนึ่ง", 0.2, 0.8}, {"สอง", 1.2, 1.8}, {"สาม", 2.2, 2.6}};
    const std::vector<OverlayWordTime> got = retimed(words, 0, {whole}, {head, tail}, TimeRange{0, 3});
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].text, "หนึ่ง");
    EXPECT_NEAR(got[0].start, 0.2, 1e-12);
    EXPECT_NEAR(got[0].end, 0.8, 1e-12);
    // Its footage is gone: it starts with the word before and has no length.
    EXPECT_NEAR(got[1].start, 0.2, 1e-12);
    EXPECT_NEAR(got[1].end, 0.2, 1e-12);
    EXPECT_NEAR(got[2].start, 1.2, 1e-12);
    EXPECT_NEAR(got[2].end, 1.6, 1e-12);

    const std::vector<OverlayWordTime> squeezed =
        retimed({{"ยาว", 0.5, 3.5}}, 0, {whole}, {whole}, TimeRange{0, 2});
    EXPECT_NEAR(squeezed[0].end, 2, 1e-12);
}

} // namespace
} // namespace rediv
