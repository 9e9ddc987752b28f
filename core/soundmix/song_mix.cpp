// Tightening each seam onto the song's strikes and waveform, and playing the
// pieces with crossfades.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>

#include "base/saturating.h"
#include "soundmix/song_loop.h"

namespace rediv::MusicLoop {

namespace {

constexpr double kFPS = CutGrammar::framesPerSecond;
constexpr double kRate = CutGrammar::soundRate;
constexpr std::int64_t kHalfWindow = 2205; // the 0.2 s compared around a seam
constexpr std::int64_t kReach = 551;       // ±25 ms of shift
constexpr std::int64_t kTargetRoom = kHalfWindow + kReach;

// The best sample shift of the jump target onto the waveform at the seam.
std::int64_t waveShift(std::span<const float> mono, double seam, double target) {
    const std::int64_t samples = std::int64_t(mono.size());
    const std::int64_t g = saturatingCast<std::int64_t>(seam * kRate);
    const std::int64_t t = saturatingCast<std::int64_t>(target * kRate);
    if (g - kHalfWindow < 0 || g + kHalfWindow >= samples || t - kTargetRoom < 0 || t + kTargetRoom >= samples)
        return 0;
    std::int64_t best = 0;
    float bestSum = 0;
    bool any = false;
    for (std::int64_t s = -kReach; s <= kReach; ++s) {
        float sum = 0;
        const float* x = mono.data() + (g - kHalfWindow);
        const float* y = mono.data() + (t + s - kHalfWindow);
        for (std::int64_t q = 0; q < 2 * kHalfWindow; ++q)
            sum += x[q] * y[q];
        if (!any || sum > bestSum) {
            bestSum = sum;
            best = s;
            any = true;
        }
    }
    return best;
}

double fade(double x) { return std::pow(std::sin(std::numbers::pi / 2 * std::clamp(x, 0.0, 1.0)), 1.4); }

struct Span {
    std::int64_t from = 0;
    std::int64_t length = 0;
};

std::vector<Span> spansOf(const Plan& plan, double sr) {
    std::vector<Span> spans;
    for (const Piece& piece : plan.pieces) {
        const std::int64_t from = saturatingRound<std::int64_t>(sr * piece.start);
        const std::int64_t to = saturatingRound<std::int64_t>(sr * piece.end);
        spans.push_back({from, std::max<std::int64_t>(0, to - from)});
    }
    return spans;
}

} // namespace

double strikeShift(std::span<const double> flux, double from, double to, double beat) {
    if (!(std::isfinite(beat) && beat > 0))
        return 0;
    const std::int64_t frames = std::int64_t(flux.size());
    const std::int64_t w = saturatingCast<std::int64_t>(4 * beat * kFPS);
    const std::int64_t r = saturatingCast<std::int64_t>(0.5 * beat * kFPS);
    const std::int64_t a = saturatingCast<std::int64_t>(from * kFPS);
    const std::int64_t b = saturatingCast<std::int64_t>(to * kFPS);
    if (w > frames || a - w < 0 || a + w >= frames || b - w - r < 0 || b + w + r >= frames)
        return 0;
    auto match = [&](std::int64_t s) {
        double sum = 0;
        for (std::int64_t q = -w; q < w; ++q)
            sum += flux[std::size_t(a + q)] * flux[std::size_t(b + s + q)];
        return sum;
    };
    std::int64_t best = -r;
    double bestMatch = match(-r);
    for (std::int64_t s = -r + 1; s <= r; ++s) {
        const double c = match(s);
        if (c > bestMatch) {
            bestMatch = c;
            best = s;
        }
    }
    return bestMatch > 1.25 * match(0) ? double(best) / kFPS : 0;
}

Plan align(Plan plan, std::span<const float> mono, std::span<const double> flux) {
    // A repeated jump gives the same seam many times; each is worked out once.
    std::map<std::pair<double, double>, double> known;
    for (std::size_t k = 1; k < plan.pieces.size(); ++k) {
        const double seam = plan.pieces[k - 1].end;
        double& target = plan.pieces[k].start;
        const auto key = std::make_pair(seam, target);
        if (const auto found = known.find(key); found != known.end()) {
            target = found->second;
            continue;
        }
        if (plan.tempo)
            target += strikeShift(flux, seam, target, 60 / *plan.tempo);
        target += double(waveShift(mono, seam, target)) / kRate;
        known.emplace(key, target);
    }
    return plan;
}

std::int64_t mixFrames(const Plan& plan, double sr) {
    std::int64_t total = 0;
    for (const Span& span : spansOf(plan, sr))
        total = span.length > std::numeric_limits<std::int64_t>::max() - total ? std::numeric_limits<std::int64_t>::max()
                                                                              : total + span.length;
    return total;
}

std::vector<std::vector<float>> mix(const Plan& plan, const std::vector<std::vector<float>>& src, double sr) {
    const std::vector<Span> spans = spansOf(plan, sr);
    const std::int64_t total = mixFrames(plan, sr);
    std::vector<std::vector<float>> out(src.size(), std::vector<float>(std::size_t(total), 0.0f));
    const std::int64_t half = std::max<std::int64_t>(0, saturatingCast<std::int64_t>(plan.crossfade * sr * 0.5));
    const double whole = double(std::max<std::int64_t>(1, 2 * half));
    std::int64_t at = 0;
    for (std::size_t p = 0; p < spans.size(); ++p) {
        const Span& span = spans[p];
        const bool fadesIn = p > 0;
        const bool fadesOut = p + 1 < spans.size();
        const std::int64_t first = fadesIn ? -half : 0;
        const std::int64_t last = fadesOut ? span.length + half - 1 : span.length - 1;
        for (std::int64_t i = first; i <= last; ++i) {
            const std::int64_t o = at + i;
            const std::int64_t s = span.from + i;
            if (o < 0 || o >= total || s < 0)
                continue;
            double gain = 1;
            if (fadesIn && i < half)
                gain = fade(double(i + half) / whole);
            else if (fadesOut && i >= span.length - half)
                gain = fade(1 - double(i - span.length + half) / whole);
            for (std::size_t c = 0; c < src.size(); ++c)
                if (s < std::int64_t(src[c].size()))
                    out[c][std::size_t(o)] += static_cast<float>(gain * src[c][std::size_t(s)]);
        }
        at += span.length;
    }
    for (std::vector<float>& channel : out)
        for (float& v : channel)
            v = std::clamp(v, -1.0f, 1.0f);
    return out;
}

} // namespace rediv::MusicLoop
