#include "media/audio_level.h"

#include <cmath>

#include "support/test_support.h"

namespace rediv {
namespace {

TEST(AudioLevel, GainsDecibelsAndFader) {
    EXPECT_EQ(AudioLevel::gain(-60), 0);
    EXPECT_NEAR(AudioLevel::gain(-59.99), 0.001, 1e-5);
    EXPECT_EQ(AudioLevel::gain(30), 10);
    EXPECT_EQ(AudioLevel::gain(NAN), 0);
    EXPECT_EQ(AudioLevel::clampGain(INFINITY), 1);
    EXPECT_EQ(AudioLevel::clampGain(-2), 0);
    EXPECT_EQ(AudioLevel::dB(0), std::nullopt);
    EXPECT_NEAR(*AudioLevel::dB(10), 20, 1e-12);
    EXPECT_NEAR(AudioLevel::faderPosition(1.0), 0.75, 1e-12);
    EXPECT_NEAR(AudioLevel::gainAtFaderPosition(0.75), 1.0, 1e-12);
    EXPECT_EQ(AudioLevel::gainAtFaderPosition(2), 10);
    EXPECT_EQ(AudioLevel::gainAtFaderPosition(0), 0);
}

TEST(AudioLevel, FaderText) {
    struct Case {
        double gain;
        const char* text;
    };
    const Case cases[] = {{1.0, "0.0 dB"}, {1.5, "+3.5 dB"}, {0.25, "-12.0 dB"}, {0.0005, "ปิดเสียง"},
                          {0, "ปิดเสียง"}, {0.9999, "0.0 dB"}};
    for (const Case& c : cases)
        EXPECT_EQ(AudioLevel::text(c.gain), c.text) << c.gain;
}

TEST(AudioLevels, LevelsFromSamples) {
    std::vector<float> second(16000, 0.5f);
    EXPECT_EQ(AudioLevels::levelsFromSamples(second, 0.1).size(), 10u);
    std::vector<float> longer(16800, 0.5f);
    AudioLevels::Series levels = AudioLevels::levelsFromSamples(longer, 0.1);
    ASSERT_EQ(levels.size(), 11u);
    EXPECT_NEAR(levels.back(), 20 * std::log10(0.5), 1e-6);
    std::vector<float> silence(3200, 0.0f);
    for (double l : AudioLevels::levelsFromSamples(silence, 0.1))
        EXPECT_EQ(l, -90);
    // A step shorter than one sample still ends: one level per sample.
    EXPECT_EQ(AudioLevels::levelsFromSamples(std::vector<float>(5, 0.1f), 0.00001).size(), 5u);
    EXPECT_EQ(AudioLevels::levelsFromSamples(std::vector<float>(5, 0.1f), 0).size(), 5u);
}

TEST(AudioLevels, LevelOverARange) {
    AudioLevels::Series levels{-20, -40, -60};
    EXPECT_EQ(AudioLevels::level(levels, 0.2, 0.1), std::nullopt);
    EXPECT_EQ(AudioLevels::level(levels, 0.5, 0.9), std::nullopt);
    EXPECT_NEAR(*AudioLevels::level(levels, 0.1, 0.2), -40, 1e-9);
    EXPECT_NEAR(*AudioLevels::level(levels, 0, 0.2), 10 * std::log10((0.01 + 0.0001) / 2), 1e-9);
}

TEST(AudioLevels, SpeechMaskOnsetsAndDrops) {
    std::vector<bool> mask = AudioLevels::speechMask(10, {{0.25, 0.41}});
    EXPECT_EQ(mask, (std::vector<bool>{true, true, false, false, false, true, true, true, true, true}));

    AudioLevels::Series quiet(20, -50);
    quiet[3] = quiet[4] = -20;
    quiet[10] = -20;
    EXPECT_EQ(AudioLevels::loudOnsets(quiet, std::vector<bool>(5, false)), 2);
    EXPECT_EQ(AudioLevels::loudOnsets(quiet, std::vector<bool>(20, true)), 0);

    EXPECT_TRUE(AudioLevels::drops(AudioLevels::Series(15, -40)).empty());
    AudioLevels::Series jump(30, -40);
    for (std::size_t i = 15; i < 30; ++i)
        jump[i] = -34;
    EXPECT_EQ(AudioLevels::drops(jump, 6, -40, 2), (std::vector<double>{1.5}));
    EXPECT_TRUE(AudioLevels::drops(jump, 6, -30, 2).empty());

    // Two jumps 1.5 s apart chain into one group: the bigger one is kept.
    AudioLevels::Series steps(60, -60);
    for (std::size_t i = 20; i < 60; ++i)
        steps[i] = -50;
    for (std::size_t i = 35; i < 60; ++i)
        steps[i] = -20;
    std::vector<double> found = AudioLevels::drops(steps, 6, -60, 2);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0], 3.5, 1e-9);
}

} // namespace
} // namespace rediv
