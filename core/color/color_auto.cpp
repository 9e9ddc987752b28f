#include "color/color_auto.h"

#include <algorithm>
#include <cmath>

#include "base/saturating.h"
#include "color/color_grade_math.h"

namespace rediv::ColorAuto {

namespace {

using Slider = ColorGrade::Slider;

constexpr double kGolden = 0.6180339887498949;

struct Px {
    ColorPixel c;
    float x; // -1 inside a face box
    float y;
};

bool isMid(const ColorPixel& c) {
    const float l = ColorGradeMath::luma(c);
    return l >= ColorStats::midLow && l <= ColorStats::midHigh;
}

float saturationOf(const ColorPixel& v) {
    const float mx = std::max({v[0], v[1], v[2]});
    const float mn = std::min({v[0], v[1], v[2]});
    return mx > 0.0001f ? (mx - mn) / mx : 0.0f;
}

double roundTenth(double value) { return std::round(value * 10) / 10; }

bool unchanged(const ColorGrade& grade) {
    return grade.manualIsIdentity() && (!grade.filter || grade.filterStrength < 0.005);
}

Cast cast(const std::vector<ColorPixel>& pixels, const ColorGrade& grade, bool weighted) {
    const bool plain = unchanged(grade);
    const ColorGradeMath math(grade);
    double sx = 0, sy = 0, weights = 0;
    for (const ColorPixel& c : pixels) {
        const ColorPixel g = plain ? c : math.apply(c);
        const double w = weighted ? static_cast<double>(ColorGradeMath::luma(c)) : 1.0;
        sx += w * static_cast<double>(g[0] - g[2]);
        sy += w * static_cast<double>(g[1] - (g[0] + g[2]) / 2);
        weights += w;
    }
    if (pixels.empty() || !(weights > 0))
        return {};
    return {sx / weights, sy / weights};
}

ColorGrade with(ColorGrade grade, Slider slider, double value) {
    grade.set(slider, value);
    return grade;
}

bool inFace(const std::vector<FaceBox>& boxes, float x, float y) {
    for (const FaceBox& b : boxes) {
        const double dx = 0.15 * b.width;
        const double dy = 0.15 * b.height;
        if (b.x - dx <= x && x < b.x + b.width + dx && b.y - dy <= y && y < b.y + b.height + dy)
            return true;
    }
    return false;
}

std::vector<Px> sampleFrames(const std::vector<ColorFrame>& frames, const std::optional<FaceBoxes>& faces,
                             std::int64_t step) {
    std::vector<Px> out;
    static const std::vector<FaceBox> kNone;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const ColorFrame& frame = frames[f];
        const std::vector<FaceBox>& boxes = faces && f < faces->size() ? (*faces)[f] : kNone;
        if (frame.width <= 0 || frame.height <= 0)
            continue;
        for (std::int64_t y = 0; y < frame.height; y += step) {
            for (std::int64_t x = 0; x < frame.width; x += step) {
                const auto at = static_cast<std::size_t>((y * frame.width + x) * 4);
                // A short buffer is never read past its end.
                if (at + 3 > frame.rgba.size())
                    continue;
                const ColorPixel c{frame.rgba[at] / 255.0f, frame.rgba[at + 1] / 255.0f, frame.rgba[at + 2] / 255.0f};
                const float px = static_cast<float>((static_cast<double>(x) + 0.5) / static_cast<double>(frame.width));
                const float py =
                    static_cast<float>(1 - (static_cast<double>(y) + 0.5) / static_cast<double>(frame.height));
                out.push_back({c, inFace(boxes, px, py) ? -1.0f : px, py});
            }
        }
    }
    return out;
}

// The near-grey colours and, among them, the cluster around the chromaticity
// of the brightest ones.
std::pair<std::vector<ColorPixel>, std::vector<ColorPixel>> greyAreas(const std::vector<Px>& sample,
                                                                      const ColorPixel& gains) {
    auto score = [&gains](const ColorPixel& c) {
        const ColorPixel balanced{std::min(c[0] * gains[0], 1.0f), std::min(c[1] * gains[1], 1.0f),
                                  std::min(c[2] * gains[2], 1.0f)};
        return std::min(saturationOf(c), saturationOf(balanced));
    };
    std::vector<std::pair<ColorPixel, float>> candidates;
    for (const Px& p : sample) {
        const float l = ColorGradeMath::luma(p.c);
        if (p.x >= 0 && std::max({p.c[0], p.c[1], p.c[2]}) < 0.97f && l >= 0.22f && l <= 0.95f)
            candidates.emplace_back(p.c, score(p.c));
    }
    if (candidates.empty() || candidates.size() < sample.size() / 100)
        return {};
    std::vector<float> scores;
    for (const auto& [c, s] : candidates)
        scores.push_back(s);
    std::sort(scores.begin(), scores.end());
    const float s = scores[std::min(scores.size() - 1, static_cast<std::size_t>(scores.size() * 0.015))];
    if (s > 0.3f)
        return {};
    const float limit = std::min(s + 0.05f, 0.3f);
    std::vector<ColorPixel> near;
    for (const auto& [c, sc] : candidates) {
        if (sc <= limit)
            near.push_back(c);
    }
    std::vector<ColorPixel> bright = near;
    std::stable_sort(bright.begin(), bright.end(), [](const ColorPixel& a, const ColorPixel& b) {
        return ColorGradeMath::luma(a) > ColorGradeMath::luma(b);
    });
    bright.resize(bright.size() < 200 ? std::min<std::size_t>(20, bright.size()) : bright.size() / 10);
    auto chromaticity = [](const ColorPixel& c) {
        const float sum = std::max(c[0] + c[1] + c[2], 0.0001f);
        return std::pair<float, float>{c[0] / sum, c[2] / sum};
    };
    std::vector<float> rs, bs;
    for (const ColorPixel& c : bright) {
        rs.push_back(chromaticity(c).first);
        bs.push_back(chromaticity(c).second);
    }
    std::sort(rs.begin(), rs.end());
    std::sort(bs.begin(), bs.end());
    const float refR = rs[rs.size() / 2];
    const float refB = bs[bs.size() / 2];
    std::vector<ColorPixel> cluster;
    for (const ColorPixel& c : near) {
        const auto [r, b] = chromaticity(c);
        if (std::hypot(static_cast<double>(r - refR), static_cast<double>(b - refB)) <= 0.03)
            cluster.push_back(c);
    }
    return {near, cluster};
}

Result noSignalResult(const std::vector<ColorPixel>& colours, const std::optional<ColorGrade>& keep,
                      std::int64_t maxFaces) {
    const ColorStats measured = ColorStats::measure(thin(colours, 2500));
    Result r;
    r.grade = keep.value_or(ColorGrade::identity).clamped();
    r.method = WBMethod::greyWorld();
    r.faces = maxFaces;
    r.medianBefore = r.medianAfter = measured.p50;
    r.p98After = measured.p98;
    r.p2After = measured.p2;
    r.noSignal = true;
    return r;
}

// Brightness to middle grey, then highlights, shadows and flat contrast.
void tone(ColorGrade& g, const std::vector<ColorPixel>& a, const ColorStats& before, std::vector<std::string>& notes) {
    auto measure = [&a](const ColorGrade& grade) { return ColorStats::measure(ColorMatch::graded(a, grade)); };
    g.exposure = bisect(-100, 100, middleGrey, [&](double e) { return measure(with(g, Slider::exposure, e)).p50; });
    if (measure(g).p98 > 0.95 && before.clippedHigh < 0.02) {
        const double h =
            bisect(0, 50, -0.95, [&](double v) { return -measure(with(g, Slider::highlights, -v)).p98; });
        g.highlights = -h;
        if (measure(g).p98 > 0.955) {
            const double e = g.exposure;
            const double d =
                bisect(0, e + 100, -0.95, [&](double v) { return -measure(with(g, Slider::exposure, e - v)).p98; });
            g.exposure = e - d;
            notes.emplace_back("ลดความสว่างลงเพื่อไม่ให้ส่วนสว่างขาวจนหมดรายละเอียด");
        }
    }
    if (measure(g).p2 < 0.02 && before.clippedLow < 0.05)
        g.shadows = bisect(0, 40, 0.025, [&](double s) { return measure(with(g, Slider::shadows, s)).p2; });
    const ColorStats now = measure(g);
    if (now.p2 > 0.03 && now.p98 < 0.93 && now.p98 - now.p2 < 0.55) {
        g.contrast = bisect(0, 25, 0.62, [&](double c) {
            const ColorStats m = measure(with(g, Slider::contrast, c));
            return m.p98 > 0.95 || m.p2 < 0.02 ? 9.0 : m.p98 - m.p2;
        });
    }
    if (before.clippedHigh >= 0.02)
        notes.emplace_back("มีส่วนที่ขาวจนหมดรายละเอียดอยู่แล้ว (กู้ไม่ได้)");
    if (before.clippedLow >= 0.05)
        notes.emplace_back("มีส่วนที่ดำสนิทอยู่แล้ว (กู้ไม่ได้)");
}

} // namespace

