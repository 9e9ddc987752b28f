#include "timeline/color_grade_lut.h"

#include <cmath>
#include <regex>

#include "color/color_grade_math.h"
#include "support/test_support.h"
#include "timeline/color_grade.h"

namespace rediv {
namespace {

TEST(ColorGradeLUT, IdentityCubeAtSizeTwo) {
    EXPECT_EQ(ColorGradeLUT::cube(ColorGrade::identity, 2), "# Dizezov colour grade: \n"
                                                             "TITLE \"Dizezov\"\n"
                                                             "LUT_3D_SIZE 2\n"
                                                             "0.000000 0.000000 0.000000\n"
                                                             "1.000000 0.000000 0.000000\n"
                                                             "0.000000 1.000000 0.000000\n"
                                                             "1.000000 1.000000 0.000000\n"
                                                             "0.000000 0.000000 1.000000\n"
                                                             "1.000000 0.000000 1.000000\n"
                                                             "0.000000 1.000000 1.000000\n"
                                                             "1.000000 1.000000 1.000000\n");
}

TEST(ColorGradeLUT, NamesFollowTheText) {
    const ColorGrade graded{.exposure = 20, .temperature = -10};
    const std::string cube = ColorGradeLUT::cube(graded);
    EXPECT_EQ(cube.size(), std::string("# Dizezov colour grade: exposure +20 · temperature -10\nTITLE \"Dizezov\"\n"
                                       "LUT_3D_SIZE 33\n")
                                   .size() +
                               35937u * 27);
    const std::string name = ColorGradeLUT::fileName(cube);
    EXPECT_TRUE(std::regex_match(name, std::regex("grade-[0-9a-f]{16}\\.cube")));
    EXPECT_EQ(ColorGradeLUT::fileName(ColorGradeLUT::cube(graded)), name);
    EXPECT_NE(ColorGradeLUT::fileName(ColorGradeLUT::cube(ColorGrade::identity)), name);
    // An unknown look word changes only the comment line, and so the name.
    ColorGrade word;
    word.unknownFilter = "sepia";
    EXPECT_EQ(ColorGradeLUT::table(word, 5), ColorGradeLUT::table(ColorGrade::identity, 5));
    EXPECT_NE(ColorGradeLUT::fileName(ColorGradeLUT::cube(word)),
              ColorGradeLUT::fileName(ColorGradeLUT::cube(ColorGrade::identity)));
}

TEST(ColorGradeLUT, SizesOutsideTheRangeGiveNothing) {
    for (std::int64_t size : {-1, 0, 1, 257}) {
        EXPECT_TRUE(ColorGradeLUT::table(ColorGrade::identity, size).empty());
        EXPECT_EQ(ColorGradeLUT::cube(ColorGrade::identity, size), "");
    }
    EXPECT_EQ(ColorGradeLUT::table(ColorGrade::identity, 256).size(), 256u * 256 * 256);
}

TEST(ColorGradeLUT, Fixed6) {
    const std::pair<float, const char*> cases[] = {
        {0.5f, "0.500000"}, {1, "1.000000"}, {0.1234567f, "0.123457"}, {-3, "0.000000"},
        {7, "1.000000"},    {std::nanf(""), "0.000000"}, {0.0000004f, "0.000000"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(ColorGradeLUT::fixed6(value), text) << value;
}

TEST(ColorGradeLUT, FilterValue) {
    const std::pair<const char*, const char*> cases[] = {
        {"/plain/path/grade.cube", "/plain/path/grade.cube"},
        {"C:\\Work\\lut's.cube", R"(C\\:/Work/lut\\\'s.cube)"},
        {"a,b;c[d]", R"(a\,b\;c\[d\])"},
    };
    for (const auto& [path, escaped] : cases)
        EXPECT_EQ(ColorGradeLUT::filterValue(path), escaped);
}

TEST(ColorGradeLUT, SampleReadsTheGridAndInterpolates) {
    const ColorGrade grade{.contrast = 30, .saturation = 20};
    const std::int64_t size = 5;
    const std::vector<ColorPixel> table = ColorGradeLUT::table(grade, size);
    struct Case {
        ColorPixel input;
        ColorPixel expected;
    };
    const ColorPixel mid = {0.25f, 0.5f, 0.75f};
    const Case cases[] = {
        {mid, table[1 + 5 * (2 + 5 * 3)]},
        {{1, 1, 1}, table.back()},
        {{0, 0, 0}, table.front()},
        {{1, 0, 0}, table[4]},
    };
    for (const Case& c : cases) {
        const ColorPixel out = ColorGradeLUT::sample(table, size, c.input);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-6);
    }
    // Between grid points the reading is close to the formula itself.
    const ColorPixel between = ColorGradeLUT::sample(ColorGradeLUT::table(grade, 33), 33, {0.31f, 0.47f, 0.62f});
    const ColorPixel exact = ColorGradeMath(grade).apply({0.31f, 0.47f, 0.62f});
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(between[i], exact[i], 0.01);
    // A table of the wrong length is never read.
    const std::vector<ColorPixel> shortTable(7, ColorPixel{0.9f, 0.9f, 0.9f});
    EXPECT_EQ(ColorGradeLUT::sample(shortTable, 2, {0.2f, 2, -1}), (ColorPixel{0.2f, 1, 0}));
}

} // namespace
} // namespace rediv
