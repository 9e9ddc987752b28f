#include "looks/overlay_sizing.h"

#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "looks/looks_fixture.h"
#include "support/test_support.h"
#include "timeline/overlay_item.h"

namespace rediv {
namespace {

using OverlaySizing::ClosedRange;

using test::writePNGHeader;

OverlayItem picture(const std::filesystem::path& file, double widthPct) {
    OverlayItem item;
    item.kind = OverlayKind::image;
    item.imageURL = "file://" + file.string();
    item.widthPct = widthPct;
    return item;
}

TEST(OverlaySizing, ClampedPictureWidth) {
    EXPECT_EQ(OverlaySizing::clampedPictureWidth(0), 0.03);
    EXPECT_EQ(OverlaySizing::clampedPictureWidth(-INFINITY), 0.03);
    EXPECT_EQ(OverlaySizing::clampedPictureWidth(std::nan("")), 0.03);
    EXPECT_EQ(OverlaySizing::clampedPictureWidth(5), 4);
    EXPECT_EQ(OverlaySizing::clampedPictureWidth(0.5), 0.5);
}

TEST(OverlaySizing, PictureBoxFraction) {
    test::TempDir dir;
    writePNGHeader(dir / "wide.png", 1000, 500);
    const PixelSize canvas{1080, 1920};
    const auto box = OverlaySizing::pictureBoxFraction(picture(dir / "wide.png", 0.5), canvas);
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->width, 0.5);
    EXPECT_DOUBLE_EQ(box->height, 0.140625);
    EXPECT_DOUBLE_EQ(OverlaySizing::pictureBoxFraction(picture(dir / "wide.png", 0.001), canvas)->width, 8.0 / 1080);

    OverlayItem text = picture(dir / "wide.png", 0.5);
    text.kind = OverlayKind::text;
    OverlayItem noFile = picture(dir / "wide.png", 0.5);
    noFile.imageURL.reset();
    EXPECT_FALSE(OverlaySizing::pictureBoxFraction(text, canvas));
    EXPECT_FALSE(OverlaySizing::pictureBoxFraction(noFile, canvas));
    EXPECT_FALSE(OverlaySizing::pictureBoxFraction(picture(dir / "wide.png", 0.5), {0, 1920}));
    EXPECT_FALSE(OverlaySizing::pictureBoxFraction(picture(dir / "missing.png", 0.5), canvas));
}

TEST(OverlaySizing, CentreRanges) {
    struct Case {
        const char* name;
        ClosedRange got;
        ClosedRange want;
    };
    const Case cases[] = {
        {"Centre04", OverlaySizing::centreRange(0.4), {0.1, 0.9}},
        {"Slider04", OverlaySizing::sliderCentreRange(0.4), {0, 1}},
        {"Slider3", OverlaySizing::sliderCentreRange(3), {-0.5, 1.5}},
        {"Negative", OverlaySizing::centreRange(-1), {0, 1}},
        {"NotANumber", OverlaySizing::centreRange(std::nan("")), {0, 1}},
        {"GroupNone", OverlaySizing::groupMoveRange(std::nullopt), {0.02, 0.98}},
        {"GroupOne", OverlaySizing::groupMoveRange(1), {0.02, 0.98}},
        {"GroupTwo", OverlaySizing::groupMoveRange(2), {0, 1}},
        {"GroupInfinite", OverlaySizing::groupMoveRange(INFINITY), {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.got.low, c.want.low, 1e-12);
        EXPECT_NEAR(c.got.high, c.want.high, 1e-12);
    }
}

TEST(OverlaySizing, CoverWidth) {
    EXPECT_NEAR(OverlaySizing::coverWidthPct({1920, 1080}, {1080, 1920}), 3.1605, 1e-4);
    EXPECT_EQ(OverlaySizing::coverWidthPct({1080, 1920}, {1080, 1920}), 1);
    EXPECT_EQ(OverlaySizing::coverWidthPct({0, 1080}, {1080, 1920}), 1);
    EXPECT_EQ(OverlaySizing::coverWidthPct({1e308, 1e-308}, {1080, 1920}), 0.03);
    EXPECT_EQ(OverlaySizing::coverWidthPct({100000, 10}, {1080, 1920}), 4);
}

TEST(OverlaySizing, LogarithmicSlider) {
    EXPECT_DOUBLE_EQ(OverlaySizing::pictureWidth(0), 0.03);
    EXPECT_DOUBLE_EQ(OverlaySizing::pictureWidth(1), 4);
    EXPECT_NEAR(OverlaySizing::pictureWidth(0.5), 0.3464, 1e-4);
    EXPECT_EQ(OverlaySizing::pictureWidth(std::nan("")), 0.03);
    EXPECT_NEAR(OverlaySizing::sliderPosition(OverlaySizing::pictureWidth(0.5)), 0.5, 1e-12);
    EXPECT_EQ(OverlaySizing::sliderPosition(10), 1);
    EXPECT_EQ(OverlaySizing::sliderPosition(0.01), 0);
    EXPECT_EQ(OverlaySizing::sliderPosition(std::nan("")), 0);
}

TEST(OverlaySizing, SetPictureWidthPullsTheCentreIn) {
    test::TempDir dir;
    writePNGHeader(dir / "square.png", 1000, 1000);
    const PixelSize canvas{1000, 1000};
    OverlayItem item = picture(dir / "square.png", 0.2);
    item.centerX = -0.3;
    item.centerY = 0.5;
    OverlaySizing::setPictureWidth(item, 0.5, canvas);
    EXPECT_EQ(item.widthPct, 0.5);
    EXPECT_EQ(item.centerX, 0);

    item.centerX = -0.3;
    OverlaySizing::setPictureWidth(item, 3, canvas);
    EXPECT_EQ(item.centerX, -0.3);

    OverlayItem unreadable = picture(dir / "missing.png", 0.2);
    unreadable.centerX = -0.3;
    OverlaySizing::setPictureWidth(unreadable, 9, canvas);
    EXPECT_EQ(unreadable.widthPct, 4);
    EXPECT_EQ(unreadable.centerX, -0.3);
}

} // namespace
} // namespace rediv
