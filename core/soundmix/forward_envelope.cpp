#include "soundmix/forward_envelope.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/saturating.h"
#include "media/audio_level.h"

namespace rediv {

ForwardEnvelope::ForwardEnvelope(const std::vector<TimeRange>& spoken, const ForwardDuck& settings)
    : phrases(phrasesOf(spoken, rediv::shape(settings.speed).bridge)),
      dipGain(AudioLevel::gain(settings.dipDB)),
      shape(rediv::shape(settings.speed)) {}

std::vector<TimeRange> ForwardEnvelope::phrasesOf(std::vector<TimeRange> ranges, double bridge) {
    // Not-a-number bounds fail `upper > lower` and go with the empty ranges.
    std::erase_if(ranges, [](const TimeRange& r) { return !(r.upper > r.lower); });
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const TimeRange& a, const TimeRange& b) { return a.lower < b.lower; });
    std::vector<TimeRange> out;
    for (const TimeRange& range : ranges) {
        if (!out.empty() && range.lower - out.back().upper < bridge)
            out.back().upper = std::max(out.back().upper, range.upper);
        else
            out.push_back(range);
    }
    return out;
}

ForwardEnvelope::Edges ForwardEnvelope::edges(const TimeRange& phrase) const {
    Edges e;
    e.down = phrase.lower - shape.lookAhead;
    e.low = e.down + shape.attack;
    e.up = std::max(e.low, phrase.upper);
    e.back = e.up + shape.release;
    return e;
}

double ForwardEnvelope::factor(double t) const {
    if (phrases.empty())
        return 1;
    double depth = 0;
    for (const TimeRange& phrase : phrases) {
        const Edges e = edges(phrase);
        if (!(e.down <= t && t <= e.back))
            continue;
        double d = 1;
        if (t < e.low) {
            double x = std::clamp((t - e.down) / std::max(shape.attack, 0.000001), 0.0, 1.0);
            d = (1 - std::cos(std::numbers::pi * x)) / 2;
        } else if (t > e.up) {
            double x = std::clamp((t - e.up) / std::max(shape.release, 0.000001), 0.0, 1.0);
            d = (1 + std::cos(std::numbers::pi * x)) / 2;
        }
        depth = std::max(depth, d);
    }
    if (!(depth > 0))
        return 1;
    const double dipDB = 20 * std::log10(std::max(dipGain, 0.000001));
    return std::pow(10.0, dipDB * depth / 20);
}

namespace {

void ramp(double from, double to, double end, std::vector<double>& out) {
    // Ramps last at most a second (the duck shapes), so the count stays small.
    const std::int64_t steps =
        std::max<std::int64_t>(1, saturatingCast<std::int64_t>(std::ceil((to - from) / ForwardEnvelope::rampStep)));
    for (std::int64_t k = 0; k <= steps; ++k) {
        double t = from + static_cast<double>(k) * (to - from) / static_cast<double>(steps);
        if (t >= 0 && t <= end)
            out.push_back(t);
    }
}

} // namespace

std::vector<double> ForwardEnvelope::times(double end) const {
    std::vector<double> out;
    for (const TimeRange& phrase : phrases) {
        const Edges e = edges(phrase);
        ramp(e.down, e.low, end, out);
        ramp(e.up, e.back, end, out);
    }
    return out;
}

} // namespace rediv
