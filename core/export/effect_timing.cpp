#include "export/ffmpeg_effects.h"

#include <algorithm>
#include <cmath>

#include "timeline/timeline_document.h"

namespace rediv::FFmpegEffects {

using K = VideoEffectKind;

const Curve Curve::linear{0, 0, 1, 1};
const Curve Curve::easeIn{0.42, 0, 1, 1};
const Curve Curve::easeOut{0, 0, 0.58, 1};
const Curve Curve::easeInOut{0.42, 0, 0.58, 1};
const Curve Curve::cubicEaseOut{0.33, 1, 0.68, 1};
const Curve Curve::cubicEaseIn{0.32, 0, 0.67, 0};

bool isDrawn(VideoEffectKind kind) {
    switch (kind) {
    case K::shake:
    case K::zoomPulse:
    case K::slowPush:
    case K::slowPull:
    case K::zoomLens:
    case K::strobe:
    case K::flashWhite:
    case K::dipWhite:
    case K::dipBlack:
    case K::vignette:
    case K::letterbox:
    case K::mono:
    case K::softBlur:
    case K::blurIn:
    case K::glow:
    case K::mirror:
    case K::rgbSplit:
    case K::blurWobble: return true;
    default: return false;
    }
}

std::vector<std::string> skipped(const TimelineDocument& document) {
    std::vector<std::string> labels;
    for (const VideoEffect& effect : document.shownLaneEffects()) {
        if (isDrawn(effect.kind))
            continue;
        std::string text(VideoEffectKinds::label(effect.kind));
        if (std::find(labels.begin(), labels.end(), text) == labels.end())
            labels.push_back(std::move(text));
    }
    return labels;
}

double Curve::operator()(double t) const {
    if (!(t > 0))
        return 0;
    if (t >= 1)
        return 1;
    if (x1 == 0 && y1 == 0 && x2 == 1 && y2 == 1)
        return t;
    const double cx = 3 * x1, bx = 3 * (x2 - x1) - cx, ax = 1 - cx - bx;
    const double cy = 3 * y1, by = 3 * (y2 - y1) - cy, ay = 1 - cy - by;
    auto X = [&](double s) { return ((ax * s + bx) * s + cx) * s; };
    auto dX = [&](double s) { return (3 * ax * s + 2 * bx) * s + cx; };
    auto Y = [&](double s) { return ((ay * s + by) * s + cy) * s; };

    double s = t;
    for (int corrections = 0;; ++corrections) {
        const double error = X(s) - t;
        if (std::fabs(error) < 1e-9)
            return Y(s);
        const double slope = dX(s);
        if (corrections == 7 || std::fabs(slope) < 1e-6)
            break;
        s -= error / slope;
    }
    double lo = 0, hi = 1;
    s = t;
    for (int i = 0; i < 64; ++i) {
        const double x = X(s);
        if (std::fabs(x - t) < 1e-9)
            break;
        (x < t ? lo : hi) = s;
        s = (lo + hi) / 2;
    }
    return Y(s);
}

double keyed(const std::vector<Key>& keys, double at) {
    if (keys.empty())
        return 0;
    if (at <= keys.front().time)
        return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (!(keys[i].time > at))
            continue;
        const Key& a = keys[i - 1];
        const double u = (at - a.time) / std::max(keys[i].time - a.time, 1e-9);
        return a.value + keys[i].curve(u) * (keys[i].value - a.value);
    }
    return keys.back().value;
}

double rate(const VideoEffect& effect) {
    if (!effect.speed)
        return 1;
    const double speed = *effect.speed;
    if (std::isnan(speed))
        return 0.25;
    return std::clamp(speed, 0.25, 4.0);
}

double strength(const VideoEffect& effect) {
    // Far past full strength every look is saturated; the bound keeps every
    // number derived from it finite.
    constexpr double kBound = 1e6;
    return std::isfinite(effect.intensity) ? std::clamp(effect.intensity, -kBound, kBound) : 0.0;
}

double plateOpacity(const VideoEffect& effect, double s, double e, double at) {
    const double i = strength(effect);
    const double D = e - s;
    std::vector<Key> keys;
    switch (effect.kind) {
    case K::flashWhite: {
        const double g = std::min(0.35 + 0.65 * i, 1.0);
        const double h = std::min(0.2 * D, 1.0 / 30);
        keys = {{s, 0}, {s + h, g}, {s + 2 * h, g}, {e, 0, Curve::easeOut}};
        break;
    }
    case K::dipWhite:
    case K::dipBlack: {
        const double g = std::min(0.3 + 0.7 * i, 1.0);
        keys = {{s, 0}, {s + 0.45 * D, g, Curve::easeIn}, {s + 0.55 * D, g}, {e, 0, Curve::easeOut}};
        break;
    }
    case K::vignette: {
        const double g = std::min(0.3 + 0.7 * i, 1.0);
        const double h = std::min(D / 3, 0.25);
        keys = {{s, 0}, {s + h, g, Curve::easeInOut}, {e - h, g}, {e, 0, Curve::easeInOut}};
        break;
    }
    case K::strobe: {
        if (!(s <= at && at < e))
            return 0;
        const double n = std::floor((at - s) * 12 * rate(effect) + 0.000001);
        return std::fmod(n, 2.0) == 0 && i > 0 ? 0.92 * std::min(i, 1.0) : 0;
    }
    default: return 0;
    }
    // The plate's opacity option takes no more than full cover and nothing below clear.
    const double value = keyed(keys, at);
    return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
}

std::optional<Span> frameSpan(const VideoEffect& effect, double fps, double limit) {
    if (!(effect.duration > 0.01))
        return std::nullopt;
    Span span;
    span.lo = std::max(effect.start, 0.0);
    span.hi = std::min(effect.start + effect.duration, limit);
    if (!(span.hi - span.lo > 0.001))
        return std::nullopt;
    span.firstUnheld = static_cast<std::int64_t>(std::ceil(span.lo * fps - 0.000001));
    span.first = std::max<std::int64_t>(0, span.firstUnheld);
    span.last = static_cast<std::int64_t>(std::ceil(span.hi * fps - 0.000001)) - 1;
    if (span.last < span.first)
        return std::nullopt;
    span.tA = (static_cast<double>(span.first) - 0.5) / fps;
    span.tB = (static_cast<double>(span.last) + 0.5) / fps;
    return span;
}

} // namespace rediv::FFmpegEffects
