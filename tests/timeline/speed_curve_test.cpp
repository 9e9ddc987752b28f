#include "timeline/segment_time_map.h"
#include "timeline/speed_curve.h"

#include <cmath>
#include <limits>

#include "support/test_support.h"
#include "timeline/timeline_fixture.h"

namespace rediv {
namespace {

using test::decodeText;
using test::encodeText;

std::vector<double> xs(const SpeedCurve& curve) {
    std::vector<double> out;
    for (const SpeedPoint& point : curve.points)
        out.push_back(point.x);
    return out;
}

TEST(SpeedCurve, SanitisingDropsThinsAndCaps) {
    SpeedCurve odd({{0, 0}, {0.2, -1}, {0.4, std::nan("")}, {0.6, 100}});
    ASSERT_EQ(odd.points.size(), 1u);
    EXPECT_EQ(odd.points[0], (SpeedPoint{0.6, 10}));
    EXPECT_EQ(xs(SpeedCurve({{0, 1}, {0.01, 2}, {0.02, 3}})), (std::vector<double>{0, 0.02}));
    std::vector<SpeedPoint> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back({i * 0.05, 1});
    std::vector<double> kept = xs(SpeedCurve(twenty));
    std::vector<double> expected;
    for (int index : {0, 2, 3, 5, 7, 9, 10, 12, 14, 16, 17, 19})
        expected.push_back(index * 0.05);
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(SpeedCurve(std::vector<SpeedPoint>{}).points, (std::vector<SpeedPoint>{{0, 1}, {1, 1}}));
}

TEST(SpeedCurve, ReadingIsLenientInside) {
    Result<SpeedCurve> curve = decodeText<SpeedCurve>(
        R"({"points":[{"x":0,"speed":2},{"x":1}],"preset":"hero","domainStart":0.6,"domainEnd":0.6})");
    ASSERT_OK(curve);
    EXPECT_EQ(curve->points, (std::vector<SpeedPoint>{{0, 1}, {1, 1}}));
    EXPECT_EQ(curve->preset, SpeedCurvePreset::hero);
    EXPECT_TRUE(curve->isFullDomain());
    EXPECT_EQ(decodeText<SpeedCurve>(R"({"preset":"Hero","domainStart":"x"})")->preset, SpeedCurvePreset::custom);
    EXPECT_EQ(decodeText<SpeedCurve>(R"({"points":[{"x":0,"speed":0},{"x":0.5,"speed":-1},{"x":1,"speed":100}]})")
                  ->points,
              (std::vector<SpeedPoint>{{1, 10}}));
    EXPECT_FALSE(decodeText<SpeedCurve>("[]").ok());
}

TEST(SpeedCurve, WindowKeysOnlyWhenNarrowed) {
    SpeedCurve full = SpeedCurvePresets::curve(SpeedCurvePreset::bullet);
    EXPECT_EQ(encodeText(full).find("domain"), std::string::npos);
    EXPECT_EQ(encodeText(full).find("muteFast"), std::string::npos);
    SpeedCurve half = full.restricted(0, 0.5);
    EXPECT_NE(encodeText(half).find("\"domainEnd\":0.5"), std::string::npos);
    test::expectRoundTrip(half);
    half.muteFast = false;
    test::expectRoundTrip(half);
}

TEST(SpeedCurve, Maths) {
    SpeedCurve flat = SpeedCurve::flat(2);
    EXPECT_NEAR(flat.clipSeconds(0, 1, 10), 5, 1e-9);
    EXPECT_NEAR(flat.position(5, 0, 10), 1, 1e-9);
    SpeedCurve ramp({{0, 1}, {1, 4}});
    EXPECT_NEAR(std::exp(ramp.logSpeedAtCurve(0.5)), 2, 1e-12);
    EXPECT_NEAR(ramp.clipSeconds(0.2, 0.7, 3), -ramp.clipSeconds(0.7, 0.2, 3), 1e-12);
    EXPECT_EQ(ramp.position(0, 0.3, 1), 0.3);
    EXPECT_EQ(ramp.position(3, 0.3, 0), 0.3);
    EXPECT_EQ(SpeedCurve::flat(0).points[0].speed, 1);
    EXPECT_EQ(SpeedCurve::flat(-3).points[0].speed, 1);
    EXPECT_EQ(SpeedCurve::flat(50).points[0].speed, 10);
    SpeedCurve pinched = SpeedCurve().restricted(0.3, 0.3);
    EXPECT_DOUBLE_EQ(pinched.domainStart, 0.3);
    EXPECT_DOUBLE_EQ(pinched.domainEnd, 0.300001);
    // Stored extremes stay bounded: a huge span is integrated in at most 200000 steps.
    EXPECT_TRUE(std::isfinite(ramp.clipSeconds(0, 1e300, 1)));
}

TEST(SpeedCurve, BakedWindowOfBullet) {
    SpeedCurve baked = SpeedCurvePresets::curve(SpeedCurvePreset::bullet).restricted(0.5, 1).baked();
    ASSERT_EQ(baked.points.size(), 3u);
    EXPECT_EQ(baked.points[0].x, 0);
    EXPECT_NEAR(baked.points[0].speed, 0.2, 1e-12);
    EXPECT_NEAR(baked.points[1].x, 0.4, 1e-12);
    EXPECT_EQ(baked.points[2], (SpeedPoint{1, 3}));
    EXPECT_TRUE(baked.isFullDomain());
    EXPECT_EQ(baked.preset, SpeedCurvePreset::bullet);
}

TEST(SegmentTimeMap, FlatCurveIsOnePiece) {
    SegmentTimeMap map = SegmentTimeMap::build(SpeedCurve::flat(1), 1200);
    EXPECT_EQ(*map.clipTicks, (std::vector<std::int64_t>{0, 1200}));
    EXPECT_EQ(*map.sourceTicks, (std::vector<std::int64_t>{0, 1200}));
    EXPECT_TRUE(map.fastRanges.empty());
    EXPECT_DOUBLE_EQ(map.startSpeed, 1);
}

TEST(SegmentTimeMap, FlashInStartsFastAndEndsInOneLongPiece) {
    SegmentTimeMap map = SegmentTimeMap::build(SpeedCurvePresets::curve(SpeedCurvePreset::flashIn), 1800);
    std::vector<SegmentTimeMap::TickPiece> pieces = *map.tickPieces();
    ASSERT_GT(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].clipLength, 10);
    EXPECT_NEAR(static_cast<double>(pieces.back().sourceLength) / pieces.back().clipLength, 1, 0.01);
    ASSERT_EQ(map.fastRanges.size(), 1u);
    EXPECT_EQ(map.fastRanges[0].lower, 0);
    for (double t : {0.0, 0.05, 0.4, 1.7, 2.99}) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(map.clipTime(map.sourceOffset(t)), t, 1e-9);
    }
}

