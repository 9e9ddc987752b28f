#include "export/ffmpeg_transitions.h"

#include <algorithm>
#include <cmath>

namespace rediv::FFmpegTransitions {

namespace {

constexpr double kPi = 3.14159265358979323846;

double cubicInOut(double x) { return x < 0.5 ? 4 * x * x * x : 1 - std::pow(2 - 2 * x, 3) / 2; }

// The params' easing of x clamped to 0…1, or the fallback when they name none.
template <typename Fallback> double eased(const Ctx& ctx, double x, Fallback fallback) {
    const double c = std::clamp(x, 0.0, 1.0);
    if (TransitionTiming::isEased(ctx.kind, ctx.params))
        return curve(easing(ctx.kind, ctx.params), c);
    return fallback(c);
}

using Terms = std::vector<std::vector<std::string>>;

Terms samePlanes(std::vector<std::string> terms) { return {terms, terms, terms}; }

} // namespace

std::vector<std::string> zoom(const Ctx& ctx) {
    const double z = 0.25 * intensity(ctx.params);
    const double cx = ctx.W / 2.0;
    const double cy = ctx.H / 2.0;
    std::vector<std::string> a;
    std::vector<std::string> b;
    for (const Frame& f : ctx.frames) {
        const double E = eased(ctx, f.raw, cubicInOut);
        const double s = 1 + z * (1 - E);
        const double w = std::clamp(eased(ctx, f.raw, [](double x) { return x; }), 0.0, 1.0);
        const std::string map = geqMap(Affine::scale(s, cx, cy).inverse());
        a.push_back(map + ";p(X,Y)*(1-" + n(w) + "*" + kInside + ")");
        b.push_back(map + ";" + n(w) + "*" + kInside + "*" + kSample);
    }
    return twoSided(ctx, kPixelPrefix, samePlanes(a), samePlanes(b));
}

std::vector<std::string> zoomPunch(const Ctx& ctx) {
    const double I = intensity(ctx.params);
    const double cx = ctx.W / 2.0;
    const double cy = ctx.H / 2.0;
    Terms a(3);
    std::vector<std::string> b;
    auto cubeOut = [](double x) { return 1 - std::pow(1 - x, 3); };
    for (const Frame& f : ctx.frames) {
        const double r = f.raw;
        const double u = std::min(2 * r, 1.0);
        const double e1 = eased(ctx, u, cubeOut);
        const double e2 = std::clamp(eased(ctx, r, [](double x) { return x; }), 0.0, 1.0);
        const double e3 = eased(ctx, r, cubeOut);
        const double sb = 1 - (1 - e1) * I * 0.15;
        const double ob = e2;
        const double sa = 1 + e3 * I * 0.35;
        const double oa = 1 - ob;
        const std::string mapB = geqMap(Affine::scale(sb, cx, cy).inverse());
        const std::string mapA = geqMap(Affine::scale(sa, cx, cy).inverse());
        for (int plane = 0; plane < 3; ++plane) {
            const double K = plane == 0 ? 16 : 128;
            a[static_cast<std::size_t>(plane)].push_back(mapB + ";st(4,1-" + n(ob) + "*" + kInside + ");" + mapA +
                                                         ";ld(4)*(" + n(oa) + "*" + kSample + "+" + n((1 - oa) * K) + ")");
        }
        b.push_back(mapB + ";" + n(ob) + "*" + kInside + "*" + kSample);
    }
    return twoSided(ctx, kPixelPrefix, a, samePlanes(b));
}

std::vector<std::string> spin(const Ctx& ctx) {
    const double I = std::max(intensity(ctx.params), 0.15);
    const double D = direction(ctx.kind, ctx.params) == TransitionDirection::counterClockwise ? 90 : -90;
    const double cx = ctx.W / 2.0;
    const double cy = ctx.H / 2.0;
    std::vector<std::string> a;
    std::vector<std::string> b;
    for (const Frame& f : ctx.frames) {
        const double e = eased(ctx, f.raw, [](double x) { return 1 - std::pow(1 - x, 3); });
        const double theta = I * D * (1 - e) * kPi / 180;
        const double k = 1 - (1 - e) * I * 0.4;
        Affine m;
        m.a = k * std::cos(theta);
        m.b = k * std::sin(theta);
        m.c = -k * std::sin(theta);
        m.d = k * std::cos(theta);
        m.tx = cx - cx * m.a - cy * m.c;
        m.ty = cy - cx * m.b - cy * m.d;
        const std::string map = geqMap(m.inverse());
        a.push_back(map + ";p(X,Y)*(1-" + kInside + ")");
        b.push_back(map + ";" + kInside + "*" + kSample);
    }
    return twoSided(ctx, kPixelPrefix, samePlanes(a), samePlanes(b));
}

} // namespace rediv::FFmpegTransitions
