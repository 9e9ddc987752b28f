#include "picture/cut_grammar_sound.h"

#include <algorithm>
#include <cmath>

#include "base/assert.h"
#include "picture/sound_dsp.h"

namespace rediv::CutGrammar {

namespace {

constexpr std::size_t kWindow = 1024;
constexpr std::size_t kHop = 256;
constexpr std::size_t kMinTempoFrames = 81;
constexpr double kLagToBPM = 60 * soundRate / kHop; // 5167.96875

} // namespace

std::vector<float> halve(std::span<const float> samples) {
    std::vector<float> out(samples.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = (samples[2 * i] + samples[2 * i + 1]) * 0.5f;
    return out;
}

Spectrogram spectrogram(std::span<const float> samples) {
    if (samples.size() <= kWindow)
        return {};
    std::vector<float> padded(samples.size() + kWindow, 0.0f);
    std::copy(samples.begin(), samples.end(), padded.begin() + kWindow / 2);
    const std::vector<float> window = SoundDSP::hann(kWindow);
    const std::size_t count = (padded.size() - kWindow) / kHop + 1;
    Spectrogram frames;
    frames.reserve(count);
    std::vector<float> block(kWindow);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t k = 0; k < kWindow; ++k)
            block[k] = padded[i * kHop + k] * window[k];
        frames.push_back(SoundDSP::magnitudes(block));
    }
    return frames;
}

double percentile(std::vector<double> values, double p) {
    REDIV_ASSERT(p >= 0 && p <= 1, "a percentile fraction lies within 0…1");
    if (values.empty())
        return 0;
    // NaN sorts last, so a broken value cannot break the ordering.
    std::sort(values.begin(), values.end(), [](double a, double b) { return std::isnan(b) ? !std::isnan(a) : a < b; });
    const double position = p * double(values.size() - 1);
    const std::size_t lo = static_cast<std::size_t>(position);
    const std::size_t hi = std::min(lo + 1, values.size() - 1);
    return values[lo] + (position - double(lo)) * (values[hi] - values[lo]);
}

std::optional<double> estimateTempo(const Spectrogram& frames) {
    const std::size_t count = frames.size();
    if (count < kMinTempoFrames)
        return std::nullopt;
    std::vector<double> flux(count, 0.0);
    for (std::size_t j = 1; j < count; ++j) {
        const std::vector<float>& now = frames[j];
        const std::vector<float>& before = frames[j - 1];
        if (now.empty())
            continue;
        double sum = 0;
        for (std::size_t b = 0; b < now.size(); ++b) {
            const float was = b < before.size() ? before[b] : 0.0f;
            const double rise = 20 * std::log10(double(std::max(now[b], 1e-6f))) -
                                20 * std::log10(double(std::max(was, 1e-6f)));
            sum += std::max(0.0, rise);
        }
        flux[j] = sum / double(now.size());
    }
    double mean = 0;
    for (double v : flux)
        mean += v;
    mean /= double(count);
    double energy = 0;
    for (double& v : flux) {
        v -= mean;
        energy += v * v;
    }
    if (!(energy > 0))
        return std::nullopt;
    const std::size_t maxLag = std::min<std::size_t>(count, 173) / 2;
    std::optional<std::size_t> best;
    double bestScore = 0;
    double bestR = 0;
    for (std::size_t lag = 25; lag <= maxLag; ++lag) {
        double sum = 0;
        for (std::size_t g = 0; g + lag < count; ++g)
            sum += flux[g] * flux[g + lag];
        const double r = sum / energy;
        const double octaves = std::log2(kLagToBPM / double(lag) / 120);
        const double score = std::exp(-0.5 * octaves * octaves) * r;
        if (score > bestScore) {
            bestScore = score;
            best = lag;
            bestR = r;
        }
    }
    if (!best || !(bestR > 0.2))
        return std::nullopt;
    return kLagToBPM / double(*best);
}

std::vector<double> rmsDB(std::span<const float> samples, double sr, double win) {
    const double span = win * sr;
    REDIV_ASSERT(std::isfinite(span) && span >= 0, "a level window is a finite, non-negative length");
    const std::size_t n = static_cast<std::size_t>(span);
    const std::size_t windows = samples.size() / std::max<std::size_t>(n, 1);
    std::vector<double> levels;
    levels.reserve(windows);
    if (n == 0) {
        levels.assign(windows, -100.0);
        return levels;
    }
    for (std::size_t k = 0; k < windows; ++k) {
        float squares = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const float v = samples[k * n + i];
            squares += v * v;
        }
        const float meanSquare = squares / static_cast<float>(n);
        levels.push_back(20 * std::log10(std::max(std::sqrt(double(meanSquare)), 1e-5)));
    }
    return levels;
}

} // namespace rediv::CutGrammar
