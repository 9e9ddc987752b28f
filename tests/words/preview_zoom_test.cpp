#include "words/preview_zoom.h"

#include <cmath>

#include <gtest/gtest.h>

namespace rediv {
namespace {

using namespace PreviewZoom;

void expectSize(Size actual, Size expected) {
    EXPECT_DOUBLE_EQ(actual.width, expected.width);
    EXPECT_DOUBLE_EQ(actual.height, expected.height);
}

TEST(PreviewZoom, ClampsAndSizes) {
    EXPECT_EQ(clamped(0.1), 0.4);
    EXPECT_EQ(clamped(5), 3.0);
    EXPECT_EQ(clamped(std::nan("")), 0.4);
    expectSize(pictureSize({1000, 500}, {1080, 1920}, 1), {281.25, 500});
    expectSize(pictureSize({1000, 500}, {1080, 1920}, 2), {562.5, 1000});
    EXPECT_EQ(pictureSize({1000, 500}, {0, 1920}, 1), (Size{}));
    EXPECT_EQ(pictureSize({-1, 500}, {1080, 1920}, 1), (Size{}));
    const Point pan = clampedPan({500, -500}, {1000, 500}, {1080, 1920}, 2);
    EXPECT_DOUBLE_EQ(pan.x, 0);
    EXPECT_DOUBLE_EQ(pan.y, -250);
}

TEST(PreviewZoom, FrameIgnoresPanWithoutACanvas) {
    EXPECT_EQ(pictureFrame({{0, 0}, {400, 300}}, 1.5, {100, 0}), (Rect{{-100, -75}, {600, 450}}));
    EXPECT_EQ(pictureFrame({{0.5, 0}, {10, 10}}, 1), (Rect{{0, 0}, {11, 10}}));
}

TEST(PreviewZoom, Labels) {
    EXPECT_EQ(label(1.0004), "พอดีจอ");
    EXPECT_EQ(label(1.5), "150%");
    EXPECT_EQ(label(0.4), "40%");
    EXPECT_EQ(label(0.005), "1%");
    EXPECT_EQ(label(INFINITY), "—");
}

TEST(ThaiSearchText, FindsThaiAndMakesKeys) {
    EXPECT_FALSE(ThaiSearchText::containsThai("abc"));
    EXPECT_FALSE(ThaiSearchText::containsThai(""));
    EXPECT_TRUE(ThaiSearchText::containsThai("price ฿"));
    EXPECT_TRUE(ThaiSearchText::containsThai("๕"));
    EXPECT_EQ(ThaiSearchText::query("Hello,  World!"), "hello world");
    EXPECT_EQ(ThaiSearchText::query(" ,.! "), "");
    EXPECT_EQ(ThaiSearchText::query("ราคา฿100 ที่นี่"), "ราคา 100 ที่นี่");
}

} // namespace
} // namespace rediv
