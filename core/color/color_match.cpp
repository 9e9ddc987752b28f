#include "color/color_match.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <span>
#include <tuple>

#include "base/saturating.h"
#include "color/color_grade_math.h"

namespace rediv::ColorMatch {

namespace {

using Slider = ColorGrade::Slider;

constexpr double kGolden = 0.6180339887498949;

std::string hundredths(double value) { return std::to_string(saturatingRound<std::int64_t>(value * 100)); }

double roundTenth(double value) { return std::round(value * 10) / 10; }

enum class Figure { warmth, negGreenness, p50, spread, chroma };

double read(const ColorStats& s, Figure figure) {
    switch (figure) {
    case Figure::warmth: return s.warmth;
    case Figure::negGreenness: return -s.greenness;
    case Figure::p50: return s.p50;
    case Figure::spread: return s.spread();
    case Figure::chroma: return s.chroma;
    }
    return 0;
}

struct Step {
    Slider slider;
    Figure figure;
    double lo;
    double hi;
};

const Step kWhiteBalanceSteps[] = {
    {Slider::temperature, Figure::warmth, -100, 100},  {Slider::tint, Figure::negGreenness, -100, 100},
    {Slider::exposure, Figure::p50, -100, 100},        {Slider::contrast, Figure::spread, -50, 50},
    {Slider::exposure, Figure::p50, -100, 100},        {Slider::saturation, Figure::chroma, -60, 60},
    {Slider::temperature, Figure::warmth, -100, 100},  {Slider::tint, Figure::negGreenness, -100, 100},
};

const Step kExposureSteps[] = {
    {Slider::exposure, Figure::p50, -100, 100},
    {Slider::saturation, Figure::chroma, -15, 15},
    {Slider::exposure, Figure::p50, -100, 100},
};

std::vector<ColorPixel> goldenSample(const std::vector<ColorPixel>& pixels, std::size_t limit) {
    const std::size_t n = pixels.size();
    const std::size_t m = std::min(n, limit);
    std::vector<ColorPixel> out;
    out.reserve(m);
    for (std::size_t k = 0; k < m; ++k) {
        const double at = std::floor(static_cast<double>(n) * std::fmod(static_cast<double>(k) * kGolden, 1.0));
        out.push_back(pixels[std::min(static_cast<std::size_t>(at), n - 1)]);
    }
    return out;
}

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::int64_t midCount(const std::vector<bool>& mask) { return std::count(mask.begin(), mask.end(), true); }

ColorGrade neutralGrade() { return ColorGrade::identity; }

} // namespace

std::vector<ColorPixel> graded(const std::vector<ColorPixel>& pixels, const ColorGrade& grade) {
    if (grade.isIdentity())
        return pixels;
    const ColorGradeMath math(grade);
    std::vector<ColorPixel> out;
    out.reserve(pixels.size());
    for (const ColorPixel& p : pixels)
        out.push_back(math.apply(p));
    return out;
}

std::vector<ColorPixel> pixelsOf(const std::vector<ColorFrame>& frames, std::int64_t step) {
    std::vector<ColorPixel> all;
    for (const ColorFrame& frame : frames) {
        std::vector<ColorPixel> pixels = frame.pixels(step);
        all.insert(all.end(), pixels.begin(), pixels.end());
    }
    return all;
}

Spread Spread::of(const std::vector<ColorStats>& stats) {
    Spread out;
    if (stats.empty())
        return out;
    auto range = [&stats](auto get) {
        double lo = get(stats.front());
        double hi = lo;
        for (const ColorStats& s : stats) {
            lo = std::min(lo, get(s));
            hi = std::max(hi, get(s));
        }
        return hi - lo;
    };
    out.brightness = range([](const ColorStats& s) { return s.p50; });
    out.contrast = range([](const ColorStats& s) { return s.spread(); });
    out.warmth = range([](const ColorStats& s) { return s.warmth; });
    out.greenness = range([](const ColorStats& s) { return s.greenness; });
    out.chroma = range([](const ColorStats& s) { return s.chroma; });
    return out;
}

std::string Spread::text() const {
    return "ความสว่าง " + hundredths(brightness) + " · คอนทราสต์ " + hundredths(contrast) + " · อุณหภูมิสี " +
           hundredths(warmth) + " · โทนสี " + hundredths(greenness) + " · ความสด " + hundredths(chroma);
}

std::map<UUID, ColorGrade> Report::grades() const {
    std::map<UUID, ColorGrade> out;
    for (const ShotResult& shot : shots) {
        if (!shot.noSignal)
            out.insert_or_assign(shot.id, shot.grade);
    }
    return out;
}

std::string Report::summary() const {
    std::string line = "ความสว่างต่างกัน " + hundredths(spreadBefore.brightness) + " → " +
                       hundredths(spreadAfter.brightness) + " · อุณหภูมิสี " + hundredths(spreadBefore.warmth) +
                       " → " + hundredths(spreadAfter.warmth) + " · โทนสี " + hundredths(spreadBefore.greenness) +
                       " → " + hundredths(spreadAfter.greenness);
    std::int64_t blown = 0, crushed = 0, limited = 0, dark = 0;
    for (const ShotResult& shot : shots) {
        blown += shot.blown;
        crushed += shot.crushed && !shot.noSignal;
        limited += !shot.limited.empty();
        dark += shot.noSignal;
    }
    auto add = [&line](std::int64_t count, const char* text) {
        if (count > 0)
            line += " · " + std::to_string(count) + text;
    };
    add(blown, " ช็อตมีส่วนที่ขาวจนหมดรายละเอียด (กู้ไม่ได้)");
    add(crushed, " ช็อตมีส่วนที่ดำสนิท (กู้ไม่ได้)");
    add(limited, " ช็อตต่างจากช็อตอ้างอิงมากเกินกว่าที่ปรับได้");
    add(dark, " ช็อตมืด/ขาวเกินกว่าจะวัด (ไม่ได้ปรับ)");
    return line;
}

std::pair<ColorGrade, std::vector<Slider>> solve(const std::vector<ColorPixel>& pixels, const ColorStats& target,
                                                 const ColorGrade& base, std::int64_t rounds, bool whiteBalance) {
    const std::vector<ColorPixel> sample = goldenSample(pixels, 1500);
    const std::optional<std::vector<bool>> mask = ColorStats::midMask(sample);
    ColorGrade g = base;
    std::set<Slider> limited;
    auto figureAt = [&](const Step& step, double value) {
        ColorGrade trial = g;
        trial.set(step.slider, value);
        return read(ColorStats::measure(graded(sample, trial), mask), step.figure);
    };
    const std::span<const Step> steps = whiteBalance ? std::span<const Step>(kWhiteBalanceSteps)
                                                     : std::span<const Step>(kExposureSteps);
    for (std::int64_t round = 0; round < rounds; ++round) {
        limited.clear();
        for (const Step& step : steps) {
            const double goal = read(target, step.figure);
            const double fLo = figureAt(step, step.lo);
            const double fHi = figureAt(step, step.hi);
            if (std::fabs(fHi - fLo) < 0.0001)
                continue;
            if (fLo >= goal) {
                g.set(step.slider, step.lo);
                if (fLo - 0.004 > goal)
                    limited.insert(step.slider);
            } else if (goal >= fHi) {
                g.set(step.slider, step.hi);
                if (goal > fHi + 0.004)
                    limited.insert(step.slider);
            } else {
                limited.erase(step.slider);
                double a = step.lo;
                double b = step.hi;
                for (int i = 0; i < 13; ++i) {
                    const double mid = (a + b) / 2;
                    if (figureAt(step, mid) < goal)
                        a = mid;
                    else
                        b = mid;
                }
                g.set(step.slider, roundTenth((a + b) / 2));
            }
        }
    }
    return {g, std::vector<Slider>(limited.begin(), limited.end())};
}

std::optional<UUID> autoReference(const std::map<UUID, ColorStats>& stats, const std::vector<UUID>& order) {
    std::vector<const ColorStats*> candidates;
    std::vector<UUID> ids;
    for (const UUID& id : order) {
        if (auto found = stats.find(id); found != stats.end()) {
            candidates.push_back(&found->second);
            ids.push_back(id);
        }
    }
    if (candidates.empty())
        return std::nullopt;
    auto median = [&candidates](auto get) {
        std::vector<double> values;
        for (const ColorStats* s : candidates)
            values.push_back(get(*s));
        return medianOf(std::move(values));
    };
    const double p50 = median([](const ColorStats& s) { return s.p50; });
    const double warmth = median([](const ColorStats& s) { return s.warmth; });
    const double greenness = median([](const ColorStats& s) { return s.greenness; });
    const double spread = median([](const ColorStats& s) { return s.spread(); });
    std::optional<std::size_t> best;
    double bestScore = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const ColorStats& s = *candidates[i];
        const double score = std::fabs(s.p50 - p50) + 2 * std::fabs(s.warmth - warmth) +
                             2 * std::fabs(s.greenness - greenness) + 0.5 * std::fabs(s.spread() - spread) +
                             2 * (s.clippedHigh + s.clippedLow);
        if (!best || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return ids[*best];
}

std::optional<Report> run(const std::vector<Shot>& shots, const std::optional<UUID>& reference,
                          const std::optional<ColorFilter>& mood, double moodStrength, std::int64_t step,
                          const std::set<UUID>& keepWhiteBalance) {
    struct Usable {
        const Shot* shot;
        std::vector<ColorPixel> pixels;
        std::optional<std::vector<bool>> mask;
        ColorStats raw;
        bool signal;
    };
    std::vector<Usable> usable;
    for (const Shot& shot : shots) {
        if (shot.frames.empty())
            continue;
        Usable u{&shot, pixelsOf(shot.frames, step), std::nullopt, {}, false};
        u.mask = ColorStats::midMask(u.pixels);
        u.raw = ColorStats::measure(u.pixels);
        u.signal = !(static_cast<double>(midCount(*u.mask)) < 0.05 * static_cast<double>(u.pixels.size()));
        usable.push_back(std::move(u));
    }
    if (usable.empty())
        return std::nullopt;

    std::optional<UUID> referenceID;
    for (const Usable& u : usable) {
        if (reference && u.shot->id == *reference)
            referenceID = u.shot->id;
    }
    if (!referenceID) {
        std::map<UUID, ColorStats> stats;
        std::vector<UUID> order;
        for (const Usable& u : usable) {
            if (u.signal) {
                stats.insert_or_assign(u.shot->id, u.raw);
                order.push_back(u.shot->id);
            }
        }
        referenceID = autoReference(stats, order);
        if (!referenceID)
            referenceID = usable.front().shot->id;
    }
    const Usable& ref = *std::find_if(usable.begin(), usable.end(),
                                      [&](const Usable& u) { return u.shot->id == *referenceID; });
    ColorGrade r = ref.shot->grade.value_or(neutralGrade());
    if (mood) {
        r.filter = mood;
        r.filterStrength = moodStrength;
    }
    const ColorStats target = ColorStats::measure(graded(ref.pixels, r), ref.mask);

    Report report{*referenceID, {}, {}, {}};
    std::vector<ColorStats> before, after;
    for (const Usable& u : usable) {
        const ColorGrade own = u.shot->grade.value_or(neutralGrade());
        ShotResult result;
        result.id = u.shot->id;
        result.isReference = u.shot->id == *referenceID;
        result.before = ColorStats::measure(graded(u.pixels, own), u.mask);
        if (result.isReference) {
            result.grade = r;
        } else if (!u.signal) {
            result.grade = own;
            result.noSignal = true;
        } else {
            const bool keep = keepWhiteBalance.contains(u.shot->id);
            ColorGrade base;
            base.contrast = keep ? own.contrast : 0;
            base.highlights = own.highlights;
            base.shadows = own.shadows;
            base.vibrance = own.vibrance;
            base.temperature = keep ? own.temperature : 0;
            base.tint = keep ? own.tint : 0;
            base.filter = r.filter;
            base.filterStrength = r.filterStrength;
            std::tie(result.grade, result.limited) = solve(u.pixels, target, base, 2, !keep);
        }
        std::vector<ColorFrame> gradedFrames;
        for (const ColorFrame& frame : u.shot->frames)
            gradedFrames.push_back(frame.graded(result.grade));
        result.after = ColorStats::measure(pixelsOf(gradedFrames, step), u.mask);
        result.blown = u.raw.clippedHigh > 0.04;
        result.crushed = u.raw.clippedLow > 0.06;
        if (!result.noSignal) {
            before.push_back(result.before);
            after.push_back(result.after);
        }
        report.shots.push_back(std::move(result));
    }
    report.spreadBefore = Spread::of(before);
    report.spreadAfter = Spread::of(after);
    return report;
}

} // namespace rediv::ColorMatch
