#include "media/stabilize_path.h"

#include <cmath>

#include <gtest/gtest.h>

namespace rediv {
namespace {

using StabilizePath::Shift;

TEST(StabilizePath, IntegrateSumsPerAxis) {
    EXPECT_EQ(StabilizePath::integrate({{1, 0}, {1, 0}, {-2, 1}}), (std::vector<Shift>{{1, 0}, {2, 0}, {0, 1}}));
    EXPECT_TRUE(StabilizePath::integrate({}).empty());
}

TEST(StabilizePath, SmoothKeepsShortInputsAndConstants) {
    const std::vector<Shift> path = {{1, 2}, {5, -3}, {2, 2}};
    EXPECT_EQ(StabilizePath::smooth(path, 1), path);
    EXPECT_EQ(StabilizePath::smooth({{4, 4}}, 30), (std::vector<Shift>{{4, 4}}));
    const std::vector<Shift> flat(50, Shift{7, -3});
    for (const Shift& s : StabilizePath::smooth(flat, 30)) {
        EXPECT_NEAR(s.x, 7, 1e-9);
        EXPECT_NEAR(s.y, -3, 1e-9);
    }
}

TEST(StabilizePath, SteadyPanNeedsCorrectionOnlyAtTheEnds) {
    const std::vector<Shift> pan(100, Shift{2, 0});
    const std::vector<Shift> fixes = StabilizePath::plan(pan, StabilizeLevel::medium, 1920, 1080);
    ASSERT_EQ(fixes.size(), 100u);
    for (std::size_t i = 15; i < 85; ++i)
        EXPECT_NEAR(fixes[i].x, 0, 1e-6) << i;
    EXPECT_GT(fixes.front().x, 0);
    EXPECT_LT(fixes.back().x, 0);
}

TEST(StabilizePath, CorrectionsStayWithinTheMargin) {
    std::vector<Shift> shake;
    for (int i = 0; i < 300; ++i)
        shake.push_back({(i % 2 ? 1 : -1) * 400.0, (i % 3 ? 1 : -1) * 300.0});
    for (const Shift& s : StabilizePath::plan(shake, StabilizeLevel::medium, 1920, 1080)) {
        EXPECT_LE(std::abs(s.x), 96.0 + 1e-9);
        EXPECT_LE(std::abs(s.y), 54.0 + 1e-9);
    }
    EXPECT_EQ(StabilizePath::corrections(std::vector<Shift>(10), std::vector<Shift>(8), 1, 1).size(), 8u);
}

TEST(StabilizePath, RoughnessIsTheMeanStep) {
    EXPECT_EQ(StabilizePath::roughness({{1, 1}}), 0);
    EXPECT_EQ(StabilizePath::roughness({{0, 0}, {3, -4}}), 7);
}

} // namespace
} // namespace rediv
