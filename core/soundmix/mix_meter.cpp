#include "soundmix/mix_meter.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace rediv::MixMeter {

namespace {

constexpr std::size_t blockFrames = 19200; // 400 ms
constexpr std::size_t hopFrames = 4800;    // 100 ms
constexpr std::size_t minIntegratedSamples = 38402;

// Direct-form-I biquad in 64-bit arithmetic, state from zero.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double operator()(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

Biquad shelf() {
    return {1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585};
}
Biquad highPass() { return {1, -2, 1, -1.99004745483398, 0.99007225036621}; }

double loudness(double power) { return 10 * std::log10(std::max(power, 1e-20)) - 0.691; }

double mono(std::span<const float> samples, std::size_t frame) {
    return (double(samples[2 * frame]) + double(samples[2 * frame + 1])) * 0.5;
}

std::mutex& mixerLock() {
    static std::mutex lock;
    return lock;
}
TimelineMixer& mixer() {
    static TimelineMixer installed;
    return installed;
}

} // namespace

Samples timelinePCM(const TimelineDocument& document, double maxSeconds) {
    TimelineMixer hook;
    {
        std::lock_guard guard(mixerLock());
        hook = mixer();
    }
    if (!hook)
        return {};
    return hook(document, maxSeconds);
}

void setTimelineMixer(TimelineMixer hook) {
    std::lock_guard guard(mixerLock());
    mixer() = std::move(hook);
}

std::vector<double> kWeightedPower(std::span<const float> samples) {
    if (samples.size() < 2)
        return {};
    const std::size_t frames = samples.size() / 2;
    std::vector<double> power(frames);
    Biquad leftShelf = shelf(), leftHigh = highPass(), rightShelf = shelf(), rightHigh = highPass();
    for (std::size_t i = 0; i < frames; ++i) {
        double l = leftHigh(leftShelf(double(samples[2 * i])));
        double r = rightHigh(rightShelf(double(samples[2 * i + 1])));
        power[i] = l * l + r * r;
    }
    return power;
}

std::vector<double> momentaryBlocks(std::span<const double> power) {
    if (power.size() < blockFrames)
        return {};
    // One running sum: each block costs two lookups.
    std::vector<double> sums(power.size() + 1, 0.0);
    for (std::size_t i = 0; i < power.size(); ++i)
        sums[i + 1] = sums[i] + power[i];
    std::vector<double> blocks;
    for (std::size_t s = 0; s + blockFrames <= power.size(); s += hopFrames)
        blocks.push_back((sums[s + blockFrames] - sums[s]) / double(blockFrames));
    return blocks;
}

double integratedLUFS(std::span<const float> samples) {
    if (samples.size() < minIntegratedSamples)
        return floorDB;
    const std::vector<double> blocks = momentaryBlocks(kWeightedPower(samples));
    std::vector<double> loud;
    for (double block : blocks) {
        if (loudness(block) > -70)
            loud.push_back(block);
    }
    if (loud.empty())
        return floorDB;
    auto mean = [](const std::vector<double>& values) {
        double sum = 0;
        for (double v : values)
            sum += v;
        return sum / double(values.size());
    };
    const double threshold = loudness(mean(loud)) - 10;
    std::vector<double> kept;
    for (double block : loud) {
        if (loudness(block) > threshold)
            kept.push_back(block);
    }
    if (kept.empty())
        return floorDB;
    return loudness(mean(kept));
}

double maxMomentaryLUFS(std::span<const float> samples) {
    if (samples.size() < 2)
        return floorDB;
    std::vector<float> padded;
    if (samples.size() < minIntegratedSamples) {
        padded.assign(samples.begin(), samples.end());
        padded.resize(minIntegratedSamples, 0.0f);
        samples = padded;
    }
    const std::vector<double> blocks = momentaryBlocks(kWeightedPower(samples));
    if (blocks.empty())
        return floorDB;
    const double largest = *std::max_element(blocks.begin(), blocks.end());
    if (!(largest > 0))
        return floorDB;
    return 10 * std::log10(largest) - 0.691;
}

double maxShortRMSdB(std::span<const float> samples, double window) {
    if (samples.size() < 2)
        return floorDB;
    const std::size_t frames = samples.size() / 2;
    const double wanted = std::trunc(window * rate);
    // A window that is not a number or not positive counts as one frame.
    const std::size_t w = wanted >= 1 ? static_cast<std::size_t>(std::min(wanted, double(frames) + 1)) : 1;
    const double divisor = wanted >= 1 ? wanted : 1;
    double sum = 0;
    const std::size_t first = std::min(w, frames);
    for (std::size_t i = 0; i < first; ++i)
        sum += mono(samples, i) * mono(samples, i);
    double largest = sum;
    for (std::size_t i = first; i < frames; ++i) {
        double entering = mono(samples, i);
        double leaving = mono(samples, i - w);
        sum += entering * entering - leaving * leaving;
        largest = std::max(largest, sum);
    }
    const double mean = largest / divisor;
    return mean > 1e-12 ? 10 * std::log10(mean) : floorDB;
}

double peakDB(std::span<const float> samples) {
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak > 0 ? 20 * std::log10(double(peak)) : floorDB;
}

double meanRMSdB(std::span<const float> samples) {
    if (samples.size() < 2)
        return floorDB;
    const std::size_t frames = samples.size() / 2;
    double sum = 0;
    for (std::size_t i = 0; i < frames; ++i)
        sum += mono(samples, i) * mono(samples, i);
    const double mean = sum / double(frames);
    return mean > 0 ? 10 * std::log10(mean) : floorDB;
}

} // namespace rediv::MixMeter
