// Colour speed: the 33³ cube text of a graded look, colour match over 20 shots
// of five 128×72 frames, and automatic colour over the same shots with evening
// out. Prints the time per run of each.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "color/color_auto.h"
#include "color/color_match.h"
#include "timeline/color_grade_lut.h"

using namespace rediv;

namespace {

constexpr int kRuns = 5;
constexpr int kShots = 20;

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A gradient scene with a grey card, tinted and brightened per shot and moved per frame.
ColorFrame frameOf(int shot, int index) {
    ColorFrame frame{128, 72, std::vector<std::uint8_t>(128 * 72 * 4, 255)};
    const float warm = 1 + 0.02f * static_cast<float>(shot % 5);
    const float light = 0.7f + 0.03f * static_cast<float>(shot % 7);
    for (std::int64_t y = 0; y < 72; ++y) {
        for (std::int64_t x = 0; x < 128; ++x) {
            const float u = static_cast<float>((x + index * 3) % 128) / 128;
            const float v = static_cast<float>(y) / 72;
            float c[3] = {0.3f + 0.5f * u, 0.35f + 0.4f * v, 0.8f - 0.5f * u};
            if (x < 40)
                c[0] = c[1] = c[2] = 0.55f;
            const float gains[3] = {warm * light, light, light / warm};
            const std::size_t at = static_cast<std::size_t>((y * 128 + x) * 4);
            for (int i = 0; i < 3; ++i)
                frame.rgba[at + static_cast<std::size_t>(i)] =
                    static_cast<std::uint8_t>(std::lround(std::fmin(c[i] * gains[i], 1.0f) * 255));
        }
    }
    return frame;
}

template <typename F> double timed(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int run = 0; run < kRuns; ++run)
        work();
    return seconds(std::chrono::steady_clock::now() - start) / kRuns;
}

} // namespace

int main() {
    const ColorGrade grade{.exposure = 12, .contrast = 18, .shadows = 10, .saturation = -5, .temperature = 20,
                           .filter = ColorFilter::cinema, .filterStrength = 0.8};
    std::size_t bytes = 0;
    const double cube = timed([&] { bytes = ColorGradeLUT::cube(grade).size(); });

    std::vector<ColorMatch::Shot> matchShots;
    std::vector<ColorAuto::ShotInput> autoShots;
    for (int shot = 0; shot < kShots; ++shot) {
        std::vector<ColorFrame> frames;
        for (int i = 0; i < 5; ++i)
            frames.push_back(frameOf(shot, i));
        const UUID id = UUID::random();
        matchShots.push_back({id, frames, std::nullopt});
        autoShots.push_back({id, std::move(frames), std::nullopt});
    }
    std::size_t matched = 0;
    const double match = timed([&] { matched = ColorMatch::run(matchShots, std::nullopt, std::nullopt)->grades().size(); });
    std::size_t graded = 0;
    const double automatic = timed([&] { graded = ColorAuto::run(autoShots, true, std::nullopt).grades.size(); });

    std::printf("cube 33³ (%zu bytes): %.1f ms\n", bytes, cube * 1000);
    std::printf("colour match, %d shots of 5 frames 128×72 (%zu graded): %.1f ms\n", kShots, matched, match * 1000);
    std::printf("automatic colour with evening out, %d shots (%zu graded): %.1f ms\n", kShots, graded,
                automatic * 1000);
    return 0;
}
