// The song analysis on sound made here at 22050 Hz: audible range, onsets,
// beat tracking, steadiness, beat vectors and their dissimilarities.
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>

#include <gtest/gtest.h>

#include "picture/cut_grammar_sound.h"
#include "soundmix/song_loop.h"

namespace rediv {
namespace {

constexpr double kRate = 22050;
constexpr double kPi = std::numbers::pi;

std::vector<float> render(double seconds, const std::function<double(double)>& wave) {
    std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t n = 0; n < out.size(); ++n)
        out[n] = static_cast<float>(wave(double(n) / kRate));
    return out;
}

// Noise in [-0.5, 0.5) that is the same on every run.
double noise(double t) {
    std::uint32_t x = static_cast<std::uint32_t>(t * kRate) * 2654435761u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return double(x) / 4294967296.0 - 0.5;
}

// A decaying 60 Hz kick with a short click every half second, a line changing
// each bar and a two-second fade at the end.
double drumSong(double t, double length) {
    const double beat = std::fmod(t, 0.5);
    const double kick = 0.6 * std::sin(2 * kPi * 60 * beat) * std::exp(-12 * beat) + noise(t) * std::exp(-80 * beat);
    static const double notes[] = {220, 277.18, 329.63, 261.63};
    const double line = 0.15 * std::sin(2 * kPi * notes[int(t / 2) % 4] * t);
    return (kick + line) * std::min(1.0, (length - t) / 2);
}

// A swelling tone without attacks, gliding slowly in pitch.
double rubato(double t) {
    const double swell = 0.25 * (1.2 + std::sin(2 * kPi * 0.13 * t));
    return swell * std::sin(2 * kPi * (330 * t + 20 * std::sin(0.3 * t)));
}

TEST(SongAnalysis, SteadyDrumSongHasItsTempoAndBeats) {
    const std::vector<float> song = render(20, [](double t) { return drumSong(t, 20); });
    const std::optional<MusicLoop::Analysis> analysis = MusicLoop::analyse(song);
    ASSERT_TRUE(analysis);
    ASSERT_TRUE(analysis->tempo);
    EXPECT_NEAR(*analysis->tempo, 120, 2);
    EXPECT_TRUE(MusicLoop::beatsAreSteady(analysis->beats));
    ASSERT_GE(analysis->beats.size(), 30u);
    for (std::size_t k = 1; k < analysis->beats.size(); ++k)
        EXPECT_NEAR(analysis->beats[k] - analysis->beats[k - 1], 0.5, 0.03) << k;
    EXPECT_TRUE(analysis->endsNaturally);
    EXPECT_LT(analysis->audibleStart, 0.1);
    EXPECT_GT(analysis->audibleEnd, 18);
    const std::size_t n = analysis->beats.size();
    EXPECT_EQ(analysis->distance.size(), n * n);
    EXPECT_EQ(analysis->flux.size(), CutGrammar::spectrogram(song).size());
}

TEST(SongAnalysis, RubatoSongTakesTheHalfSecondGrid) {
    std::vector<float> song(std::size_t(kRate), 0.0f); // a second of silence first
    const std::vector<float> body = render(12, rubato);
    song.insert(song.end(), body.begin(), body.end());
    const std::optional<MusicLoop::Analysis> analysis = MusicLoop::analyse(song);
    ASSERT_TRUE(analysis);
    EXPECT_FALSE(analysis->tempo);
    EXPECT_NEAR(analysis->audibleStart, 1.0, 0.051);
    ASSERT_FALSE(analysis->beats.empty());
    for (std::size_t k = 0; k < analysis->beats.size(); ++k)
        EXPECT_DOUBLE_EQ(analysis->beats[k], analysis->audibleStart + 0.5 * double(k));
    EXPECT_LT(analysis->beats.back(), analysis->audibleEnd);
    EXPECT_GE(analysis->beats.back(), analysis->audibleEnd - 0.5);
}

TEST(SongAnalysis, UnusableSongsGiveNothing) {
    const struct {
        const char* name;
        std::vector<float> samples;
    } cases[] = {
        {"just under two seconds", render(1.99, rubato)},
        {"two seconds hold too few grid beats", render(2.0, rubato)},
        {"silence", std::vector<float>(std::size_t(10 * kRate), 0.0f)},
        {"nothing", {}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(MusicLoop::analyse(c.samples)) << c.name;
}

TEST(SongAnalysis, BoundsTellACutOffEndFromAFade) {
    const auto tone = [](double t) { return 0.3 * std::sin(2 * kPi * 440 * t); };
    const std::optional<MusicLoop::Bounds> cut = MusicLoop::bounds(render(6, tone));
    ASSERT_TRUE(cut);
    EXPECT_FALSE(cut->natural);
    EXPECT_DOUBLE_EQ(cut->start, 0);
    EXPECT_NEAR(cut->end, 6, 0.05);

    // The last two seconds fade out.
    const std::optional<MusicLoop::Bounds> fading =
        MusicLoop::bounds(render(6, [&](double t) { return tone(t) * std::min(1.0, (6 - t) / 2); }));
    ASSERT_TRUE(fading);
    EXPECT_TRUE(fading->natural);
    EXPECT_LE(fading->end, 6);
}

TEST(SongAnalysis, BeatTrackingFollowsEvenlySpacedOnsets) {
    std::vector<double> flux(1000, 0.0);
    for (std::size_t f = 20; f < flux.size(); f += 43)
        flux[f] = 5;
    const std::vector<double> beats = MusicLoop::trackBeats(flux, 120, 100);
    ASSERT_GE(beats.size(), 20u);
    for (std::size_t k = 1; k < beats.size(); ++k)
        EXPECT_NEAR(beats[k] - beats[k - 1], 43 / CutGrammar::framesPerSecond, 1e-9);
    EXPECT_NEAR(std::fmod(beats.front() * CutGrammar::framesPerSecond, 43), 20, 1e-6);
    // Four beats do not fit the curve: nothing.
    EXPECT_TRUE(MusicLoop::trackBeats(std::vector<double>(172, 1.0), 120, 100).empty());
    EXPECT_TRUE(MusicLoop::trackBeats(flux, 0, 100).empty());
}

TEST(SongAnalysis, SteadinessNeedsSixteenEvenBeats) {
    const auto even = [](std::size_t count) {
        std::vector<double> beats;
        for (std::size_t k = 0; k < count; ++k)
            beats.push_back(0.5 * double(k));
        return beats;
    };
    EXPECT_FALSE(MusicLoop::beatsAreSteady(even(15)));
    EXPECT_TRUE(MusicLoop::beatsAreSteady(even(16)));
    std::vector<double> ragged = even(20);
    for (std::size_t k = 1; k < ragged.size(); k += 3)
        ragged[k] += 0.2;
    EXPECT_FALSE(MusicLoop::beatsAreSteady(ragged));
}

TEST(SongAnalysis, BeatFeatureSortsTonesIntoPitchClassesAndBands) {
    const auto toneFrames = [](double hz) {
        return CutGrammar::spectrogram(render(1, [hz](double t) { return 0.5 * std::sin(2 * kPi * hz * t); }));
    };
    const std::vector<float> a440 = MusicLoop::beatFeature(toneFrames(440), 10, 20);
    ASSERT_EQ(a440.size(), 25u);
    const auto loudestClass = std::max_element(a440.begin(), a440.begin() + 12) - a440.begin();
    EXPECT_EQ(loudestClass, 9);

    const std::vector<float> low = MusicLoop::beatFeature(toneFrames(100), 10, 20);
    for (int k = 0; k < 12; ++k)
        EXPECT_LT(low[std::size_t(k)], 0.05f * a440[9]) << k;
    const auto loudestBand = std::max_element(low.begin() + 12, low.begin() + 24) - (low.begin() + 12);
    EXPECT_EQ(loudestBand, 1);
    // An end before the start still reads one frame.
    EXPECT_EQ(MusicLoop::beatFeature(toneFrames(440), 10, 3), MusicLoop::beatFeature(toneFrames(440), 10, 11));
}

TEST(SongAnalysis, DistancesWeighChromaTimbreRhythmAndLoudness) {
    std::vector<float> base(33, 0.0f);
    for (int k = 0; k < 12; ++k) {
        base[std::size_t(k)] = float(k % 3);
        base[std::size_t(12 + k)] = float(k) * -2;
    }
    base[24] = -20;
    for (int k = 0; k < 8; ++k)
        base[std::size_t(25 + k)] = k == 0 ? 4.0f : 1.0f;

    std::vector<float> louder12 = base;
    louder12[24] += 12;
    std::vector<float> louder6 = base;
    louder6[24] += 6;
    std::vector<float> flatRhythm = base; // a one-frame beat: every eighth the same
    std::fill(flatRhythm.begin() + 25, flatRhythm.end(), 3.0f);

    const std::vector<float> d = MusicLoop::distances({base, base, louder12, louder6, flatRhythm});
    const auto at = [&](std::size_t a, std::size_t b) { return d[a * 5 + b]; };
    ASSERT_EQ(d.size(), 25u);
    EXPECT_NEAR(at(0, 1), 0, 1e-5);
    EXPECT_NEAR(at(0, 0), 0, 1e-5);
    EXPECT_NEAR(at(0, 2), 0.15, 1e-5);
    EXPECT_NEAR(at(0, 3), 0.075, 1e-5);
    EXPECT_NEAR(at(0, 4), 0.25, 1e-5);
    for (std::size_t a = 0; a < 5; ++a)
        for (std::size_t b = 0; b < 5; ++b)
            EXPECT_EQ(at(a, b), at(b, a));
}

} // namespace
} // namespace rediv
