#include "media/face_zones.h"

#include <gtest/gtest.h>

namespace rediv {
namespace {

using Rect = OverlayPlacement::Rect;
using ZoneKind = OverlayPlacement::ZoneKind;

void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.width, expected.width, 1e-9);
    EXPECT_NEAR(actual.height, expected.height, 1e-9);
}

TEST(FaceZones, BoxesFromScriptsFlipToTheBottomLeft) {
    std::optional<Rect> box = FaceZones::yUp({0.1, 0.2, 0.3, 0.4});
    ASSERT_TRUE(box);
    expectRect(*box, {0.1, 0.4, 0.3, 0.4});
    for (const std::vector<double>& bad : std::vector<std::vector<double>>{
             {}, {0.1, 0.2, 0.3}, {0.1, 0.2, 0.3, 0.4, 0.5}, {0.1, 0.2, 0, 0.4}, {0.1, 0.2, 0.3, -1}})
        EXPECT_FALSE(FaceZones::yUp(bad)) << bad.size();
}

TEST(FaceZones, FaceAndMouthPerFaceThenTheSubject) {
    std::vector<OverlayPlacement::Zone> zones =
        FaceZones::zones({{0.4, 0.5, 0.1, 0.1}, {0.0, 0.0, 0.06, 0.06}}, Rect{0.2, 0.2, 0.5, 0.5});
    ASSERT_EQ(zones.size(), 3u); // the 0.06 × 0.06 face (area 0.0036) gives nothing
    EXPECT_EQ(zones[0].kind, ZoneKind::face);
    expectRect(zones[0].rect, {0.388, 0.485, 0.124, 0.13});
    EXPECT_EQ(zones[1].kind, ZoneKind::mouth);
    expectRect(zones[1].rect, {0.42, 0.5, 0.06, 0.0372});
    EXPECT_EQ(zones[2].kind, ZoneKind::subject);
    expectRect(zones[2].rect, {0.2, 0.2, 0.5, 0.5});

    // Subjects of almost the whole frame or of a speck are left out.
    EXPECT_TRUE(FaceZones::zones({}, Rect{0, 0, 0.95, 0.95}).empty());
    EXPECT_TRUE(FaceZones::zones({}, Rect{0, 0, 0.05, 0.1}).empty());
}

} // namespace
} // namespace rediv
