#include "timeline/color_frame.h"

#include "support/test_support.h"

namespace rediv {
namespace {

ColorFrame frameOf(std::int64_t width, std::int64_t height, std::uint8_t fill) {
    ColorFrame frame{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), fill)};
    return frame;
}

TEST(ColorFrame, SteppedPixelsAreTheCornersOfAThreeByThree) {
    ColorFrame frame = frameOf(3, 3, 0);
    for (std::size_t i = 0; i < 9; ++i)
        frame.rgba[i * 4] = static_cast<std::uint8_t>(i * 10);
    std::vector<ColorPixel> pixels = frame.pixels(2);
    ASSERT_EQ(pixels.size(), 4u);
    EXPECT_FLOAT_EQ(pixels[0][0], 0);
    EXPECT_FLOAT_EQ(pixels[1][0], 20 / 255.0f);
    EXPECT_FLOAT_EQ(pixels[2][0], 60 / 255.0f);
    EXPECT_FLOAT_EQ(pixels[3][0], 80 / 255.0f);
    EXPECT_EQ(frame.pixels(0).size(), 9u);
    EXPECT_EQ(frame.pixels(-3).size(), 9u);
}

TEST(ColorStats, OneGreyPixel) {
    ColorStats stats = ColorStats::measure(std::vector<ColorPixel>{{0.5f, 0.5f, 0.5f}});
    EXPECT_NEAR(stats.mean, 0.5, 1e-6);
    EXPECT_DOUBLE_EQ(stats.p2, 512.0 / 1023);
    EXPECT_DOUBLE_EQ(stats.p50, 512.0 / 1023);
    EXPECT_DOUBLE_EQ(stats.p98, 512.0 / 1023);
    EXPECT_EQ(stats.count, 1);
    EXPECT_EQ(stats.spread(), 0);
}

TEST(ColorStats, AllBlackFrame) {
    ColorStats stats = ColorStats::measure(std::vector<ColorFrame>{frameOf(4, 2, 0)});
    EXPECT_EQ(stats.clippedLow, 1);
    EXPECT_EQ(stats.clippedHigh, 0);
    EXPECT_EQ(stats.p98, 0);
    EXPECT_EQ(stats.warmth, 0);
    EXPECT_EQ(stats.chroma, 0);
    EXPECT_EQ(stats.count, 8);
    EXPECT_EQ(ColorStats::measure(std::vector<ColorPixel>{}), ColorStats{});
}

TEST(ColorStats, MaskNamesTheMidPixels) {
    std::vector<ColorPixel> pixels{{0.8f, 0.5f, 0.2f}, {1, 1, 1}};
    std::vector<bool> mask = ColorStats::midMask(pixels);
    EXPECT_EQ(mask, (std::vector<bool>{true, false}));
    ColorStats own = ColorStats::measure(pixels);
    EXPECT_NEAR(own.warmth, 0.6, 1e-6);
    ColorStats forced = ColorStats::measure(pixels, std::vector<bool>{false, true});
    EXPECT_EQ(forced.warmth, 0);
    EXPECT_EQ(forced.clippedHigh, 0.5);
}

} // namespace
} // namespace rediv
