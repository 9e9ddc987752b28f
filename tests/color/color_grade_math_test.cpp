#include "color/color_grade_math.h"

#include <cmath>
#include <limits>
#include <unordered_set>

#include "support/test_support.h"
#include "timeline/color_grade_lut.h"

namespace rediv {
namespace {

struct ReferenceCase {
    const char* name;
    ColorGrade grade;
    ColorPixel input;
    ColorPixel expected;
};

ColorGrade look(ColorFilter filter, double strength) {
    ColorGrade grade;
    grade.filter = filter;
    grade.filterStrength = strength;
    return grade;
}

const ReferenceCase kReferenceCases[] = {
    {"ExposureUpHalf", {.exposure = 50}, {0.5f, 0.5f, 0.5f}, {0.7193f, 0.7193f, 0.7193f}},
    {"ExposureDownHalf", {.exposure = -50}, {0.5f, 0.5f, 0.5f}, {0.3395f, 0.3395f, 0.3395f}},
    {"ExposureFull", {.exposure = 100}, {0.5f, 0.5f, 0.5f}, {0.9313f, 0.9313f, 0.9313f}},
    {"ContrastUp", {.contrast = 50}, {0.25f, 0.25f, 0.25f}, {0.1806f, 0.1806f, 0.1806f}},
    {"ContrastDownOnBlack", {.contrast = -50}, {0, 0, 0}, {0.1182f, 0.1182f, 0.1182f}},
    {"Warmer", {.temperature = 50}, {0.5f, 0.5f, 0.5f}, {0.5404f, 0.4924f, 0.4480f}},
    {"NoSaturation", {.saturation = -100}, {0.8f, 0.4f, 0.2f}, {0.4706f, 0.4706f, 0.4706f}},
    {"ShadowsUp", {.shadows = 50}, {0.2f, 0.2f, 0.2f}, {0.2611f, 0.2611f, 0.2611f}},
    {"HighlightsDown", {.highlights = -50}, {0.9f, 0.9f, 0.9f}, {0.7900f, 0.7900f, 0.7900f}},
    {"WarmLook", look(ColorFilter::warm, 1), {0.5f, 0.5f, 0.5f}, {0.5475f, 0.5014f, 0.4466f}},
    {"HalfMono", look(ColorFilter::mono, 0.5), {0.8f, 0.4f, 0.2f}, {0.6544f, 0.4544f, 0.3544f}},
};

TEST(ColorGradeMath, MatchesTheReferenceValues) {
    for (const ReferenceCase& c : kReferenceCases) {
        SCOPED_TRACE(c.name);
        const ColorPixel out = ColorGradeMath(c.grade).apply(c.input);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-4);
    }
}

TEST(ColorGradeMath, IdentityPassesThroughExactly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ColorPixel inputs[] = {{0.123f, 0.5f, 0.999f}, {-0.5f, 2.0f, nan}, {0, 1, 0.0001f}};
    ColorGrade wordOnly;
    wordOnly.unknownFilter = "sepia";
    for (const ColorGrade& grade : {ColorGrade::identity, wordOnly, look(ColorFilter::film, 0.0005)}) {
        const ColorGradeMath math(grade);
        for (const ColorPixel& in : inputs)
            EXPECT_EQ(math.apply(in), ColorGradeMath::clampColour(in));
    }
    EXPECT_EQ(ColorGradeMath::clampColour({-0.5f, 2.0f, nan}), (ColorPixel{0, 1, 0}));
}

TEST(ColorGradeMath, ExposureRollsHighlightsOffInsteadOfClipping) {
    const ColorGradeMath full({.exposure = 100});
    EXPECT_FLOAT_EQ(full.apply({1, 1, 1})[0], 1);
    EXPECT_LT(full.apply({0.8f, 0.8f, 0.8f})[0], full.apply({0.9f, 0.9f, 0.9f})[0]);
    EXPECT_LT(full.apply({0.9f, 0.9f, 0.9f})[0], 1);
    // No shoulder below one stop of gain.
    EXPECT_FLOAT_EQ(ColorGradeMath::shoulder(0.9f, 0.5f, 1), 0.9f);
}

TEST(ColorGradeMath, ContrastKeepsItsFixedPoints) {
    const ColorGradeMath up({.contrast = 60});
    for (float v : {0.0f, 0.43f, 1.0f})
        EXPECT_NEAR(up.apply({v, v, v})[0], v, 1e-6);
    const ColorGradeMath down({.contrast = -60});
    EXPECT_NEAR(down.apply({0.43f, 0.43f, 0.43f})[0], 0.43f, 1e-6);
    EXPECT_NEAR(down.apply({0, 0, 0})[0], 0.43f * (1 - (1 - 0.55f * 0.6f)), 1e-6);
}

TEST(ColorGradeMath, OnlyVividAndMonoKeepGreyNeutral) {
    for (ColorFilter filter : EnumCases<ColorFilter>::all) {
        SCOPED_TRACE(std::string(rawValue(filter)));
        const ColorPixel out = ColorGradeMath(look(filter, 1)).apply({0.5f, 0.5f, 0.5f});
        const bool neutral = std::fabs(out[0] - out[1]) < 1e-6f && std::fabs(out[1] - out[2]) < 1e-6f;
        EXPECT_EQ(neutral, filter == ColorFilter::vivid || filter == ColorFilter::mono);
    }
}

TEST(ColorGrade, HashAgreesWithEquality) {
    ColorGrade a{.exposure = 0.0, .contrast = 12};
    ColorGrade b{.exposure = -0.0, .contrast = 12};
    ASSERT_EQ(a, b);
    EXPECT_EQ(std::hash<ColorGrade>()(a), std::hash<ColorGrade>()(b));
    std::unordered_set<ColorGrade> grades{a, b, look(ColorFilter::warm, 1), look(ColorFilter::cool, 1)};
    EXPECT_EQ(grades.size(), 3u);
    ColorGrade word = ColorGrade::identity;
    word.unknownFilter = "sepia";
    EXPECT_FALSE(grades.contains(word));
}

} // namespace
} // namespace rediv
