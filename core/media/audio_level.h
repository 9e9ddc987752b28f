#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "media/composition_builder.h"

namespace rediv {

// Gains, decibels and the fader: the one place that bounds a gain (+20 dB).
namespace AudioLevel {

inline constexpr double floorDB = -60;
inline constexpr double maxDB = 20;
double maxGain();

// A non-finite gain becomes 1; every other is bounded to 0…maxGain.
double clampGain(double gain);
double gain(double dB);
std::optional<double> dB(double gain);
// Linear in decibels: -60 dB at 0, 0 dB at 0.75, +20 dB at 1.
double faderPosition(double gain);
double gainAtFaderPosition(double position);
// "+3.5 dB", "-12.0 dB", "0.0 dB", or "ปิดเสียง" for silence.
std::string text(double gain);

} // namespace AudioLevel

// Level series of sound files (one decibel value per step) and the questions
// asked of them.
namespace AudioLevels {

inline constexpr double step = 0.1;
inline constexpr double floorDB = -90;

using Series = std::vector<double>;

// Decodes the first audio stream's first channel with ffmpeg (16 kHz, 32-bit
// float) and measures it step by step; nothing when ffmpeg is missing or
// fails, or nothing was decoded. An infinite `maxSeconds` reads it all.
std::optional<Series> read(const std::filesystem::path& file,
                           double maxSeconds = std::numeric_limits<double>::infinity(), double stepSeconds = 0.1);
std::optional<Series> readWithFFmpeg(const std::filesystem::path& file,
                                     double maxSeconds = std::numeric_limits<double>::infinity(),
                                     double stepSeconds = 0.1);
// The levels of 16 kHz samples: one per whole step (at least one sample per
// step, however small the step), plus one for a partial last group.
Series levelsFromSamples(std::span<const float> samples, double stepSeconds);

std::optional<double> level(const Series& levels, double from, double to);
std::vector<bool> speechMask(std::size_t count, const std::vector<TimeRange>& silences);
int loudOnsets(const Series& levels, const std::vector<bool>& speech, double overMedian = 8, double minDB = -35);
std::vector<double> drops(const Series& levels, double minJump = 6, double landingDB = -30, double spacing = 2,
                          const std::vector<bool>* mask = nullptr);

} // namespace AudioLevels

} // namespace rediv
