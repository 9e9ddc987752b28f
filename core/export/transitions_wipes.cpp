#include "export/ffmpeg_transitions.h"

#include <algorithm>
#include <cmath>

namespace rediv::FFmpegTransitions {

namespace {

constexpr double kPi = 3.14159265358979323846;

double ease(const Ctx& ctx, double x) { return curve(easing(ctx.kind, ctx.params), x); }

double clamped01(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

double clampedIntensity(const Ctx& ctx) { return intensity(ctx.params); }

Affine aboutCentre(double a, double b, double c, double d, double W, double H) {
    return {a, b, c, d, W / 2 - a * W / 2 - c * H / 2, H / 2 - b * W / 2 - d * H / 2};
}

} // namespace

std::string geqTerm(const Affine& move, double weight, bool covered) {
    const std::string C = covered ? std::string(kInside) + "*" : "";
    if (move.isIdentity())
        return "(st(2,ld(0));st(3,ld(1));" + n(weight) + "*" + C + "p(X,Y))";
    return "(" + geqMap(move.inverse()) + ";" + n(weight) + "*" + C + kSample + ")";
}

std::vector<std::string> wipe(const Ctx& ctx) {
    const double W = ctx.W;
    const double H = ctx.H;
    const std::string e = perFrame(ctx, [&](int, const Frame& f) -> std::string {
        const double m = clamped01(ease(ctx, f.raw));
        if (m <= 0)
            return "A";
        if (m >= 1)
            return "B";
        std::string ramp;
        switch (ctx.kind) {
        case TransitionKind::wipeLeft: ramp = "clip(X+1-" + n((1 - m) * W) + ",0,1)"; break;
        case TransitionKind::wipeRight: ramp = "clip(" + n(m * W) + "-X,0,1)"; break;
        case TransitionKind::wipeUp: ramp = "clip(Y+1-" + n((1 - m) * H) + ",0,1)"; break;
        default: ramp = "clip(" + n(m * H) + "-Y,0,1)"; break;
        }
        return "A+(B-A)*" + ramp;
    });
    return {customLine(ctx, ctx.a, ctx.b, e, ctx.out)};
}

std::string blindsLeaf(const Ctx& ctx, const Frame& frame) {
    const bool up = direction(ctx.kind, ctx.params) == TransitionDirection::up;
    const std::string coordinate = up ? "(Y+0.5)" : "(X+0.5)";
    const double extent = up ? ctx.H : ctx.W;
    const int count = static_cast<int>(std::round(6 * clampedIntensity(ctx))) + 4;
    const double w = extent / count;
    const double e = ease(ctx, frame.raw);
    std::vector<std::string> terms;
    std::vector<double> indices;
    bool anyOpen = false;
    for (int i = 0; i < count; ++i) {
        const double o = std::clamp((e - 0.35 * i / count) / 0.65, 0.0, 1.0) * w * 0.5;
        indices.push_back(i);
        if (o < 0.0001) {
            terms.emplace_back("A");
            continue;
        }
        anyOpen = true;
        terms.push_back("A+(B-A)*clip(" + n(o + 0.5) + "-abs(" + coordinate + "-" + n((i + 0.5) * w) + "),0,1)");
    }
    if (!anyOpen)
        return "A";
    return tree("floor(" + coordinate + "/" + n(w) + ")", indices, terms);
}

std::vector<std::string> mask(const Ctx& ctx) {
    const double W = ctx.W;
    const double H = ctx.H;
    const std::string dx = "(X+0.5-" + n(W / 2) + ")";
    const std::string dy = "(Y+0.5-" + n(H / 2) + ")";
    const double D = std::hypot(W, H);
    const std::string e = perFrame(ctx, [&](int, const Frame& f) -> std::string {
        if (ctx.kind == TransitionKind::blinds)
            return blindsLeaf(ctx, f);
        const double v = clamped01(ease(ctx, f.raw));
        if (v <= 0)
            return "A";
        if (ctx.kind == TransitionKind::circleWipe) {
            const double R = 0.5 * v * D;
            return "A+(B-A)*clip((" + n(R + 0.75) + "-hypot(" + dx + "," + dy + "))/" +
                   n(std::max(R + 0.75 - std::max(R - 0.75, 0.0), 0.001)) + ",0,1)";
        }
        if (ctx.kind == TransitionKind::diamondWipe)
            return "if(lte(abs" + dx + "/" + n(W) + "+abs" + dy + "/" + n(H) + "," + n(v) + "),B,A)";
        if (v >= 0.9999)
            return "B";
        return "if(lte(mod(atan2(" + dx + ",-" + dy + ")+6.283185,6.283185)," + n(2 * kPi * v) + "),B,A)";
    });
    return {customLine(ctx, ctx.a, ctx.b, e, ctx.out)};
}

std::vector<std::string> halves(const Ctx& ctx) {
    const double W = ctx.W;
    const double H = ctx.H;
    const double k = ctx.k();
    const double I = clampedIntensity(ctx);
    const auto dir = direction(ctx.kind, ctx.params);
    const double C = dir == TransitionDirection::counterClockwise ? 1 : -1;
    const bool horizontal = !dir || isHorizontal(*dir);
    const bool swirl = ctx.kind == TransitionKind::swirl;
    const double bl = ctx.blur() * (swirl ? 0.6 : 1.0);
    const int N = swirl ? 5 : (bl > 0.6 ? 9 : 7);
    const double B = (1.0 / 30) / std::max(0.05, ctx.duration) * 1.6 * bl;
    const bool hasIntensity = ctx.params.contains("intensity");

    struct Sample {
        bool first;
        Affine fwd;
        double twirl;
    };
    auto look = [&](double p) {
        Sample s{p < 0.5, {}, 0};
        const double G = 2 * std::min(p, 1 - p);
        switch (ctx.kind) {
        case TransitionKind::stretch: {
            const double s1 = 1 + 0.06 * G;
            const double s2 = 1 + 7 * k * G * G * G;
            s.fwd = horizontal ? aboutCentre(s2, 0, 0, s1, W, H) : aboutCentre(s1, 0, 0, s2, W, H);
            break;
        }
        case TransitionKind::crossZoom: {
            const double z = 1 + 2.2 * k * G * G;
            s.fwd = aboutCentre(z, 0, 0, z, W, H);
            break;
        }
        case TransitionKind::spinZoom: {
            const double turn = hasIntensity ? kPi * (1 + I) : 2 * kPi;
            const double theta = s.first ? turn * C * p : turn * C * (p - 1);
            const double F = 1 + 0.35 * k * std::sin(kPi * p);
            const double cs = std::fabs(std::cos(theta));
            const double sn = std::fabs(std::sin(theta));
            const double S = 1.01 * std::max({F, (W * cs + H * sn) / W, (H * cs + W * sn) / H});
            s.fwd = aboutCentre(S * std::cos(theta), -S * std::sin(theta), S * std::sin(theta), S * std::cos(theta), W, H);
            break;
        }
        default: {
            const double z = 1 + 0.18 * G;
            s.fwd = aboutCentre(z, 0, 0, z, W, H);
            s.twirl = 3 * kPi * k * (s.first ? C : -C) * G * G;
        }
        }
        return s;
    };
    auto term = [&](const Sample& s, double w) -> std::string {
        if (!swirl || std::fabs(s.twirl) <= 0.000001)
            return geqTerm(s.fwd, w, false);
        const Affine inv = s.fwd.inverse();
        const std::string cx = n(W / 2);
        const std::string cy = n(H / 2);
        return "(st(4,(st(7,max(0,1-hypot(ld(0)-" + cx + ",ld(1)-" + cy + ")/" + n(0.62 * std::hypot(W, H)) + "));" +
               n(s.twirl) + "*ld(7)*ld(7)*(3-2*ld(7))));st(5,(" + cx + "+(ld(0)-" + cx + ")*cos(ld(4))-(ld(1)-" + cy +
               ")*sin(ld(4))));st(6,(" + cy + "+(ld(0)-" + cx + ")*sin(ld(4))+(ld(1)-" + cy + ")*cos(ld(4))));st(2," +
               n(inv.a) + "*ld(5)+" + n(inv.c) + "*ld(6)+" + n(inv.tx) + ");st(3," + n(inv.b) + "*ld(5)+" + n(inv.d) +
               "*ld(6)+" + n(inv.ty) + ");" + n(w) + "*" + kSample + ")";
    };
    std::vector<std::string> sideA;
    std::vector<std::string> sideB;
    for (const Frame& f : ctx.frames) {
        const double r = f.raw;
        const double strength = std::min(6 * std::min(r, 1 - r), 1.0) * B;
        std::vector<double> ps;
        if (strength < 0.004) {
            ps.push_back(ease(ctx, r));
        } else {
            for (int j = 0; j < N; ++j)
                ps.push_back(ease(ctx, std::clamp(r + (static_cast<double>(j) / (N - 1) - 0.5) * strength, 0.0, 1.0)));
        }
        const double w = 1.0 / static_cast<double>(ps.size());
        std::string a;
        std::string b;
        for (double p : ps) {
            const Sample s = look(p);
            std::string& side = s.first ? a : b;
            side += (side.empty() ? "" : "+") + term(s, w);
        }
        sideA.push_back(a.empty() ? "0" : a);
        sideB.push_back(b.empty() ? "0" : b);
    }
    return twoSided(ctx, kPixelPrefix, {sideA, sideA, sideA}, {sideB, sideB, sideB});
}

} // namespace rediv::FFmpegTransitions
