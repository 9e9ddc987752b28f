#include "media/audio_level.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rediv {

namespace AudioLevel {

double maxGain() {
    static const double value = std::pow(10.0, maxDB / 20.0);
    return value;
}

double clampGain(double g) {
    if (!std::isfinite(g))
        return 1.0;
    return std::clamp(g, 0.0, maxGain());
}

double gain(double decibels) {
    if (!(decibels > -59.9999))
        return 0;
    return clampGain(std::pow(10.0, decibels / 20.0));
}

std::optional<double> dB(double g) {
    if (g > 0.000001)
        return 20 * std::log10(g);
    return std::nullopt;
}

double faderPosition(double g) {
    if (!(g > 0.000001))
        return 0;
    return std::clamp((20 * std::log10(g) + 60) / 80, 0.0, 1.0);
}

double gainAtFaderPosition(double position) {
    if (std::isnan(position) || position < 0)
        return gain(-60);
    return gain(std::min(position, 1.0) * 80 - 60);
}

std::string text(double g) {
    const std::string muted = "ปิดเสียง";
    if (!(g > 0.000001))
        return muted;
    double d = 20 * std::log10(g);
    if (!(d > -59.9999))
        return muted;
    double r = std::round(d * 10) / 10;
    char buffer[32];
    if (r > 0)
        std::snprintf(buffer, sizeof buffer, "+%.1f dB", r);
    else if (r < 0)
        std::snprintf(buffer, sizeof buffer, "%.1f dB", r);
    else
        return "0.0 dB";
    return buffer;
}

} // namespace AudioLevel

namespace AudioLevels {

namespace {

double levelOf(double sumSquares, std::size_t count) {
    double rms = std::sqrt(sumSquares / static_cast<double>(count));
    if (rms > 0)
        return std::max(20 * std::log10(rms), floorDB);
    return floorDB;
}

} // namespace

Series levelsFromSamples(std::span<const float> samples, double stepSeconds) {
    // A step below one sample would otherwise never close a group.
    double perStep = stepSeconds * 16000;
    std::size_t n = perStep >= 1 && std::isfinite(perStep) ? static_cast<std::size_t>(perStep) : 1;
    Series levels;
    double sum = 0;
    std::size_t inGroup = 0;
    for (float sample : samples) {
        sum += double(sample) * double(sample);
        if (++inGroup == n) {
            levels.push_back(levelOf(sum, n));
            sum = 0;
            inGroup = 0;
        }
    }
    if (inGroup > 0)
        levels.push_back(levelOf(sum, inGroup));
    return levels;
}

std::optional<double> level(const Series& levels, double from, double to) {
    double first = std::max(std::floor(from / step), 0.0);
    double last = std::min(std::ceil(to / step), static_cast<double>(levels.size()));
    if (!(first < last))
        return std::nullopt;
    std::size_t i0 = static_cast<std::size_t>(first), i1 = static_cast<std::size_t>(last);
    double power = 0;
    for (std::size_t i = i0; i < i1; ++i)
        power += std::pow(10.0, levels[i] / 10);
    double mean = power / static_cast<double>(i1 - i0);
    return mean > 0 ? 10 * std::log10(mean) : floorDB;
}

std::vector<bool> speechMask(std::size_t count, const std::vector<TimeRange>& silences) {
    std::vector<bool> mask(count, true);
    for (const TimeRange& silence : silences) {
        double first = std::max(std::trunc(silence.lower / step), 0.0);
        double last = std::min(std::ceil(silence.upper / step), static_cast<double>(count));
        for (double i = first; i < last; ++i)
            mask[static_cast<std::size_t>(i)] = false;
    }
    return mask;
}

int loudOnsets(const Series& levels, const std::vector<bool>& speech, double overMedian, double minDB) {
    Series heard;
    for (double l : levels) {
        if (l > -89)
            heard.push_back(l);
    }
    if (heard.empty())
        return 0;
    std::sort(heard.begin(), heard.end());
    double median = heard[heard.size() / 2];
    int runs = 0;
    bool inRun = false;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        bool isSpeech = k < speech.size() && speech[k];
        bool loud = !isSpeech && levels[k] >= median + overMedian && levels[k] >= minDB;
        if (loud && !inRun)
            ++runs;
        inRun = loud;
    }
    return runs;
}

std::vector<double> drops(const Series& levels, double minJump, double landingDB, double spacing,
                          const std::vector<bool>* mask) {
    std::vector<double> out;
    if (levels.size() < 16)
        return out;
    struct Candidate {
        std::size_t index;
        double jump;
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i + 15 <= levels.size(); ++i) {
        if (mask && i + 10 < mask->size() && !(*mask)[i + 10])
            continue;
        double before = 0, after = 0;
        for (std::size_t k = i; k < i + 10; ++k)
            before += levels[k];
        for (std::size_t k = i + 10; k < i + 15; ++k)
            after += levels[k];
        before /= 10;
        after /= 5;
        double jump = after - before;
        if (jump >= minJump && after >= landingDB)
            candidates.push_back({i + 10, jump});
    }
    const double gap = std::trunc(spacing / step);
    std::vector<Candidate> chosen;
    std::size_t previous = 0;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const Candidate& candidate = candidates[c];
        bool joins = c > 0 && static_cast<double>(candidate.index - previous) <= gap;
        if (!joins)
            chosen.push_back(candidate);
        else if (candidate.jump > chosen.back().jump)
            chosen.back() = candidate;
        previous = candidate.index;
    }
    for (const Candidate& candidate : chosen) {
        double time = static_cast<double>(candidate.index) * step;
        if (out.empty() || time >= out.back() + spacing)
            out.push_back(time);
    }
    return out;
}

} // namespace AudioLevels

} // namespace rediv