std::vector<ColorPixel> thin(const std::vector<ColorPixel>& colours, std::size_t n) {
    if (colours.size() <= n)
        return colours;
    std::vector<ColorPixel> out;
    out.reserve(n);
    const double count = static_cast<double>(colours.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto at = static_cast<std::size_t>(std::fmod(static_cast<double>(i) * kGolden, 1.0) * count);
        out.push_back(colours[std::min(at, colours.size() - 1)]);
    }
    return out;
}

double bisect(double lo, double hi, double goal, const std::function<double(double)>& f) {
    if (f(lo) >= goal)
        return lo;
    if (f(hi) <= goal)
        return hi;
    for (int i = 0; i < 14; ++i) {
        const double mid = (lo + hi) / 2;
        if (f(mid) < goal)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2;
}

std::string Result::pct(double share) {
    if (share < 0.01)
        return "<1%";
    return std::to_string(saturatingRound<std::int64_t>(share * 100)) + "%";
}

std::string Result::summary() const {
    if (noSignal)
        return medianBefore < 0.5 ? "ช็อตมืดเกินกว่าจะวัดสี — ไม่ได้ปรับ" : "ช็อตขาวเกินกว่าจะวัดสี — ไม่ได้ปรับ";
    std::vector<std::string> parts;
    if (method.kind == WBMethod::Kind::greyWorld)
        parts.emplace_back("ไม่พบพื้นที่สีเทา/ขาวที่เชื่อได้ — WB จากค่าเฉลี่ยโทนกลาง (แก้ครึ่งทาง)");
    else if (wbScale < 0.05)
        parts.push_back("พบพื้นที่ที่ดูเป็นสีเทา/ขาว " + pct(method.fraction) +
                        " แต่ไม่ใช่สีกลางจริง — ไม่แก้ WB (แก้แล้วภาพจะเพี้ยนไปอีกทาง)");
    else if (wbScale < 0.995)
        parts.push_back("WB จากพื้นที่สีเทา/ขาว " + pct(method.fraction) + " ของภาพ (แก้ " +
                        std::to_string(saturatingRound<std::int64_t>(wbScale * 100)) +
                        "% — ไม่ให้ภาพเพี้ยนไปอีกทาง)");
    else
        parts.push_back("WB จากพื้นที่สีเทา/ขาว " + pct(method.fraction) + " ของภาพ");
    parts.push_back("ความสว่างเทียบเทากลาง " + ColorGrade::signedText(grade.exposure));
    if (skinWarm)
        parts.emplace_back(faces >= 1 ? "มีหน้าคน — เก็บผิวอุ่นไว้" : "เก็บผิวอุ่นไว้");
    parts.insert(parts.end(), notes.begin(), notes.end());
    std::string line;
    for (const std::string& part : parts)
        line += (line.empty() ? "" : " · ") + part;
    return line;
}

std::optional<Result> analyze(const std::vector<ColorFrame>& frames, const std::optional<FaceBoxes>& faces,
                              const std::optional<ColorGrade>& keep, const std::optional<ColorFilter>& mood,
                              const std::optional<bool>& skinWarm, std::int64_t step) {
    if (frames.empty())
        return std::nullopt;
    std::int64_t maxFaces = 0;
    if (faces) {
        for (const auto& boxes : *faces)
            maxFaces = std::max(maxFaces, static_cast<std::int64_t>(boxes.size()));
    }
    const bool skin = skinWarm.value_or(maxFaces >= 1);
    const std::vector<Px> sample = sampleFrames(frames, faces, step >= 2 ? step : 1);
    if (sample.empty())
        return std::nullopt;
    std::vector<ColorPixel> colours, mids;
    for (const Px& p : sample) {
        colours.push_back(p.c);
        if (isMid(p.c))
            mids.push_back(p.c);
    }
    if (static_cast<double>(mids.size()) / static_cast<double>(colours.size()) < 0.05)
        return noSignalResult(colours, keep, maxFaces);

    ColorPixel m{1, 1, 1};
    if (!mids.empty()) {
        ColorPixel sum{0, 0, 0};
        for (const ColorPixel& c : mids)
            for (int i = 0; i < 3; ++i)
                sum[i] += c[i];
        for (int i = 0; i < 3; ++i)
            m[i] = sum[i] / static_cast<float>(mids.size());
    }
    const float lm = ColorGradeMath::luma(m);
    const ColorPixel gains{lm / std::max(m[0], 0.001f), lm / std::max(m[1], 0.001f), lm / std::max(m[2], 0.001f)};
    const auto [near, cluster] = greyAreas(sample, gains);
    const double total = static_cast<double>(sample.size());
    const double f = static_cast<double>(near.size()) / total;
    const WBMethod method = f >= 0.03 && static_cast<double>(cluster.size()) / total >= 0.01
                                ? WBMethod::neutral(f)
                                : WBMethod::greyWorld();

    ColorGrade g;
    if (keep) {
        g = *keep;
        for (Slider s : {Slider::exposure, Slider::contrast, Slider::highlights, Slider::shadows,
                         Slider::temperature, Slider::tint})
            g.set(s, 0);
    }
    if (mood) {
        g.filter = mood;
        g.filterStrength = 0.8;
        g.unknownFilter.reset();
    }
    const std::optional<ColorFilter> lookFilter = g.filter;
    const double lookStrength = g.filterStrength;
    const std::optional<std::string> lookWord = g.unknownFilter;
    g.filter.reset();
    g.unknownFilter.reset();

    const bool neutral = method.kind == WBMethod::Kind::neutral;
    const std::vector<ColorPixel> p = thin(neutral ? cluster : mids, 1500);
    const double temperatureLimit = neutral ? 90 : 30;
    const double tintLimit = neutral ? 60 : 20;
    const bool weighted = neutral;
    const Cast castBefore = cast(p, ColorGrade::identity, weighted);
    const Cast target = neutral ? Cast{skin ? 0.012 : 0.0, 0} : Cast{0.5 * castBefore.x, 0.5 * castBefore.y};
    if (!p.empty()) {
        auto temperature = [&] {
            g.temperature = bisect(-temperatureLimit, temperatureLimit, target.x, [&](double t) {
                return cast(p, with(g, Slider::temperature, t), weighted).x;
            });
        };
        auto tint = [&] {
            g.tint = bisect(-tintLimit, tintLimit, -target.y,
                            [&](double n) { return -cast(p, with(g, Slider::tint, n), weighted).y; });
        };
        temperature();
        tint();
        temperature();
        tint();
        temperature();
    }
    double wbScale = 1;
    if (neutral) {
        const std::vector<ColorPixel> mt = thin(mids, 1500);
        const Cast c0 = cast(mt, ColorGrade::identity, false);
        const Cast c1 = cast(mt, g, false);
        if (c0.x * c1.x < 0 && std::fabs(c1.x) > std::max(std::fabs(c0.x), 0.03)) {
            const double t = g.temperature;
            const double n = g.tint;
            const double sign = c1.x > 0 ? 1 : -1;
            const double s = bisect(0, 1, std::max(std::fabs(c0.x), 0.03), [&](double k) {
                return sign * cast(mt, with(with(g, Slider::temperature, k * t), Slider::tint, k * n), false).x;
            });
            wbScale = s < 0.05 ? 0 : s;
        }
        g.temperature *= wbScale;
        g.tint *= wbScale;
    }

    const std::vector<ColorPixel> a = thin(colours, 2500);
    const ColorStats before = ColorStats::measure(a);
    std::vector<std::string> notes;
    tone(g, a, before, notes);

    for (Slider s : EnumCases<Slider>::all)
        g.set(s, roundTenth(g.get(s)));
    g.filter = lookFilter;
    g.filterStrength = lookStrength;
    g.unknownFilter = lookWord;
    const ColorStats after = ColorStats::measure(ColorMatch::graded(a, g));

    Result r;
    r.grade = g.clamped();
    r.method = method;
    r.faces = maxFaces;
    r.skinWarm = skin;
    r.wbScale = wbScale;
    r.medianBefore = before.p50;
    r.medianAfter = after.p50;
    r.castBefore = castBefore;
    r.castAfter = cast(p, g, weighted);
    r.p98After = after.p98;
    r.p2After = after.p2;
    r.notes = std::move(notes);
    return r;
}

std::vector<FaceBox> detectFaces(const ColorFrame&) { return {}; }

} // namespace rediv::ColorAuto
