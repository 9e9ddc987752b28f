#include "color/color_match.h"

#include <cmath>

#include "colour_frames.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using test::flatFrame;
using test::scene;

const UUID kA = UUID::random();
const UUID kB = UUID::random();
const UUID kC = UUID::random();

TEST(ColorMatch, BringsAShiftedCopyBackToTheReference) {
    const std::vector<ColorMatch::Shot> shots{
        {kA, {scene(), scene()}, std::nullopt},
        {kB, {scene({1.15f, 1.0f, 0.8f}, 0.75f)}, std::nullopt},
        {kC, {scene({0.9f, 1.05f, 1.1f}, 1.1f)}, ColorGrade{.highlights = -20, .vibrance = 10}},
    };
    const std::optional<ColorMatch::Report> report = ColorMatch::run(shots, kA, std::nullopt);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->referenceID, kA);
    ASSERT_EQ(report->shots.size(), 3u);
    const ColorStats& ref = report->shots[0].after;
    for (std::size_t i = 1; i < 3; ++i) {
        const ColorMatch::ShotResult& r = report->shots[i];
        SCOPED_TRACE(i);
        EXPECT_FALSE(r.isReference);
        EXPECT_NEAR(r.after.p50, ref.p50, 0.03);
        EXPECT_NEAR(r.after.warmth, ref.warmth, 0.02);
        EXPECT_NEAR(r.after.greenness, ref.greenness, 0.02);
        EXPECT_TRUE(test::slidersAreTenths(r.grade)) << r.grade.briefText();
    }
    // The shot keeps its own highlights and vibrance.
    EXPECT_EQ(report->shots[2].grade.highlights, -20);
    EXPECT_EQ(report->shots[2].grade.vibrance, 10);
    EXPECT_LT(report->spreadAfter.brightness, report->spreadBefore.brightness);
    EXPECT_LT(report->spreadAfter.warmth, report->spreadBefore.warmth);
    EXPECT_EQ(report->grades().size(), 3u);
}

TEST(ColorMatch, KeepsWhiteBalanceWhenAsked) {
    const ColorGrade own{.contrast = 7, .temperature = 33, .tint = -12};
    const std::vector<ColorMatch::Shot> shots{{kA, {scene()}, std::nullopt},
                                              {kB, {scene({1.1f, 1, 0.9f}, 0.6f)}, own}};
    const auto report = ColorMatch::run(shots, kA, ColorFilter::film, 0.5, 2, {kB});
    ASSERT_TRUE(report);
    const ColorGrade& g = report->shots[1].grade;
    EXPECT_EQ(g.contrast, 7);
    EXPECT_EQ(g.temperature, 33);
    EXPECT_EQ(g.tint, -12);
    EXPECT_LE(std::fabs(g.saturation), 15);
    EXPECT_EQ(g.filter, ColorFilter::film);
    EXPECT_EQ(g.filterStrength, 0.5);
    EXPECT_EQ(report->shots[0].grade.filter, ColorFilter::film);
}

TEST(ColorMatch, ShotsWithoutSignalKeepTheirGrade) {
    const ColorGrade own{.exposure = 40};
    const std::vector<ColorMatch::Shot> shots{
        {kA, {}, std::nullopt},
        {kB, {flatFrame(0.01f)}, own},
        {kC, {flatFrame(0.99f)}, std::nullopt},
    };
    const auto report = ColorMatch::run(shots, std::nullopt, std::nullopt);
    ASSERT_TRUE(report);
    ASSERT_EQ(report->shots.size(), 2u);
    EXPECT_EQ(report->referenceID, kB); // no shot has signal: the first usable one
    EXPECT_EQ(report->shots[0].grade, own);
    EXPECT_TRUE(report->shots[1].noSignal);
    EXPECT_EQ(report->grades().size(), 1u);
    EXPECT_EQ(report->spreadBefore, ColorMatch::Spread{});
    EXPECT_TRUE(report->shots[1].blown);
    EXPECT_TRUE(report->shots[0].crushed);
    EXPECT_EQ(report->summary(), "ความสว่างต่างกัน 0 → 0 · อุณหภูมิสี 0 → 0 · โทนสี 0 → 0 · 1 ช็อตมีส่วนที่ขาวจนหมดรายละเอียด "
                                 "(กู้ไม่ได้) · 1 ช็อตมีส่วนที่ดำสนิท (กู้ไม่ได้) · 1 ช็อตมืด/ขาวเกินกว่าจะวัด (ไม่ได้ปรับ)");
    EXPECT_FALSE(ColorMatch::run({{kA, {}, std::nullopt}}, std::nullopt, std::nullopt));
}

