#include "color/color_grade_math.h"

#include <algorithm>
#include <cmath>

namespace rediv {

namespace {

bool active(float value) { return std::fabs(value) > 0.0005f; }

float clamp01(float value) { return std::isnan(value) ? 0.0f : std::min(std::max(value, 0.0f), 1.0f); }

float decode709(float v) { return v < 0.081f ? v / 4.5f : std::pow((v + 0.099f) / 1.099f, 2.2222223f); }

float encode709(float v) { return v < 0.018f ? 4.5f * v : 1.099f * std::pow(v, 0.45f) - 0.099f; }

float squaredSine(float x) {
    const float s = std::sin(x);
    return s * s;
}

ColorPixel whiteBalanceAndExposure(const ColorGradeMath::Stage& s, ColorPixel c) {
    const float gains[3] = {std::exp2(0.5f * s.temperature), std::exp2(-0.5f * s.tint),
                            std::exp2(-0.5f * s.temperature)};
    const float n = std::max(0.0001f, 0.2126f * gains[0] + 0.7152f * gains[1] + 0.0722f * gains[2]);
    const float e = std::exp2(2 * s.exposure);
    for (int i = 0; i < 3; ++i)
        c[i] = decode709(c[i]) * (gains[i] / n) * e;
    if (e > 1) {
        const float amount = std::min(e - 1, 1.0f);
        for (float& channel : c)
            channel = ColorGradeMath::shoulder(channel, e, amount);
    }
    c = ColorGradeMath::clampColour(c);
    for (float& channel : c)
        channel = encode709(channel);
    return c;
}

ColorPixel contrast(float amount, ColorPixel c) {
    if (amount > 0) {
        const float p = 1 + 1.2f * amount;
        for (float& v : c) {
            if (!(v >= 0))
                v = 0;
            else if (!(v < 1))
                v = 1;
            else if (v < 0.43f)
                v = 0.43f * std::pow(v / 0.43f, p);
            else
                v = 1 - 0.57f * std::pow((1 - v) / 0.57f, p);
        }
        return c;
    }
    const float p = 1 + 0.55f * amount;
    for (float& v : c)
        v = (v - 0.43f) * p + 0.43f;
    return c;
}

ColorPixel highlightsAndShadows(const ColorGradeMath::Stage& s, ColorPixel c) {
    const float l = ColorGradeMath::luma(ColorGradeMath::clampColour(c));
    const float ws = l > 0 && l < 0.7f ? squaredSine(3.1415925f * l / 0.7f) : 0.0f;
    float wh = 0;
    if (l >= 0.85f)
        wh = 1;
    else if (l > 0.3f)
        wh = squaredSine((l - 0.3f) * 1.5707963f / 0.55f);
    const float d = s.highlights * 0.22f * wh + s.shadows * 0.2f * ws;
    for (float& v : c)
        v += d;
    return c;
}

ColorPixel saturationAndVibrance(const ColorGradeMath::Stage& s, const ColorPixel& c) {
    const ColorPixel v = ColorGradeMath::clampColour(c);
    const float mx = std::max({v[0], v[1], v[2]});
    const float mn = std::min({v[0], v[1], v[2]});
    const float chroma = mx > 0.0001f ? (mx - mn) / mx : 0.0f;
    const float l = ColorGradeMath::luma(v);
    const float k = s.vibrance >= 0 ? (1 - chroma) * s.vibrance * 1.2f : (1 - 0.5f * chroma) * s.vibrance;
    float f = (1 + s.saturation) * (1 + k);
    if (f < 0)
        f = 0;
    ColorPixel out;
    for (int i = 0; i < 3; ++i)
        out[i] = l + (v[i] - l) * f;
    return out;
}

bool hasTint(const ColorPixel& tint) { return tint[0] * tint[0] + tint[1] * tint[1] + tint[2] * tint[2] > 0; }

using Stage = ColorGradeMath::Stage;
using Look = ColorGradeMath::Look;

} // namespace

ColorGradeMath::ColorGradeMath(const ColorGrade& grade) {
    const ColorGrade g = grade.clamped();
    auto unit = [](double slider) { return static_cast<float>(slider / 100); };
    manual = Stage{unit(g.temperature), unit(g.tint),       unit(g.exposure),   unit(g.contrast),
                   unit(g.highlights),  unit(g.shadows),    unit(g.saturation), unit(g.vibrance)};
    if (g.filter)
        look = lookFor(*g.filter);
    strength = static_cast<float>(g.filterStrength);
}

ColorPixel ColorGradeMath::clampColour(const ColorPixel& colour) {
    return {clamp01(colour[0]), clamp01(colour[1]), clamp01(colour[2])};
}

ColorPixel ColorGradeMath::apply(const ColorPixel& rgb) const {
    ColorPixel m = run(manual, clampColour(rgb));
    if (look && strength > 0.0005f) {
        const ColorPixel l = run(*look, m);
        for (int i = 0; i < 3; ++i)
            m[i] = m[i] + (l[i] - m[i]) * strength;
    }
    return clampColour(m);
}

ColorPixel ColorGradeMath::run(const Stage& s, ColorPixel c) {
    if (active(s.temperature) || active(s.tint) || active(s.exposure))
        c = whiteBalanceAndExposure(s, c);
    if (active(s.contrast))
        c = contrast(s.contrast, c);
    if (active(s.highlights) || active(s.shadows))
        c = highlightsAndShadows(s, c);
    if (active(s.saturation) || active(s.vibrance))
        c = saturationAndVibrance(s, c);
    return clampColour(c);
}

ColorPixel ColorGradeMath::run(const Look& look, ColorPixel colour) {
    ColorPixel a = run(look.stage, colour);
    if (look.mono) {
        const float redGreen = 0.3f * a[0] + 0.59f * a[1];
        const float y = redGreen + 0.11f * a[2];
        a = {y, y, y};
    }
    if (look.hueSplit > 0) {
        const float h = look.hueSplit;
        const float d = a[0] - a[2];
        a[0] += 0.55f * h * d;
        if (d >= 0) {
            a[1] += 0.12f * h * d;
            a[2] -= 0.6f * h * d;
        } else {
            a[1] -= 0.12f * h * d;
            a[2] -= 0.45f * h * d;
        }
    }
    if (hasTint(look.shadowTint) || hasTint(look.highlightTint)) {
        const float l = luma(a);
        const float dark = (1 - l) * (1 - l);
        const float bright = l * l;
        for (int i = 0; i < 3; ++i)
            a[i] += look.shadowTint[i] * dark + look.highlightTint[i] * bright;
    }
    if (look.fade > 0) {
        const ColorPixel v = clampColour(a);
        for (int i = 0; i < 3; ++i)
            a[i] += look.fade * (1 - v[i]) * (1 - v[i]) * (1 - v[i]);
    }
    return clampColour(a);
}

float ColorGradeMath::shoulder(float x, float peak, float amount) {
    const float k = 0.6f;
    const float w = 1 - k;
    const float base = std::min(1.0f, x);
    if (!(x > k && peak > 1))
        return base;
    const float y = k + w * (1 - std::exp((x - k) / -w)) / (1 - std::exp((peak - k) / -w));
    return base + amount * (std::min(1.0f, y) - base);
}

ColorGradeMath::Look ColorGradeMath::lookFor(ColorFilter filter) {
    // Stage fields: temperature, tint, exposure, contrast, highlights, shadows, saturation, vibrance.
    switch (filter) {
    case ColorFilter::warm:
        return Look{Stage{0.42f, -0.04f, 0, 0.08f, 0, 0, 0.08f, 0}, 0, {0, 0, 0}, {0.01925f, 0.0042f, -0.021f}};
    case ColorFilter::cool:
        return Look{Stage{-0.42f, 0.03f, 0, 0.06f, 0, 0, -0.04f, 0}, 0, {-0.014f, -0.002f, 0.022f}, {0, 0, 0}};
    case ColorFilter::film:
        return Look{Stage{0.1f, 0, 0, 0.28f, -0.15f, 0, -0.14f, 0}, 0.07f, {-0.0275f, 0.006f, 0.0225f},
                    {0.022f, 0.0048f, -0.024f}};
    case ColorFilter::vivid:
        return Look{Stage{0, 0, 0.04f, 0.16f, 0, 0, 0.14f, 0.45f}};
    case ColorFilter::mono:
        return Look{Stage{0, 0, 0, 0.22f, -0.08f, 0.06f, 0, 0}, 0, {0, 0, 0}, {0, 0, 0}, true};
    case ColorFilter::food:
        return Look{Stage{0.24f, -0.03f, 0.04f, 0.12f, -0.12f, 0.14f, 0.1f, 0.35f}, 0, {0, 0, 0},
                    {0.009f, 0.006f, -0.012f}};
    case ColorFilter::cinema:
        return Look{Stage{0.04f, 0, 0, 0.22f, -0.1f, 0, -0.1f, 0}, 0.03f, {-0.044f, 0.0096f, 0.036f},
                    {0.0275f, 0.006f, -0.03f}, false, 0.22f};
    case ColorFilter::moody:
        return Look{Stage{-0.06f, 0, -0.1f, 0.16f, -0.25f, 0, -0.32f, 0}, 0.04f, {-0.033f, 0.0072f, 0.027f}};
    case ColorFilter::vintage:
        return Look{Stage{0.26f, 0, 0, -0.12f, -0.1f, 0, -0.22f, 0}, 0.11f, {0, 0, 0}, {0.0225f, 0.015f, -0.03f}};
    case ColorFilter::airy:
        return Look{Stage{-0.05f, 0, 0.12f, -0.1f, -0.12f, 0.28f, -0.06f, 0.1f}};
    case ColorFilter::soft:
        return Look{Stage{0, 0.05f, 0, -0.22f, -0.15f, 0.1f, -0.1f, 0}, 0.05f, {0, 0, 0}, {0.01f, -0.00625f, 0.005f}};
    }
    return Look{};
}

} // namespace rediv
