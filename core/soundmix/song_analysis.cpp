// The song's audible range, onsets, beats and beat dissimilarities.
#include <algorithm>
#include <cmath>

#include "base/saturating.h"
#include "soundmix/song_loop.h"

namespace rediv::MusicLoop {

namespace {

constexpr double kFPS = CutGrammar::framesPerSecond; // 86.1328125
constexpr double kLagToBPM = kFPS * 60;              // 5167.96875
constexpr std::size_t kMinFrames = 81;
constexpr std::size_t kMinBeats = 8;
constexpr std::size_t kLastBeatFrames = 40;

std::size_t frameAt(double seconds, std::size_t frames) {
    return std::min(static_cast<std::size_t>(std::max<std::int64_t>(0, saturatingCast<std::int64_t>(seconds * kFPS))),
                    frames);
}

std::vector<double> gridBeats(double start, double end) {
    std::vector<double> beats;
    for (std::int64_t k = 0;; ++k) {
        const double t = start + 0.5 * double(k);
        if (!(t < end))
            break;
        beats.push_back(t);
    }
    return beats;
}

// The largest onset strength in each eighth of the frames [first, end).
void appendOnsetShape(std::vector<float>& vector, std::span<const double> flux, std::size_t first, std::size_t end) {
    const std::size_t count = flux.size();
    const std::size_t span = end - first;
    for (std::size_t j = 0; j < 8; ++j) {
        const std::size_t s = std::min(first + span * j / 8, count - 1);
        const std::size_t e = std::min(std::max(s + 1, first + span * (j + 1) / 8), count);
        double top = flux[s];
        for (std::size_t f = s; f < e; ++f)
            top = std::max(top, flux[f]);
        vector.push_back(static_cast<float>(top));
    }
}

} // namespace

std::optional<Bounds> bounds(std::span<const float> mono) {
    const double seconds = double(mono.size()) / CutGrammar::soundRate;
    const std::vector<double> levels = CutGrammar::rmsDB(mono, CutGrammar::soundRate, 0.05);
    const double p90 = CutGrammar::percentile(levels, 0.9);
    const double startAbove = std::max(p90 - 45, -70.0);
    const double endAbove = std::max(p90 - 35, -70.0);
    std::optional<std::size_t> first;
    for (std::size_t w = 0; w < levels.size() && !first; ++w)
        if (levels[w] > startAbove)
            first = w;
    if (!first)
        return std::nullopt;
    std::optional<std::size_t> last;
    for (std::size_t w = levels.size(); w-- > 0 && !last;)
        if (levels[w] > endAbove)
            last = w;
    if (!last || *last <= *first)
        return std::nullopt;
    const std::size_t from = std::max(*first, *last >= 4 ? *last - 4 : 0);
    double sum = 0;
    for (std::size_t w = from; w <= *last; ++w)
        sum += levels[w];
    const double tail = sum / double(*last - from + 1);
    return Bounds{double(*first) * 0.05, std::min(double(*last + 1) * 0.05, seconds), tail < p90 - 20};
}

Onsets onsets(const CutGrammar::Spectrogram& frames) {
    Onsets out;
    out.flux.assign(frames.size(), 0.0);
    if (frames.empty())
        return out;
    float loudest = 0;
    for (const std::vector<float>& frame : frames)
        for (float m : frame)
            loudest = std::max(loudest, m);
    const float floor = std::max(1e-6f, 0.001f * loudest);
    auto decibels = [floor](const std::vector<float>& frame, std::vector<double>& out) {
        out.resize(frame.size());
        for (std::size_t b = 0; b < frame.size(); ++b)
            out[b] = 20 * std::log10(double(std::max(floor, frame[b])));
    };
    std::vector<double> before;
    std::vector<double> now;
    decibels(frames[0], before);
    for (std::size_t j = 1; j < frames.size(); ++j) {
        decibels(frames[j], now);
        double sum = 0;
        for (std::size_t b = 0; b < now.size(); ++b)
            sum += std::max(0.0, now[b] - (b < before.size() ? before[b] : now[b]));
        out.flux[j] = now.empty() ? 0 : sum / double(now.size());
        std::swap(before, now);
    }
    out.strikes = CutGrammar::percentile(out.flux, 0.99) - CutGrammar::percentile(out.flux, 0.5) >= 2.0;
    double mean = 0;
    for (double v : out.flux)
        mean += v;
    mean /= double(out.flux.size());
    double variance = 0;
    for (double v : out.flux)
        variance += (v - mean) * (v - mean);
    const double deviation = std::sqrt(variance / double(out.flux.size()));
    if (deviation > 0)
        for (double& v : out.flux)
            v /= deviation;
    return out;
}

std::vector<double> trackBeats(std::span<const double> flux, double bpm, double tightness) {
    if (!(std::isfinite(bpm) && bpm > 0) || !std::isfinite(tightness))
        return {};
    const double period = kLagToBPM / bpm;
    const std::int64_t frames = static_cast<std::int64_t>(flux.size());
    if (saturatingCast<std::int64_t>(4 * period) >= frames)
        return {};
    const std::int64_t shortest = std::max<std::int64_t>(1, saturatingRound<std::int64_t>(0.5 * period));
    const std::int64_t longest = saturatingRound<std::int64_t>(2 * period);
    std::vector<double> penalty;
    for (std::int64_t lag = shortest; lag <= longest; ++lag) {
        const double ratio = std::log(double(lag) / period);
        penalty.push_back(tightness * ratio * ratio);
    }
    std::vector<double> score(flux.begin(), flux.end());
    std::vector<std::int64_t> back(flux.size(), -1);
    for (std::int64_t i = 0; i < frames; ++i) {
        std::int64_t bestFrame = -1;
        double best = 0;
        for (std::int64_t lag = shortest; lag <= longest && i - lag >= 0; ++lag) {
            const double candidate = score[std::size_t(i - lag)] - penalty[std::size_t(lag - shortest)];
            if (bestFrame < 0 || candidate > best) {
                best = candidate;
                bestFrame = i - lag;
            }
        }
        if (bestFrame >= 0 && best > 0) {
            score[std::size_t(i)] = best + flux[std::size_t(i)];
            back[std::size_t(i)] = bestFrame;
        }
    }
    const std::int64_t tail = saturatingCast<std::int64_t>(2 * period);
    std::int64_t last = std::max<std::int64_t>(0, frames - tail);
    for (std::int64_t f = last; f < frames; ++f)
        if (score[std::size_t(f)] > score[std::size_t(last)])
            last = f;
    std::vector<double> beats;
    for (std::int64_t f = last; f >= 0; f = back[std::size_t(f)])
        beats.push_back(double(f) / kFPS);
    std::reverse(beats.begin(), beats.end());
    return beats;
}

bool beatsAreSteady(std::span<const double> beats) {
    if (beats.size() < 16)
        return false;
    std::vector<double> intervals;
    for (std::size_t i = 1; i < beats.size(); ++i)
        intervals.push_back(beats[i] - beats[i - 1]);
    const double median = CutGrammar::percentile(intervals, 0.5);
    const auto near = std::count_if(intervals.begin(), intervals.end(),
                                    [median](double v) { return std::abs(v - median) < 0.12 * median; });
    return double(near) / double(intervals.size()) > 0.85;
}

std::optional<Analysis> analyse(std::span<const float> mono) {
    Analysis out;
    out.seconds = double(mono.size()) / CutGrammar::soundRate;
    if (out.seconds < 2.0)
        return std::nullopt;
    const CutGrammar::Spectrogram frames = CutGrammar::spectrogram(mono);
    if (frames.size() < kMinFrames)
        return std::nullopt;
    const std::optional<Bounds> range = bounds(mono);
    if (!range)
        return std::nullopt;
    out.audibleStart = range->start;
    out.audibleEnd = range->end;
    out.endsNaturally = range->natural;
    Onsets curve = onsets(frames);
    out.flux = std::move(curve.flux);
    std::vector<double> beats;
    if (curve.strikes) {
        out.tempo = CutGrammar::estimateTempo(frames);
        if (out.tempo)
            beats = trackBeats(out.flux, *out.tempo, 100);
    }
    if (!out.tempo || !beatsAreSteady(beats)) {
        out.tempo.reset();
        beats = gridBeats(out.audibleStart, out.audibleEnd);
    }
    for (double b : beats)
        if (b >= out.audibleStart && b < out.audibleEnd)
            out.beats.push_back(b);
    if (out.beats.size() < kMinBeats)
        return std::nullopt;

    std::vector<std::vector<float>> vectors;
    vectors.reserve(out.beats.size());
    for (std::size_t k = 0; k < out.beats.size(); ++k) {
        const std::size_t first = std::min(frameAt(out.beats[k], frames.size()), frames.size() - 1);
        std::size_t end = k + 1 < out.beats.size() ? frameAt(out.beats[k + 1], frames.size())
                                                   : std::min(first + kLastBeatFrames, frames.size());
        end = std::max(end, first + 1);
        std::vector<float> vector = beatFeature(frames, first, end);
        appendOnsetShape(vector, out.flux, first, end);
        vectors.push_back(std::move(vector));
    }
    out.distance = distances(vectors);
    return out;
}

} // namespace rediv::MusicLoop