TEST(ColorMatch, SingleShotIsItsOwnReference) {
    const auto report = ColorMatch::run({{kA, {scene()}, std::nullopt}}, kC, ColorFilter::warm, 0.3);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->referenceID, kA);
    ColorGrade expected;
    expected.filter = ColorFilter::warm;
    expected.filterStrength = 0.3;
    EXPECT_EQ(report->shots[0].grade, expected);
    EXPECT_TRUE(report->shots[0].limited.empty());
    EXPECT_EQ(report->spreadAfter, ColorMatch::Spread{});
}

TEST(ColorMatch, SolveWithoutRoundsOrPixelsKeepsTheBase) {
    const ColorGrade base{.highlights = 12, .filter = ColorFilter::mono};
    ColorStats target;
    target.p50 = 0.8;
    const std::vector<ColorPixel> pixels = scene().pixels();
    EXPECT_EQ(ColorMatch::solve(pixels, target, base, 0).first, base);
    EXPECT_TRUE(ColorMatch::solve(pixels, target, base, 0).second.empty());
    EXPECT_EQ(ColorMatch::solve({}, target, base).first, base);
    // A goal out of reach ends at the range end and is listed.
    target.p50 = 2;
    const auto [grade, limited] = ColorMatch::solve(pixels, target, ColorGrade{}, 1, false);
    EXPECT_EQ(grade.exposure, 100);
    ASSERT_FALSE(limited.empty());
    EXPECT_EQ(limited.front(), ColorGrade::Slider::exposure);
}

TEST(ColorMatch, AutoReferenceTakesTheMostTypicalShot) {
    auto stats = [](double p50, double warmth, double clipped = 0) {
        ColorStats s;
        s.p50 = p50;
        s.warmth = warmth;
        s.clippedHigh = clipped;
        return s;
    };
    struct Case {
        const char* name;
        std::map<UUID, ColorStats> stats;
        std::vector<UUID> order;
        std::optional<UUID> expected;
    };
    const Case cases[] = {
        {"NoCandidate", {}, {kA}, std::nullopt},
        {"OnlyListedIdsCount", {{kA, stats(0.5, 0)}}, {kB}, std::nullopt},
        {"MiddleOfThree", {{kA, stats(0.2, 0)}, {kB, stats(0.5, 0.01)}, {kC, stats(0.9, 0)}}, {kA, kB, kC}, kB},
        // With two the upper values are the medians: the second shot scores 0.
        {"TwoTakeTheUpperMedian", {{kA, stats(0.4, 0)}, {kB, stats(0.6, 0)}}, {kA, kB}, kB},
        {"EqualScoresKeepOrder", {{kA, stats(0.5, 0)}, {kB, stats(0.5, 0)}}, {kB, kA}, kB},
        {"ClippingCounts", {{kA, stats(0.5, 0, 0.3)}, {kB, stats(0.5, 0)}}, {kA, kB}, kB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColorMatch::autoReference(c.stats, c.order), c.expected);
    }
}

TEST(ColorMatch, Texts) {
    ColorMatch::Report report;
    report.spreadBefore = {0.12, 0.3, 0.04, 0.02, 0.05};
    report.spreadAfter = {0.03, 0.1, 0.01, 0, 0.01};
    EXPECT_EQ(report.summary(), "ความสว่างต่างกัน 12 → 3 · อุณหภูมิสี 4 → 1 · โทนสี 2 → 0");
    EXPECT_EQ(report.spreadBefore.text(), "ความสว่าง 12 · คอนทราสต์ 30 · อุณหภูมิสี 4 · โทนสี 2 · ความสด 5");
    ColorStats a, b;
    a.p50 = 0.2;
    b.p50 = 0.7;
    b.warmth = -0.1;
    const ColorMatch::Spread spread = ColorMatch::Spread::of({a, b});
    EXPECT_NEAR(spread.brightness, 0.5, 1e-12);
    EXPECT_NEAR(spread.warmth, 0.1, 1e-12);
    EXPECT_EQ(spread.contrast, 0);
    EXPECT_EQ(ColorMatch::Spread::of({}), ColorMatch::Spread{});
}

TEST(ColorMatch, GradedPixelsAndFrames) {
    const ColorFrame frame = scene();
    ColorGrade barely;
    barely.filter = ColorFilter::warm;
    barely.filterStrength = 0.004;
    EXPECT_EQ(frame.graded(barely), frame);
    EXPECT_EQ(ColorMatch::graded(frame.pixels(), ColorGrade::identity), frame.pixels());
    barely.filterStrength = 0.005;
    EXPECT_NE(ColorMatch::graded(frame.pixels(), barely), frame.pixels());
    EXPECT_NE(frame.graded(ColorGrade{.exposure = 30}), frame);
    // A short buffer is graded only as far as it goes.
    ColorFrame shortFrame = frame;
    shortFrame.rgba.resize(10);
    EXPECT_EQ(shortFrame.graded(ColorGrade{.exposure = 50}).rgba.size(), 10u);
    EXPECT_TRUE(shortFrame.pixels().empty());
}

} // namespace
} // namespace rediv
