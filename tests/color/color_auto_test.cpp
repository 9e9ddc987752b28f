#include "color/color_auto.h"

#include <cmath>

#include "color/color_grade_math.h"
#include "colour_frames.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using test::flatFrame;
using test::scene;

const UUID kA = UUID::random();
const UUID kB = UUID::random();
const UUID kC = UUID::random();

std::vector<ColorPixel> numbered(int count) {
    std::vector<ColorPixel> out;
    for (int i = 0; i < count; ++i)
        out.push_back({static_cast<float>(i), 0, 0});
    return out;
}

TEST(ColorAuto, ThinPicksByTheGoldenRatio) {
    struct Case {
        int count;
        std::size_t n;
        std::vector<float> picked;
    };
    const Case cases[] = {
        {10, 3, {0, 6, 2}}, {5, 4, {0, 3, 1, 4}}, {3, 5, {0, 1, 2}}, {4, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<float> got;
        for (const ColorPixel& p : ColorAuto::thin(numbered(c.count), c.n))
            got.push_back(p[0]);
        EXPECT_EQ(got, c.picked) << c.count << " to " << c.n;
    }
}

TEST(ColorAuto, BisectFindsTheGoalOrAnEnd) {
    struct Case {
        double lo, hi, goal, expected;
    };
    const Case cases[] = {
        {0, 10, 2.5, 2.5}, {0, 10, -1, 0}, {0, 10, 0, 0}, {0, 10, 11, 10}, {0, 10, 10, 10}, {-100, 100, 33, 33},
    };
    for (const Case& c : cases) {
        int calls = 0;
        const double x = ColorAuto::bisect(c.lo, c.hi, c.goal, [&calls](double v) {
            ++calls;
            return v;
        });
        EXPECT_NEAR(x, c.expected, (c.hi - c.lo) / 16384);
        EXPECT_LE(calls, 16);
    }
}

TEST(ColorAuto, Percentages) {
    const std::pair<double, const char*> cases[] = {{0.005, "<1%"}, {0.01, "1%"}, {0.125, "13%"}, {1, "100%"}};
    for (const auto& [share, text] : cases)
        EXPECT_EQ(ColorAuto::Result::pct(share), text);
}

TEST(ColorAuto, GreyCardUnderAWarmCastComesBackNeutral) {
    const std::vector<ColorFrame> frames{scene({1.08f, 1.0f, 0.9f}), scene({1.08f, 1.0f, 0.9f})};
    const std::optional<ColorAuto::Result> r = ColorAuto::analyze(frames, std::nullopt, std::nullopt, std::nullopt,
                                                                  std::nullopt);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->method.kind, ColorAuto::WBMethod::Kind::neutral);
    EXPECT_FALSE(r->skinWarm);
    EXPECT_GT(r->castBefore.x, 0.03);
    EXPECT_LT(std::fabs(r->castAfter.x), 0.01);
    EXPECT_LT(r->grade.temperature, 0);
    EXPECT_NEAR(r->medianAfter, ColorAuto::middleGrey, 0.02);
    EXPECT_TRUE(test::slidersAreTenths(r->grade));
    EXPECT_EQ(r->wbScale, 1);
    EXPECT_TRUE(r->summary().starts_with("WB จากพื้นที่สีเทา/ขาว "));
}

TEST(ColorAuto, FacesKeepSkinWarm) {
    const std::vector<ColorFrame> frames{scene({1.08f, 1.0f, 0.9f})};
    // One box over the grey card's lower half: those pixels are never grey candidates.
    const ColorAuto::FaceBoxes faces{{ColorAuto::FaceBox{0.0, 0.0, 0.25, 0.4}}};
    const auto withFaces = ColorAuto::analyze(frames, faces, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(withFaces);
    EXPECT_TRUE(withFaces->skinWarm);
    EXPECT_EQ(withFaces->faces, 1);
    if (withFaces->method.kind == ColorAuto::WBMethod::Kind::neutral) {
        EXPECT_NEAR(withFaces->castAfter.x, 0.012, 0.01);
    }
    EXPECT_NE(withFaces->summary().find("มีหน้าคน — เก็บผิวอุ่นไว้"), std::string::npos);
    const auto off = ColorAuto::analyze(frames, faces, std::nullopt, std::nullopt, false);
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->skinWarm);
    const auto forced = ColorAuto::analyze(frames, std::nullopt, std::nullopt, std::nullopt, true);
    ASSERT_TRUE(forced);
    EXPECT_NE(forced->summary().find(" · เก็บผิวอุ่นไว้"), std::string::npos);
}

