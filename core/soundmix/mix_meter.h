#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <stop_token>
#include <vector>

namespace rediv {

struct TimelineDocument;

// The one loudness meter. Sample lists are interleaved stereo 32-bit floats
// at 48 kHz (a trailing odd sample is ignored). Every measure answers −120
// for silent, too short or not measurable.
namespace MixMeter {

inline constexpr double rate = 48000;
inline constexpr double floorDB = -120;

using Samples = std::vector<float>;
using TimelineMixer = std::function<Samples(const TimelineDocument&, double maxSeconds)>;

// Decodes a stretch of a file's first audio stream with ffmpeg; empty on any
// failure (no ffmpeg, no audio, a cancel, a length that is not a finite
// number above 0). Its temporary "mv-pcm-" file never outlives the call.
Samples filePCM(const std::filesystem::path& file, double from = 0, double maxSeconds = 30,
                std::stop_token stop = {});
// The installed timeline mixer's answer, or empty when none is installed.
Samples timelinePCM(const TimelineDocument& document, double maxSeconds);
void setTimelineMixer(TimelineMixer mixer);

// K-weighted power per frame, both channels summed.
std::vector<double> kWeightedPower(std::span<const float> samples);
// Mean power of each 400 ms block, every 100 ms.
std::vector<double> momentaryBlocks(std::span<const double> power);
double integratedLUFS(std::span<const float> samples);
double maxMomentaryLUFS(std::span<const float> samples);
// The loudest RMS of any `window` seconds; shorter input counts as padded with silence.
double maxShortRMSdB(std::span<const float> samples, double window = 0.05);
double peakDB(std::span<const float> samples);
double meanRMSdB(std::span<const float> samples);

} // namespace MixMeter

} // namespace rediv