TEST(SegmentTimeMap, TinyShotAndConstantMap) {
    SegmentTimeMap tiny = SegmentTimeMap::build(SpeedCurve::flat(1), 5);
    EXPECT_EQ(*tiny.clipTicks, (std::vector<std::int64_t>{0, 5}));
    EXPECT_GE(tiny.sourceTicks->back(), 1);
    SegmentTimeMap constant = SegmentTimeMap::constant(2, 0);
    EXPECT_EQ(constant.source, (std::vector<double>{0, 0.02}));
    EXPECT_EQ(constant.startSpeed, 0.01);
    SegmentTimeMap three = SegmentTimeMap::constant(2, 3);
    EXPECT_EQ(three.sourceOffset(-1), -3);
    EXPECT_EQ(three.sourceOffset(3), 9);
    EXPECT_EQ(three.pieceSpeed(1), 3);
}

TEST(SegmentTimeMap, ExtremeDurationsStayBounded) {
    for (double duration : {1e300, std::numeric_limits<double>::infinity(), std::nan(""), -5.0}) {
        SCOPED_TRACE(duration);
        SegmentTimeMap map = SegmentTimeMap::curve(SpeedCurvePresets::curve(SpeedCurvePreset::hero), duration);
        EXPECT_GE(map.clip.size(), 2u);
        EXPECT_LT(map.clipTicks->back() - 1, map.clipTicks->back()); // no wrap-around
    }
}

TEST(SegmentTimeMap, CacheIsEmptiedPastItsLimit) {
    SegmentTimeMap::clearCache();
    for (int i = 0; i < 600; ++i)
        (void)SegmentTimeMap::curve(SpeedCurve::flat(1), static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(SegmentTimeMap::cachedMapCount(), 87u);
}

} // namespace
} // namespace rediv
