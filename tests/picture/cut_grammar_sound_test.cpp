#include <cmath>

#include "picture/cut_grammar_sound.h"
#include "picture/sound_dsp.h"
#include "support/test_support.h"

namespace rediv {
namespace {

void expectNear(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-6) << i;
}

TEST(SoundDSP, PeriodicHannAndUnscaledMagnitudes) {
    expectNear(SoundDSP::hann(4), {0, 0.5, 1, 0.5});
    EXPECT_TRUE(SoundDSP::hann(0).empty());
    expectNear(SoundDSP::magnitudes(std::vector<float>{1, 0, 0, 0}), {1, 1, 1});
    expectNear(SoundDSP::magnitudes(std::vector<float>{1, 1, 1, 1}), {4, 0, 0});
    expectNear(SoundDSP::magnitudes(std::vector<float>{-3}), {3});
    std::vector<float> values{2, 4};
    SoundDSP::divide(values, 2);
    expectNear(values, {1, 2});
}

TEST(CutGrammarSound, HalvingAndSpectrogramGeometry) {
    expectNear(CutGrammar::halve(std::vector<float>{1, 3, 5}), {2});
    EXPECT_TRUE(CutGrammar::halve(std::vector<float>{1}).empty());
    EXPECT_TRUE(CutGrammar::spectrogram(std::vector<float>(1024, 0.1f)).empty());
    EXPECT_EQ(CutGrammar::spectrogram(std::vector<float>(1025, 0.1f)).size(), 5u);
    const CutGrammar::Spectrogram second = CutGrammar::spectrogram(std::vector<float>(22050, 0.0f));
    ASSERT_EQ(second.size(), 87u);
    EXPECT_EQ(second[10].size(), 513u);
    EXPECT_EQ(second[10][3], 0.0f);
}

TEST(CutGrammarSound, PercentileAndLevels) {
    EXPECT_EQ(CutGrammar::percentile({}, 0.5), 0);
    EXPECT_EQ(CutGrammar::percentile({3, 1, 2}, 0.5), 2);
    EXPECT_NEAR(CutGrammar::percentile({1, 2, 3, 4}, 0.9), 3.7, 1e-12);
    EXPECT_EQ(CutGrammar::rmsDB(std::vector<float>(1000, 0.0f), 1000, 0.3), (std::vector<double>{-100, -100, -100}));
    const std::vector<double> half = CutGrammar::rmsDB(std::vector<float>(1000, 0.5f), 1000, 0.3);
    ASSERT_EQ(half.size(), 3u);
    EXPECT_NEAR(half[0], -6.0206, 1e-3);
    EXPECT_TRUE(CutGrammar::rmsDB(std::vector<float>(10, 0.5f), 1000, 0.3).empty());
}

TEST(CutGrammarSound, TempoOfAClickTrackAndNoneForSteadySound) {
    EXPECT_FALSE(CutGrammar::estimateTempo(CutGrammar::Spectrogram(80, std::vector<float>(513, 1.0f))));
    EXPECT_FALSE(CutGrammar::estimateTempo(CutGrammar::Spectrogram(200, std::vector<float>(513, 1.0f))));
    // A decaying click every 0.5 s for 8 s: 120 BPM within one lag step.
    std::vector<float> samples(8 * 22050, 0.0f);
    for (std::size_t beat = 0; beat < 16; ++beat) {
        for (std::size_t i = 0; i < 2000; ++i)
            samples[beat * 11025 + i] =
                static_cast<float>(std::exp(-double(i) / 300) * std::sin(2 * M_PI * 60 * double(i) / 22050));
    }
    const std::optional<double> tempo = CutGrammar::estimateTempo(CutGrammar::spectrogram(samples));
    ASSERT_TRUE(tempo);
    EXPECT_NEAR(*tempo, 120, 3);
}

} // namespace
} // namespace rediv
