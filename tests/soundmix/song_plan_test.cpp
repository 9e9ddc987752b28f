// Loop plans on hand-made analyses, the note users read, seam alignment and
// the crossfade mix.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "soundmix/song_loop.h"

namespace rediv {
namespace {

// Beats every half second from 0 to `lastBeat`; beats whose distance in
// beats is a multiple of 16 are `alike` apart, all others 1.
MusicLoop::Analysis gridSong(double lastBeat, double audibleEnd, float alike, std::optional<double> tempo) {
    MusicLoop::Analysis a;
    for (double t = 0; t <= lastBeat + 1e-9; t += 0.5)
        a.beats.push_back(t);
    const std::size_t n = a.beats.size();
    a.seconds = audibleEnd;
    a.audibleEnd = audibleEnd;
    a.tempo = tempo;
    a.endsNaturally = true;
    a.distance.assign(n * n, 1.0f);
    for (std::size_t x = 0; x < n; ++x)
        for (std::size_t y = 0; y < n; ++y)
            if ((x > y ? x - y : y - x) % 16 == 0)
                a.distance[x * n + y] = x == y ? 0.0f : alike;
    return a;
}

using Pieces = std::vector<MusicLoop::Piece>;

TEST(SongPlan, RepeatsAWholePhraseAndTrimsTheFirstPiece) {
    // 25 beats over 12.5 s: the only cheap jump is 16 beats (8 s) back from
    // 10.5 s to 2.5 s; 30 s more is that jump four times, 2 s too long.
    const MusicLoop::Analysis song = gridSong(12, 12.5, 0.0f, 120);
    const std::optional<MusicLoop::Plan> plan = MusicLoop::plan(song, 42.5, 0);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->pieces, (Pieces{{2, 10.5}, {2.5, 10.5}, {2.5, 10.5}, {2.5, 10.5}, {2.5, 12.5}}));
    EXPECT_DOUBLE_EQ(plan->seconds(), 42.5);
    EXPECT_EQ(plan->seams(), 4u);
    EXPECT_EQ(plan->seamTimes(), (std::vector<double>{8.5, 16.5, 24.5, 32.5}));
    EXPECT_DOUBLE_EQ(plan->cost, 0);
    EXPECT_TRUE(plan->seamless());
    EXPECT_DOUBLE_EQ(plan->crossfade, 0.12);
    EXPECT_EQ(plan->tempo, 120);
    EXPECT_TRUE(plan->endsNaturally);
}

TEST(SongPlan, CrossfadeFollowsTempoAndCost) {
    const struct {
        const char* name;
        float alike;
        std::optional<double> tempo;
        double cost;
        double crossfade;
    } cases[] = {
        {"seamless with a tempo", 0.1f, 120, 0.1, 0.12},
        {"audible seams", 0.3f, 120, 0.3, 0.5},
        {"grid beats", 0.1f, std::nullopt, 0.1, 1.0},
    };
    for (const auto& c : cases) {
        const std::optional<MusicLoop::Plan> plan = MusicLoop::plan(gridSong(12, 12.5, c.alike, c.tempo), 42.5, 0);
        ASSERT_TRUE(plan) << c.name;
        EXPECT_NEAR(plan->cost, c.cost, 1e-6) << c.name;
        EXPECT_DOUBLE_EQ(plan->crossfade, c.crossfade) << c.name;
        EXPECT_EQ(plan->seamless(), c.cost <= MusicLoop::goodCost) << c.name;
    }
}

TEST(SongPlan, NoPlanWhenNoneIsNeededOrPossible) {
    const MusicLoop::Analysis song = gridSong(12, 12.5, 0.0f, 120);
    MusicLoop::Analysis fewBeats = song;
    fewBeats.beats.resize(7);
    fewBeats.distance.assign(49, 0.0f);
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        const MusicLoop::Analysis& analysis;
        double target;
        double from;
    } cases[] = {
        {"as long as the song", song, 12.5, 0},
        {"a quarter second longer", song, 12.75, 0},
        {"fewer than eight beats", fewBeats, 40, 0},
        {"no beat a bar after the start", song, 40, 11},
        {"an endless target", song, inf, 0},
        {"a target that is not a number", song, std::nan(""), 0},
        {"a start past every song", song, 40, inf},
        {"a target no WAV could hold", song, 1e300, 0},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(MusicLoop::plan(c.analysis, c.target, c.from)) << c.name;
}

TEST(SongPlan, TrimStartNeverGoesBelowZero) {
    const struct {
        const char* name;
        Pieces pieces;
        double target;
        Pieces trimmed;
    } cases[] = {
        {"too long", {{1, 5}, {2, 6}}, 6, {{3, 5}, {2, 6}}},
        {"too short", {{3, 5}, {2, 6}}, 7, {{2, 5}, {2, 6}}},
        {"would start before the song", {{1, 3}, {0, 2}}, 10, {{0, 3}, {0, 2}}},
        {"not a number", {{1, 3}}, std::nan(""), {{1, 3}}},
    };
    for (const auto& c : cases) {
        MusicLoop::Plan plan;
        plan.pieces = c.pieces;
        MusicLoop::trimStart(plan, c.target);
        EXPECT_EQ(plan.pieces, c.trimmed) << c.name;
    }
}

TEST(SongPlan, NoteListsSeamsAndWarnings) {
    const auto planOf = [](Pieces pieces, double cost, bool natural) {
        MusicLoop::Plan plan;
        plan.pieces = std::move(pieces);
        plan.cost = cost;
        plan.endsNaturally = natural;
        return plan;
    };
    const struct {
        const char* name;
        MusicLoop::Plan plan;
        double songSeconds;
        double at;
        const char* note;
    } cases[] = {
        {"two seams, natural ending", planOf({{0, 12.4}, {3, 66.2}, {10, 20}}, 0.1, true), 75, 0,
         "เพลงยาว 1:15 นาที สั้นกว่าคลิป — ต่อตามจังหวะ 2 จุด (12 วินาที, 1:16 นาที) แล้วจบตรงท้ายเพลงจริง"},
        {"cut-off ending, audible seams, clip later on", planOf({{0, 10}, {2, 12}}, 0.3, false), 20, 5,
         "เพลงยาว 20 วินาที สั้นกว่าคลิป — ต่อตามจังหวะ 1 จุด (15 วินาที) · ไฟล์เพลงจบแบบตัดทันที "
         "จึงเฟดออกท้ายคลิป · เพลงนี้ท่อนซ้ำไม่เหมือนกันมาก รอยต่ออาจได้ยิน ลองฟังตรงนั้น"},
        {"more than four seams",
         planOf({{0, 10}, {2, 12}, {2, 12}, {2, 12}, {2, 12}, {2, 12}}, 0.16, true), 12, 0,
         "เพลงยาว 12 วินาที สั้นกว่าคลิป — ต่อตามจังหวะ 5 จุด (10 วินาที, 20 วินาที, 30 วินาที, 40 วินาที …) "
         "แล้วจบตรงท้ายเพลงจริง"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.plan.note(c.songSeconds, c.at), c.note) << c.name;
}

// Onset pulses every 43 frames from frame 20.
std::vector<double> pulses(std::size_t frames) {
    std::vector<double> flux(frames, 0.1);
    for (std::size_t f = 20; f < frames; f += 43)
        flux[f] = 6;
    return flux;
}

TEST(SongSeams, StrikeShiftLinesUpTheStrikes) {
    const std::vector<double> flux = pulses(2000);
    // Times half a frame in, so that truncating them lands on the frame meant.
    const double frame = 1 / CutGrammar::framesPerSecond;
    const auto at = [frame](double f) { return (f + 0.5) * frame; };
    const double beat = 43 * frame;
    const struct {
        const char* name;
        std::vector<double> flux;
        double from;
        double to;
        double shift;
    } cases[] = {
        {"already on the strikes", flux, at(20 + 43 * 30), at(20 + 43 * 10), 0},
        {"five frames late", flux, at(20 + 43 * 30), at(25 + 43 * 10), -5 * frame},
        {"three frames early", flux, at(20 + 43 * 30), at(17 + 43 * 10), 3 * frame},
        {"no strikes to match", std::vector<double>(2000, 1.0), at(20 + 43 * 30), at(25 + 43 * 10), 0},
        {"window before the start", flux, at(100), at(25 + 43 * 10), 0},
        {"window past the end", flux, at(20 + 43 * 30), at(1990), 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(MusicLoop::strikeShift(c.flux, c.from, c.to, beat), c.shift, 1e-12) << c.name;
}

TEST(SongSeams, AlignMovesEachTargetOntoTheWaveform) {
    // A second of noise played over and over: a target 100 samples late goes
    // back onto the pattern.
    std::vector<float> second(22050);
    std::uint32_t x = 1;
    for (float& v : second) {
        x = x * 1664525u + 1013904223u;
        v = float(x >> 8) / float(1u << 24) - 0.5f;
    }
    std::vector<float> mono;
    for (int k = 0; k < 8; ++k)
        mono.insert(mono.end(), second.begin(), second.end());
    // Half a sample more, so that truncating lands on the sample meant.
    const double late = 100.5 / 22050;

    MusicLoop::Plan plan;
    plan.pieces = {{0, 5}, {2 + late, 5}, {2 + late, 7.95}, {0.05, 1}};
    const MusicLoop::Plan aligned = MusicLoop::align(plan, mono, std::vector<double>(700, 1.0));
    EXPECT_DOUBLE_EQ(aligned.pieces[0].start, 0);
    EXPECT_NEAR(aligned.pieces[1].start, 2 + 0.5 / 22050, 1e-9);
    EXPECT_NEAR(aligned.pieces[2].start, 2 + 0.5 / 22050, 1e-9);
    // A seam 0.05 s before the end, a target 0.05 s after the start: left alone.
    EXPECT_DOUBLE_EQ(aligned.pieces[3].start, 0.05);
    for (std::size_t p = 0; p < plan.pieces.size(); ++p)
        EXPECT_EQ(aligned.pieces[p].end, plan.pieces[p].end);
}

TEST(SongMix, PiecesPlayWithCrossfadesAtTheSeams) {
    const double sr = 44100;
    std::vector<float> ramp(std::size_t(sr * 4));
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i % 1000) / 1000.0f;
    const std::vector<std::vector<float>> src{ramp, std::vector<float>(ramp.size(), 0.5f)};

    MusicLoop::Plan plan;
    plan.pieces = {{0, 1}, {2, 3}};
    plan.crossfade = 0.12;
    const std::vector<std::vector<float>> out = MusicLoop::mix(plan, src, sr);
    ASSERT_EQ(out.size(), 2u);
    ASSERT_EQ(out[0].size(), std::size_t(2 * sr));
    EXPECT_EQ(MusicLoop::mixFrames(plan, sr), std::int64_t(2 * sr));
    const std::size_t half = 2646;
    // No fade-in on the first piece, none out on the last.
    EXPECT_EQ(out[0][0], ramp[0]);
    EXPECT_EQ(out[0].back(), ramp[std::size_t(3 * sr) - 1]);
    EXPECT_EQ(out[1][half * 3], 0.5f);
    // The fade of the seam: the outgoing piece alone at full level where it
    // begins, the incoming one alone at its end, both at sin(π/4)^1.4 on the seam.
    const std::size_t seam = std::size_t(sr);
    EXPECT_FLOAT_EQ(out[1][seam - half], 0.5f);
    EXPECT_NEAR(out[1][seam + half - 1], 0.5f, 1e-3);
    EXPECT_NEAR(out[1][seam], 2 * 0.5 * std::pow(std::sin(std::numbers::pi / 4), 1.4), 1e-5);
}

TEST(SongMix, EdgeCases) {
    const double sr = 44100;
    std::vector<float> loud(std::size_t(sr * 2));
    for (std::size_t i = 0; i < loud.size(); ++i)
        loud[i] = 1.5f * float(i % 7) / 7.0f - 0.5f;
    const std::vector<std::vector<float>> src{loud};

    MusicLoop::Plan one;
    one.pieces = {{0.5, 1.5}};
    one.crossfade = 0.12;
    const std::vector<std::vector<float>> alone = MusicLoop::mix(one, src, sr);
    ASSERT_EQ(alone[0].size(), std::size_t(sr));
    for (std::size_t i = 0; i < alone[0].size(); ++i)
        ASSERT_EQ(alone[0][i], std::clamp(loud[std::size_t(sr / 2) + i], -1.0f, 1.0f)) << i;

    MusicLoop::Plan butted;
    butted.pieces = {{0, 0.5}, {1, 1.5}};
    butted.crossfade = 0;
    const std::vector<std::vector<float>> joined = MusicLoop::mix(butted, src, sr);
    ASSERT_EQ(joined[0].size(), std::size_t(sr));
    for (std::size_t i = 0; i < joined[0].size(); ++i) {
        const std::size_t from = i < std::size_t(sr / 2) ? i : i + std::size_t(sr / 2);
        ASSERT_EQ(joined[0][i], std::clamp(loud[from], -1.0f, 1.0f)) << i;
    }

    EXPECT_TRUE(MusicLoop::mix(one, {}, sr).empty());
}

} // namespace
} // namespace rediv