TEST(ColorAuto, DarkAndClippedShotsAreNotMeasured) {
    const ColorGrade keep{.exposure = 250, .saturation = 30};
    const auto dark = ColorAuto::analyze({flatFrame(0.02f)}, std::nullopt, keep, ColorFilter::warm, std::nullopt);
    ASSERT_TRUE(dark);
    EXPECT_TRUE(dark->noSignal);
    EXPECT_EQ(dark->grade, keep.clamped());
    EXPECT_EQ(dark->summary(), "ช็อตมืดเกินกว่าจะวัดสี — ไม่ได้ปรับ");
    const auto white = ColorAuto::analyze({flatFrame(1)}, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(white);
    EXPECT_EQ(white->grade, ColorGrade::identity);
    EXPECT_EQ(white->summary(), "ช็อตขาวเกินกว่าจะวัดสี — ไม่ได้ปรับ");
    EXPECT_FALSE(ColorAuto::analyze({}, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_FALSE(ColorAuto::analyze({ColorFrame{0, 5, {}}}, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    // A buffer shorter than its size is read only as far as it goes.
    ColorFrame shortFrame = scene();
    shortFrame.rgba.resize(shortFrame.rgba.size() / 2);
    EXPECT_TRUE(ColorAuto::analyze({shortFrame}, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
}

TEST(ColorAuto, ClippedHighlightsAreNoted) {
    const ColorFrame frame = test::paintedFrame(40, 40, [](std::int64_t x, std::int64_t) {
        return x < 4 ? ColorPixel{1, 1, 1} : ColorPixel{0.3f + 0.01f * static_cast<float>(x), 0.4f, 0.35f};
    });
    const auto r = ColorAuto::analyze({frame}, std::nullopt, ColorGrade{.saturation = 20, .vibrance = -10},
                                      std::nullopt, std::nullopt, 1);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->noSignal);
    EXPECT_EQ(r->notes, std::vector<std::string>{"มีส่วนที่ขาวจนหมดรายละเอียดอยู่แล้ว (กู้ไม่ได้)"});
    EXPECT_EQ(r->grade.saturation, 20);
    EXPECT_EQ(r->grade.vibrance, -10);
    EXPECT_TRUE(r->summary().ends_with(" · มีส่วนที่ขาวจนหมดรายละเอียดอยู่แล้ว (กู้ไม่ได้)"));
}

TEST(ColorAuto, MoodIsAppliedAndKeptOut) {
    const auto r = ColorAuto::analyze({scene()}, std::nullopt, ColorGrade{.filter = ColorFilter::cool}, ColorFilter::vintage,
                                      std::nullopt);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->grade.filter, ColorFilter::vintage);
    EXPECT_EQ(r->grade.filterStrength, 0.8);
}

TEST(ColorAuto, RunEvensShotsOut) {
    const std::vector<ColorAuto::ShotInput> shots{
        {kA, {scene({1.1f, 1, 0.9f}, 0.8f)}, std::nullopt},
        {kB, {scene({0.9f, 1, 1.1f}, 1.1f)}, std::nullopt},
        {kC, {flatFrame(0.01f)}, std::nullopt},
        {UUID::random(), {}, std::nullopt},
    };
    const ColorAuto::Report plain = ColorAuto::run(shots, false, std::nullopt);
    EXPECT_EQ(plain.results.size(), 3u);
    EXPECT_EQ(plain.grades.size(), 2u);
    EXPECT_EQ(plain.unread, 1);
    EXPECT_FALSE(plain.match);
    const ColorAuto::Report matched = ColorAuto::run(shots, true, std::nullopt);
    ASSERT_TRUE(matched.match);
    EXPECT_LE(matched.match->second.brightness, matched.match->first.brightness + 1e-9);
    for (const UUID& id : {kA, kB}) {
        const ColorGrade& evened = matched.grades.at(id);
        const ColorGrade& analysed = matched.results.at(id).grade;
        EXPECT_LE(std::fabs(evened.saturation - analysed.saturation), 15 + 1e-9);
        EXPECT_LE(std::fabs(evened.exposure - analysed.exposure), 25 + 1e-9);
        EXPECT_TRUE(test::slidersAreTenths(evened));
    }
    const std::string summary = matched.summary();
    EXPECT_TRUE(summary.starts_with("ปรับอัตโนมัติ 2 ช็อต")) << summary;
    EXPECT_NE(summary.find(" · ความสว่างเทียบเทากลาง · ให้ทุกช็อตเข้ากัน: ความสว่างต่างกัน "), std::string::npos);
    EXPECT_TRUE(summary.ends_with(" · มืด/ขาวเกินกว่าจะวัด 1 ช็อต (ไม่ได้ปรับ) · อ่านภาพไม่ได้ 1 ช็อต")) << summary;
    EXPECT_EQ(ColorAuto::run({{kA, {}, std::nullopt}}, true, std::nullopt).summary(), "อ่านภาพจากช็อตไม่ได้");
    const ColorAuto::Report one = ColorAuto::run({shots[2]}, true, std::nullopt);
    EXPECT_EQ(one.summary(), "ช็อตมืดเกินกว่าจะวัดสี — ไม่ได้ปรับ");
    EXPECT_TRUE(ColorAuto::detectFaces(scene()).empty());
}

} // namespace
} // namespace rediv
