#include <cmath>
#include <numbers>

#include "soundmix/mix_meter.h"
#include "support/test_support.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

// Interleaved stereo: the same sine on both channels.
std::vector<float> sine(double seconds, double hz, double peakDBFS) {
    const double amplitude = std::pow(10.0, peakDBFS / 20);
    const std::size_t frames = static_cast<std::size_t>(seconds * 48000);
    std::vector<float> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        float v = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / 48000));
        out[2 * i] = v;
        out[2 * i + 1] = v;
    }
    return out;
}

TEST(MixMeter, EmptyInputIsTheFloorEverywhere) {
    const std::vector<float> none;
    EXPECT_TRUE(MixMeter::kWeightedPower(none).empty());
    EXPECT_TRUE(MixMeter::momentaryBlocks(std::vector<double>{}).empty());
    EXPECT_EQ(MixMeter::integratedLUFS(none), -120);
    EXPECT_EQ(MixMeter::maxMomentaryLUFS(none), -120);
    EXPECT_EQ(MixMeter::maxShortRMSdB(none), -120);
    EXPECT_EQ(MixMeter::peakDB(none), -120);
    EXPECT_EQ(MixMeter::meanRMSdB(none), -120);
}

TEST(MixMeter, IntegratedLoudnessOfAMinusEighteenTone) {
    EXPECT_NEAR(MixMeter::integratedLUFS(sine(5, 997, -18)), -18, 0.1);
    EXPECT_NEAR(MixMeter::peakDB(sine(5, 997, -18)), -18, 0.01);
    // A sine's RMS is 3.01 dB under its peak.
    EXPECT_NEAR(MixMeter::meanRMSdB(sine(5, 997, -18)), -21.01, 0.01);
}

TEST(MixMeter, IntegratedNeedsMoreThanOneBlock) {
    std::vector<float> tone = sine(1, 997, -18);
    tone.resize(38400);
    EXPECT_EQ(MixMeter::integratedLUFS(tone), -120);
    EXPECT_NEAR(MixMeter::maxMomentaryLUFS(tone), -18, 0.2);
    tone = sine(1, 997, -18);
    tone.resize(38402);
    EXPECT_NEAR(MixMeter::integratedLUFS(tone), -18, 0.2);
}

TEST(MixMeter, GatesQuietBlocks) {
    EXPECT_EQ(MixMeter::integratedLUFS(sine(3, 997, -80)), -120);
    // Ten seconds of tone and ten of near silence: the quiet part is gated away.
    std::vector<float> mixed = sine(10, 997, -20);
    std::vector<float> quiet = sine(10, 997, -60);
    mixed.insert(mixed.end(), quiet.begin(), quiet.end());
    EXPECT_NEAR(MixMeter::integratedLUFS(mixed), -20, 0.2);
}

TEST(MixMeter, ShortWindowDividesByTheWindow) {
    // A 10 ms click in silence, read with the 50 ms window: 7 dB under its own RMS.
    std::vector<float> click(48000 * 2, 0.0f);
    for (std::size_t i = 0; i < 480; ++i) {
        click[2 * (24000 + i)] = 0.5f;
        click[2 * (24000 + i) + 1] = 0.5f;
    }
    const double own = 20 * std::log10(0.5);
    EXPECT_NEAR(MixMeter::maxShortRMSdB(click), own - 10 * std::log10(5.0), 0.01);
    EXPECT_NEAR(MixMeter::maxShortRMSdB(click, 0.01), own, 0.01);
    EXPECT_NEAR(MixMeter::maxShortRMSdB(click, std::nan("")), own, 0.01);
    EXPECT_EQ(MixMeter::maxShortRMSdB(click, 1e300), -120);
}

TEST(MixMeter, OddCountIgnoresTheLastSample) {
    std::vector<float> samples{0.5f, 0.5f, 0.5f, 0.5f, 1.0f};
    EXPECT_NEAR(MixMeter::meanRMSdB(samples), 20 * std::log10(0.5), 1e-9);
    EXPECT_EQ(MixMeter::kWeightedPower(samples).size(), 2u);
}

TEST(MixMeter, TimelineWithoutMixerIsEmpty) {
    MixMeter::setTimelineMixer({});
    EXPECT_TRUE(MixMeter::timelinePCM(TimelineDocument{}, 5).empty());
}

} // namespace
} // namespace rediv
