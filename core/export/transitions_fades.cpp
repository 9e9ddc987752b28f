#include "export/ffmpeg_transitions.h"

#include <algorithm>
#include <cmath>

namespace rediv::FFmpegTransitions {

namespace {

// A cubic Bézier easing from (0,0) to (1,1) with control points (x1, 0) and
// (x2, 1), found by 60 halvings.
double bezier(double x1, double x2, double target) {
    double lo = 0;
    double hi = 1;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        const double x = 3 * (1 - mid) * (1 - mid) * mid * x1 + 3 * (1 - mid) * mid * mid * x2 + mid * mid * mid;
        if (x < target)
            lo = mid;
        else
            hi = mid;
    }
    const double u = (lo + hi) / 2;
    return 3 * (1 - u) * u * u + u * u * u;
}

} // namespace

double whitePlate(double r) {
    if (!(r > 0) || r >= 1)
        return 0;
    if (r < 0.45)
        return bezier(0.42, 1, std::min(r / 0.45, 1.0));
    if (r <= 0.55)
        return 1;
    return 1 - bezier(0, 0.58, std::clamp((r - 0.55) / 0.45, 0.0, 1.0));
}

std::vector<std::string> dissolve(const Ctx& ctx, const std::optional<std::string>& out) {
    const std::string label = out.value_or(ctx.out);
    if (!TransitionTiming::isEased(ctx.kind, ctx.params))
        return {fadeLine(ctx.a, ctx.b, ctx.duration, ctx.offset, label)};
    const TransitionEasing how = easing(ctx.kind, ctx.params);
    const std::string e = perFrame(ctx, [&](int, const Frame& f) -> std::string {
        const double p = std::clamp(curve(how, f.raw), 0.0, 1.0);
        if (p <= 0)
            return "A";
        if (p >= 1)
            return "B";
        return "A+(B-A)*" + w6(p);
    });
    return {customLine(ctx, ctx.a, ctx.b, e, label)};
}

std::vector<std::string> dipBlack(const Ctx& ctx) {
    const std::string e = perFrame(ctx, [](int plane, const Frame& f) {
        const double K = plane == 0 ? 16 : 128;
        const double r = f.raw;
        std::string term = n(K);
        if (1 - 2 * r > 0)
            term += "+(A-" + n(K) + ")*" + w6(1 - 2 * r);
        if (2 * r - 1 > 0)
            term += "+(B-" + n(K) + ")*" + w6(2 * r - 1);
        return term;
    });
    return {customLine(ctx, ctx.a, ctx.b, e, ctx.out)};
}

std::vector<std::string> dipWhite(const Ctx& ctx, bool plate) {
    const std::string e = perFrame(ctx, [plate](int plane, const Frame& f) -> std::string {
        const double V = plane == 0 ? 235 : 128;
        const double r = f.raw;
        const std::string base = r < 0.499999 ? "A" : "B";
        if (!plate || r <= 0 || r >= 1)
            return base;
        const double L = whitePlate(r);
        if (L < 0.0001)
            return base;
        if (L > 0.9999)
            return n(V);
        return base + "+(" + n(V) + "-" + base + ")*" + w6(L);
    });
    return {customLine(ctx, ctx.a, ctx.b, e, ctx.out)};
}

std::string midpointCut(const Ctx& ctx, const std::string& out) {
    const std::string e =
        perFrame(ctx, [](int, const Frame& f) -> std::string { return f.raw >= 0.499999 ? "B" : "A"; });
    return customLine(ctx, ctx.a, ctx.b, e, out);
}

} // namespace rediv::FFmpegTransitions
