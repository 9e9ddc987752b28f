#pragma once

#include <optional>
#include <span>
#include <vector>

namespace rediv {

// The sound routines of the learned-cut study, shared with the song fitting:
// mono samples at 22050 Hz, spectrogram frames of 513 magnitudes every 256
// samples (86.1328125 a second).
namespace CutGrammar {

inline constexpr double soundRate = 22050;
inline constexpr double framesPerSecond = soundRate / 256;

using Spectrogram = std::vector<std::vector<float>>;

// Each output the mean of a pair; a final odd sample is dropped.
std::vector<float> halve(std::span<const float> samples);
// 512 zeros on each side, Hann-windowed 1024-sample frames every 256
// samples; 1024 samples or fewer give no frames.
Spectrogram spectrogram(std::span<const float> samples);
// Linear between the closest ranks of the sorted values; 0 for none.
double percentile(std::vector<double> values, double p);
// The beat of the spectral flux's autocorrelation, preferring 120 BPM; none
// for fewer than 81 frames, an unchanging sound or a weak beat.
std::optional<double> estimateTempo(const Spectrogram& frames);
// The RMS level in dB (floor −100) of each whole window of `win` seconds.
std::vector<double> rmsDB(std::span<const float> samples, double sr, double win);

} // namespace CutGrammar
} // namespace rediv
