#include <algorithm>
#include <cmath>

#include "export/export_text.h"
#include "export/ffmpeg_transitions.h"
#include "export/transition_colour.h"

namespace rediv::FFmpegTransitions {

namespace {

using ExportText::f6;

double cubicInOut(double x) { return x < 0.5 ? 4 * x * x * x : 1 - 0.5 * std::pow(2 - 2 * x, 3); }

std::optional<std::string> lens(double r, double k, double w) {
    if (r <= w)
        return std::nullopt;
    const double c = 1 - 2.9 * (k - 1) + 1.2 * (k - 1) * (k - 1);
    const double mid = r - 0.5 * w;
    return "st(4,if(between(ld(4)," + n(r - w) + "," + n(r) + ")," + n(mid) + "+(ld(4)-" + n(mid) + ")*" + n(c) +
           ",ld(4)))";
}

} // namespace

std::vector<std::string> ripple(const Ctx& ctx) {
    const double W = ctx.W;
    const double H = ctx.H;
    const double cx = W / 2;
    const double cy = H / 2;
    const double diag = std::hypot(W, H);
    const double band = std::min(W, H) * 0.1;
    const double k1 = 1.3 * intensity(ctx.params);
    const double k2 = 1.7 * intensity(ctx.params);
    auto progress = [&](double raw) {
        const double p = TransitionTiming::isEased(ctx.kind, ctx.params) ? curve(easing(ctx.kind, ctx.params), raw) : cubicInOut(raw);
        return std::clamp(p, 0.0, 1.0);
    };
    std::vector<std::string> distorted;
    for (const Frame& f : ctx.frames) {
        const double R = progress(f.raw) * diag / 2;
        const auto outer = lens(R, k2, band);
        const auto inner = lens(0.72 * R, k1, band);
        if (!outer && !inner) {
            distorted.emplace_back("p(X,Y)");
            continue;
        }
        std::string stores = outer ? *outer : "";
        if (inner)
            stores += (stores.empty() ? "" : ";") + *inner;
        distorted.push_back("st(2,ld(0)-" + n(cx) + ");st(3,ld(1)-" + n(cy) + ");st(4,hypot(ld(2),ld(3)));st(5,ld(4));" +
                            stores + ";st(6,if(gt(ld(5),0.0001),ld(4)/ld(5),1));p((" + n(cx) + "+ld(2)*ld(6))*SW-0.5,(" +
                            n(cy) + "+ld(3)*ld(6))*SH-0.5)");
    }
    const std::string label = ctx.out + "_ga";
    const std::string DX = "(X+0.5-" + n(cx) + ")";
    const std::string DY = "(Y+0.5-" + n(cy) + ")";
    const std::string reveal = perFrame(ctx, [&](int, const Frame& f) -> std::string {
        const double Rv = progress(f.raw) * diag / 2 - band / 2;
        if (Rv <= 0)
            return "A";
        const double hi = Rv + 0.75;
        const double lo = std::max(Rv - 0.75, 0.0);
        return "A+(B-A)*clip((" + w6(hi) + "-hypot(" + DX + "," + DY + "))/" + w6(std::max(hi - lo, 0.001)) + ",0,1)";
    });
    return {geqPass(ctx.a, label, kPixelPrefix, outgoingSide(ctx), {distorted, distorted, distorted}),
            customLine(ctx, label, ctx.b, reveal, ctx.out)};
}

std::vector<std::string> flashBright(const Ctx& ctx) {
    constexpr double kPi = 3.14159265358979323846;
    const TransitionTint colourTint = tint(ctx.kind, ctx.params);
    const double k = ctx.k();
    auto progress = [&](double raw) {
        return TransitionTiming::isEased(ctx.kind, ctx.params) ? curve(easing(ctx.kind, ctx.params), raw) : 0.5 - 0.5 * std::cos(kPi * raw);
    };
    std::vector<std::string> cutTerms;
    for (const Frame& f : ctx.frames)
        cutTerms.push_back(progress(f.raw) < 0.5 ? "A" : "B");
    const std::string cut = ctx.out + "_cut";
    const std::string full = ctx.out + "_fb444";
    std::vector<std::string> lines{customLine(ctx, ctx.a, ctx.b, tree("(1-P)", ctx.raws(), cutTerms), cut),
                                   "[" + cut + "]format=yuv444p[" + full + "]"};
    const bool black = colourTint == TransitionTint::black;
    const double colour[3] = {black ? 0.0 : 1.0, colourTint == TransitionTint::warm ? 0.8 : (black ? 0.0 : 1.0),
                              colourTint == TransitionTint::warm ? 0.5 : (black ? 0.0 : 1.0)};
    auto leaf = [&](int i, double p, bool halo, const std::array<std::string, 3>& S,
                    const std::array<std::string, 3>& Q) {
        const double m = p < 0.5 ? 2 * p : 2 * (1 - p);
        const double e = std::pow(2.0, (black ? -3 : 3) * k * m);
        double w = std::clamp((m - 0.62) / 0.38, 0.0, 1.0);
        w = w * w * (3 - 2 * w);
        const double g = halo ? 0.85 * k * m : 0;
        const double keep[3] = {1, colourTint == TransitionTint::warm ? 1 - 0.2 * m : 1,
                                colourTint == TransitionTint::warm ? 1 - 0.5 * m : 1};
        std::string c[3];
        for (int ch = 0; ch < 3; ++ch) {
            const auto idx = static_cast<std::size_t>(ch);
            const std::string inner = halo && g > 0.00001 ? "(" + n(e) + "*" + S[idx] + "+" + n(g) + "*" + Q[idx] + ")"
                                                          : n(e) + "*" + S[idx];
            c[ch] = "clip(" + n(colour[ch] * w * 255) + "+" + n(keep[ch] * (1 - w)) + "*" + inner + ",0,255)";
        }
        return plane(i, c[0], c[1], c[2]);
    };
    if (black) {
        const auto S = geqRGB("X", "Y");
        std::vector<std::vector<std::string>> terms(3);
        for (const Frame& f : ctx.frames)
            for (int i = 0; i < 3; ++i)
                terms[static_cast<std::size_t>(i)].push_back(leaf(i, progress(f.raw), false, S, S));
        lines.push_back(geqPass(full, ctx.out, "", outgoingSide(ctx), terms));
        return lines;
    }
    const double first = ctx.frames.empty() ? ctx.offset : ctx.frames.front().t;
    const double last = ctx.frames.empty() ? ctx.offset + ctx.duration : ctx.frames.back().t;
    const double sigma = std::max(std::min(ctx.W, ctx.H) * 0.03, 0.01);
    const double u = first - 0.25 / ctx.fps;
    const double dX = last - first + 0.5 / ctx.fps;
    const std::string sharp = ctx.out + "_fbx";
    const std::string glow = ctx.out + "_fby";
    const std::string blurred = ctx.out + "_fbyb";
    lines.push_back("[" + full + "]split[" + sharp + "][" + glow + "]");
    lines.push_back("[" + glow + "]gblur=sigma=" + f6(sigma) + ":steps=3:enable='between(t," + f6(first - 0.5 / ctx.fps) +
                    "," + f6(last + 0.5 / ctx.fps) + ")',trim=start=" + f6(u) + "[" + blurred + "]");
    const auto S = rgb("a0(X,Y)", "a1(X,Y)", "a2(X,Y)");
    const auto Q = rgb("b0(X,Y)", "b1(X,Y)", "b2(X,Y)");
    std::vector<double> positions;
    for (const Frame& f : ctx.frames)
        positions.push_back((f.t - u) / dX);
    std::string E[3];
    for (int i = 0; i < 3; ++i) {
        std::vector<std::string> terms;
        for (const Frame& f : ctx.frames)
            terms.push_back(leaf(i, progress(f.raw), true, S, Q));
        E[i] = tree("(1-P)", positions, terms);
    }
    lines.push_back("[" + sharp + "][" + blurred + "]xfade=transition=custom:expr='" +
                    rounded("if(eq(PLANE,0)," + E[0] + ",if(eq(PLANE,1)," + E[1] + "," + E[2] + "))") +
                    "':duration=" + f6(dX) + ":offset=" + f6(u) + "[" + ctx.out + "]");
    return lines;
}

} // namespace rediv::FFmpegTransitions
