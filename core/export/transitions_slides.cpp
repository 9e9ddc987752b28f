#include "export/ffmpeg_transitions.h"

#include <algorithm>
#include <cmath>

#include "export/export_text.h"

namespace rediv::FFmpegTransitions {

namespace {

using Terms = std::vector<std::vector<std::string>>;

double cubicInOut(double x) { return x < 0.5 ? 4 * x * x * x : 1 - 0.5 * std::pow(2 - 2 * x, 3); }

// Slides follow the params' easing unclamped (bounce may pass 1), else the cubic in-out.
double curved(const Ctx& ctx, double raw) {
    if (TransitionTiming::isEased(ctx.kind, ctx.params))
        return curve(easing(ctx.kind, ctx.params), raw);
    return cubicInOut(raw);
}

Affine shift(double x, double y) { return {1, 0, 0, 1, x, y}; }

struct Point {
    double x = 0;
    double y = 0;
};

} // namespace

std::string geqCover(double dx, double dy, double w, double h) {
    std::string out;
    if (std::fabs(dx) > 0.000001)
        out = "clip(min(ld(0)-" + n(dx) + "," + n(w + dx) + "-ld(0))*SW+0.5,0,1)";
    if (std::fabs(dy) > 0.000001)
        out += (out.empty() ? "" : "*") + std::string("clip(min(ld(1)-") + n(dy) + "," + n(h + dy) + "-ld(1))*SH+0.5,0,1)";
    return out.empty() ? "1" : out;
}

std::vector<std::string> blurDissolve(const Ctx& ctx) {
    const double level = intensity(ctx.params);
    const double maxSigma = std::min(ctx.W, ctx.H) * 0.05 * level;
    auto progress = [&](double raw) {
        if (TransitionTiming::isEased(ctx.kind, ctx.params))
            return curve(easing(ctx.kind, ctx.params), std::clamp(raw, 0.0, 1.0));
        return raw;
    };
    auto side = [&](bool outgoing) {
        const GeqSide window = outgoing ? outgoingSide(ctx) : incomingSide(ctx);
        const std::string name = ctx.out + (outgoing ? "_bla" : "_blb");
        std::string commands;
        double prev = -1;
        std::string start = "0.000000";
        for (std::size_t i = 0; i < ctx.frames.size(); ++i) {
            const Frame& f = ctx.frames[i];
            const double p = progress(f.raw);
            const double strength = maxSigma * (outgoing ? p : 1 - p);
            if (i == 0)
                start = ExportText::f6(std::max(strength, 0.0));
            if (!(std::fabs(strength - prev) > 0.005))
                continue;
            const std::string T = ExportText::f6(std::max((outgoing ? f.t : f.tb) - 0.00025, 0.0));
            const std::string V = ExportText::f6(std::max(strength, 0.0));
            commands += (commands.empty() ? "" : ";") + T + " gblur@" + name + " sigma " + V + ";" + T + " gblur@" +
                        name + " sigmaV " + V;
            prev = strength;
        }
        return "[" + (outgoing ? ctx.a : ctx.b) + "]format=yuv444p,sendcmd=c='" + commands + "',gblur@" + name +
               "=sigma=" + start + ":sigmaV=" + start + ":steps=3:enable='between(t," + ExportText::f6(window.lo) + "," +
               ExportText::f6(window.hi) + ")'[" + ctx.out + (outgoing ? "_ba" : "_bb") + "]";
    };
    std::vector<std::string> lines{side(true), side(false)};
    Ctx mix = ctx;
    mix.a = ctx.out + "_ba";
    mix.b = ctx.out + "_bb";
    for (std::string& line : dissolve(mix))
        lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> slidePush(const Ctx& ctx, const std::optional<std::string>& out) {
    const double W = ctx.W;
    const double H = ctx.H;
    Terms a(3);
    std::vector<std::string> b;
    for (const Frame& f : ctx.frames) {
        const double p = curved(ctx, f.raw);
        std::optional<Point> sa;
        Point sb;
        switch (ctx.kind) {
        case TransitionKind::slide: sb = {(1 - p) * W, 0}; break;
        case TransitionKind::slideDown: sb = {0, -(1 - p) * H}; break;
        case TransitionKind::slideUp: sb = {0, (1 - p) * H}; break;
        case TransitionKind::pushRight:
            sa = Point{p * W, 0};
            sb = {-(1 - p) * W, 0};
            break;
        default:
            sa = Point{-p * W, 0};
            sb = {(1 - p) * W, 0};
        }
        const std::string covB = geqCover(sb.x, sb.y, W, H);
        const std::string mapB = geqMap(shift(sb.x, sb.y).inverse());
        for (int plane = 0; plane < 3; ++plane) {
            std::string term;
            if (!sa) {
                term = "p(X,Y)*(1-" + covB + ")";
            } else {
                const std::string covA = geqCover(sa->x, sa->y, W, H);
                term = geqMap(shift(sa->x, sa->y).inverse()) + ";(1-" + covB + ")*(" + covA + "*" + kSample + "+(1-" +
                       covA + ")*" + n(plane == 0 ? 16 : 128) + ")";
            }
            a[static_cast<std::size_t>(plane)].push_back(term);
        }
        b.push_back(mapB + ";" + covB + "*" + kSample);
    }
    std::vector<std::string> lines = twoSided(ctx, kPixelPrefix, a, {b, b, b});
    lines.back() = customLine(ctx, ctx.out + "_ga", ctx.out + "_gb", "A+B", out.value_or(ctx.out));
    return lines;
}

std::vector<std::string> slideBlur(const Ctx& ctx) {
    const auto dir = direction(ctx.kind, ctx.params).value_or(TransitionDirection::left);
    Point v{-1, 0};
    if (dir == TransitionDirection::right)
        v = {1, 0};
    else if (dir == TransitionDirection::up)
        v = {0, -1};
    else if (dir == TransitionDirection::down)
        v = {0, 1};
    const bool horizontal = v.y == 0;
    const double W = ctx.W;
    const double H = ctx.H;
    const double D = horizontal ? W : H;
    const bool flipped = dir != TransitionDirection::right && dir != TransitionDirection::down;
    const std::string AX = horizontal ? "ld(0)" : "ld(1)";
    const double blur = ctx.blur();
    const double dur = std::max(ctx.duration, 0.05);
    Terms a(3);
    std::vector<std::string> b;
    for (const Frame& f : ctx.frames) {
        const double r = f.raw;
        const double M = 1.6 * blur * (1.0 / 30) / dur * std::min(1.0, 6 * std::min(r, 1 - r));
        std::vector<double> samples;
        if (M < 0.004) {
            samples.push_back(curved(ctx, r));
        } else {
            const int c = blur > 0.6 ? 9 : 7;
            for (int j = 0; j < c; ++j)
                samples.push_back(curved(ctx, std::clamp(r + (static_cast<double>(j) / (c - 1) - 0.5) * M, 0.0, 1.0)));
        }
        const std::string K = n(1.0 / static_cast<double>(samples.size()));
        std::string tapsA, tapsB, maskB;
        std::string maskA[3];
        double lo = 1e300, hi = -1e300;
        for (double s : samples) {
            const Point sa{s * D * v.x, s * D * v.y};
            const Point sb{(s * D - D) * v.x, (s * D - D) * v.y};
            const std::string covA = geqCover(sa.x, sa.y, W, H);
            const std::string covB = geqCover(sb.x, sb.y, W, H);
            const std::string mapA = geqMap(shift(sa.x, sa.y).inverse());
            const std::string mapB = geqMap(shift(sb.x, sb.y).inverse());
            const std::string plus = tapsA.empty() ? "" : "+";
            tapsA += plus + "(" + mapA + ";" + kSample + ")*" + K;
            tapsB += plus + "(" + mapB + ";" + kSample + ")*" + K;
            maskB += plus + "(st(6," + covB + ");if(gt(ld(6),0),ld(6)*" + K + "*(" + mapB + ";" + kSample + "),0))";
            for (int plane = 0; plane < 3; ++plane)
                maskA[plane] += plus + "(st(6," + covB + ");if(lt(ld(6),1),st(7," + covA + ");(1-ld(6))*" + K +
                                "*(ld(7)*(" + mapA + ";" + kSample + ")+(1-ld(7))*" + n(plane == 0 ? 16 : 128) +
                                "),0))";
            const double pos = flipped ? D - s * D : s * D;
            lo = std::min(lo, pos);
            hi = std::max(hi, pos);
        }
        lo -= 1.5;
        hi += 1.5;
        for (int plane = 0; plane < 3; ++plane) {
            const std::string term =
                flipped ? "if(lt(" + AX + "," + n(lo) + ")," + tapsA + ",if(gt(" + AX + "," + n(hi) + "),0," +
                              maskA[plane] + "))"
                        : "if(gt(" + AX + "," + n(hi) + ")," + tapsA + ",if(lt(" + AX + "," + n(lo) + "),0," +
                              maskA[plane] + "))";
            a[static_cast<std::size_t>(plane)].push_back(term);
        }
        b.push_back(flipped ? "if(gt(" + AX + "," + n(hi) + ")," + tapsB + ",if(lt(" + AX + "," + n(lo) + "),0," +
                                  maskB + "))"
                            : "if(lt(" + AX + "," + n(lo) + ")," + tapsB + ",if(gt(" + AX + "," + n(hi) + "),0," +
                                  maskB + "))");
    }
    return twoSided(ctx, kPixelPrefix, a, {b, b, b});
}

} // namespace rediv::FFmpegTransitions
