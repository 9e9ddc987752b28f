#include "retakes/audio_energy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "retakes/retakes_fixture.h"

namespace rediv {
namespace {

struct PercentileCase {
    std::vector<float> db;
    double p;
    float expected;
};

TEST(AudioEnergy, PercentileTakesTheNearestRank) {
    const std::vector<float> five{-20, -50, -40, -30, -60};
    const PercentileCase cases[] = {
        {five, 95, -20}, {five, 10, -60}, {five, 50, -40}, {{-50, -10}, 50, -10}, {{}, 50, -120},
        {five, std::numeric_limits<double>::quiet_NaN(), -60}, {five, 1e300, -20}, {five, -1e300, -60},
    };
    for (const PercentileCase& c : cases) {
        AudioEnergy energy{0.05, c.db};
        EXPECT_EQ(energy.percentile(c.p), c.expected) << c.p;
    }
}

TEST(AudioEnergy, FrameIndexIsClampedToTheFrameCount) {
    AudioEnergy energy{0.05, std::vector<float>(10, -30)};
    EXPECT_EQ(energy.frameIndex(0.049), 0);
    EXPECT_EQ(energy.frameIndex(0.05), 1);
    EXPECT_EQ(energy.frameIndex(-3), 0);
    EXPECT_EQ(energy.frameIndex(99), 10);
    EXPECT_EQ(energy.frameIndex(1e300), 10);
    EXPECT_EQ(energy.frameIndex(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(AudioEnergy{}.frameIndex(4), 0);
}

TEST(AudioEnergy, VoiceLineIsTheLargerOfTwoBounds) {
    // 95th percentile -20, 10th -70: -38. 95th -30, 10th -40: -34.
    std::vector<float> wide(100, -20);
    for (int i = 0; i < 20; ++i)
        wide[static_cast<std::size_t>(i)] = -70;
    EXPECT_EQ((AudioEnergy{0.05, wide}.voiceLine()), -38);
    std::vector<float> narrow(100, -30);
    for (int i = 0; i < 20; ++i)
        narrow[static_cast<std::size_t>(i)] = -40;
    EXPECT_EQ((AudioEnergy{0.05, narrow}.voiceLine()), -34);
}

TEST(AudioEnergy, VoicedBoundsTightenAroundTheVoice) {
    const AudioEnergy energy = test::energyFromSpans(10, {{2.0, 7.0}});
    auto bounds = energy.voicedBounds(0, 10);
    ASSERT_TRUE(bounds);
    EXPECT_NEAR(bounds->first, 1.85, 1e-9);
    EXPECT_NEAR(bounds->second, 7.15, 1e-9);

    const AudioEnergy early = test::energyFromSpans(10, {{0.4, 7.0}});
    bounds = early.voicedBounds(0, 10);
    ASSERT_TRUE(bounds);
    EXPECT_EQ(bounds->first, 0);

    EXPECT_FALSE(test::energyFromSpans(10, {{0.2, 9.8}}).voicedBounds(0, 10));
    EXPECT_FALSE(energy.voicedBounds(8, 10));
    EXPECT_FALSE(energy.voicedBounds(1e300, 2e300));
}

} // namespace
} // namespace rediv
