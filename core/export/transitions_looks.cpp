#include <algorithm>
#include <cmath>

#include "export/export_text.h"
#include "export/ffmpeg_transitions.h"
#include "export/transition_colour.h"

namespace rediv::FFmpegTransitions {

namespace {

using ExportText::f6;
using Terms = std::vector<std::vector<std::string>>;

constexpr double kPi = 3.14159265358979323846;

double clampedIntensity(const Ctx& ctx) { return intensity(ctx.params); }

double progress(const Ctx& ctx, double raw) {
    return TransitionTiming::isEased(ctx.kind, ctx.params) ? curve(easing(ctx.kind, ctx.params), raw) : raw;
}

double bell(double p) { return std::sin(kPi * std::clamp(p, 0.0, 1.0)); }

// Per-plane terms of every frame from a term function.
Terms termsOf(const Ctx& ctx, const std::function<std::string(int, const Frame&)>& term) {
    Terms terms(3);
    for (const Frame& f : ctx.frames)
        for (int plane = 0; plane < 3; ++plane)
            terms[static_cast<std::size_t>(plane)].push_back(term(plane, f));
    return terms;
}

std::string to444(const std::string& input, const std::string& label) {
    return "[" + input + "]format=yuv444p[" + label + "]";
}

std::string zoomBlurTerm(const Ctx& ctx, const Frame& f, double I) {
    const double s = bell(progress(ctx, f.raw));
    const double amount = 0.14 * I * s * s;
    if (amount <= 0.00001)
        return "p(X,Y)";
    std::string term;
    for (int j = 0; j < 10; ++j) {
        const double w = 1 + amount * j / 9;
        const Affine move = Affine::scale(w, ctx.W / 2.0, ctx.H / 2.0);
        term += j ? "+" : "";
        if (move.isIdentity())
            term += "(st(2,ld(0));st(3,ld(1));0.100000*p(X,Y))";
        else
            term += "(" + geqMap(move.inverse()) + ";0.100000*" + kSample + ")";
    }
    return term;
}

std::string whipTerm(const Ctx& ctx, const Frame& f, double I) {
    const double shift = 0.06 * ctx.W * I * bell(progress(ctx, f.raw));
    if (shift <= 0.001)
        return "p(X,Y)";
    std::string term;
    for (int j = 0; j < 12; ++j) {
        const double d = 2 * shift * j / 11 - shift;
        term += (j ? "+" : "") + std::string("0.083333*p(X-") + n(d) + "*SW,Y)";
    }
    return term;
}

std::string pixelateTerm(const Ctx& ctx, const Frame& f, double I) {
    const double W = ctx.W;
    const double H = ctx.H;
    const double m = std::round(0.5 * bell(f.raw) * I * 0.06 * std::min(W, H));
    const double c = std::max(2 * m, 2.0);
    return "p(((floor((ld(0)-" + n(W / 2) + ")/" + n(c) + ")+0.5)*" + n(c) + "+" + n(W / 2) +
           ")*SW-0.5,((floor((ld(1)-" + n(H / 2) + ")/" + n(c) + ")+0.5)*" + n(c) + "+" + n(H / 2) + ")*SH-0.5)";
}

std::string glitchTerm(const Ctx& ctx, int i, const Frame& f, double I) {
    const double W = ctx.W;
    const double H = ctx.H;
    const double h = 1 - std::fabs(2 * f.raw - 1);
    const double strength = h * I;
    const int count = static_cast<int>(std::floor(6 * strength)) + 3;
    const std::uint32_t seed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(f.f30)) * 2654435769u +
                               millisecondSeed(ctx.offset) * 2654435761u;
    XorShift random(seed);
    std::string C = "X";
    for (int slice = 0; slice < count; ++slice) {
        const double height = H * (0.02 + 0.08 * random.draw());
        const double bottom = H * (1 - random.draw()) + height / 2;
        const double top = bottom - height;
        const double dx = (2 * random.draw() - 1) * strength * W * 0.08;
        C = "if(gte(Y+0.5," + n(top) + ")*lt(Y+0.5," + n(bottom) + ")*gte(X-" + n(dx) + ",0)*lt(X-" + n(dx) +
            ",W),X-" + n(dx) + "," + C + ")";
    }
    const double split = 0.02 * W * strength;
    std::string red, green, blue;
    if (split > 0.25) {
        red = geqRGB("ld(0)-" + n(split), "Y")[0];
        green = geqRGB("ld(0)", "Y")[1];
        blue = geqRGB("ld(0)+" + n(split), "Y")[2];
    } else {
        const auto c = geqRGB("ld(0)", "Y");
        red = c[0];
        green = c[1];
        blue = c[2];
    }
    return "st(0," + C + ");" +
           plane(i, "clip(" + red + ",0,255)", "clip(" + green + ",0,255)", "clip(" + blue + ",0,255)");
}

std::string lightLeakTerm(const Ctx& ctx, int i, const Frame& f, double I) {
    const double W = ctx.W;
    const double H = ctx.H;
    const double m = std::min(W, H);
    const double a = 0.9 * bell(progress(ctx, f.raw)) * I;
    static const char* plain[3] = {"lum(X,Y)", "cb(X,Y)", "cr(X,Y)"};
    if (a <= 0.0001)
        return plain[i];
    const double q1 = 2 * (0.9 * m) * (0.9 * m);
    const std::string L1 = "(" + n(a) + "*(1-clip(((X+0.5-" + n(W) + ")*" + n(-0.9 * m / q1) + "+(Y+0.5-" + n(0) +
                           ")*" + n(0.9 * m / q1) + "),0,1)))";
    const std::string L2 = "(" + n(0.7 * a) + "*(1-clip(((X+0.5-" + n(0) + ")*" + n(1 / (0.54 * m)) + "+(Y+0.5-" +
                           n(0.7 * H) + ")*" + n(0) + "),0,1)))";
    const auto source = geqRGB("X", "Y");
    auto ch = [](double c1, double c2, const std::string& s) {
        const std::string K = "(" + n(c2) + "*ld(1)+" + n(c1) + "*ld(0)*(1-ld(1)))";
        return "clip(255*(" + K + "+(" + s + ")/255-" + K + "*(" + s + ")/255),0,255)";
    };
    return "st(0," + L1 + ");st(1," + L2 + ");" +
           plane(i, ch(1, 1, source[0]), ch(0.55, 0.8, source[1]), ch(0.15, 0.35, source[2]));
}

std::string flashCutTerm(int i, const Frame& f, double I) {
    const double h = 1 - std::fabs(2 * f.raw - 1);
    const double glow = I * h;
    const double u = std::max(0.0, (h - 0.6) / 0.4);
    const double flash = u * u * (3 - 2 * u) * I;
    if (glow < 0.0001 && flash < 0.0001)
        return "a" + std::to_string(i) + "(X,Y)";
    const auto A = rgb("a0(X,Y)", "a1(X,Y)", "a2(X,Y)");
    const auto B = rgb("b0(X,Y)", "b1(X,Y)", "b2(X,Y)");
    std::string c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = "clip(" + n(255 * flash) + "+" + n(1 - flash) + "*(" + A[static_cast<std::size_t>(k)] + "+" +
               n(0.9 * glow) + "*" + B[static_cast<std::size_t>(k)] + "),0,255)";
    return plane(i, c[0], c[1], c[2]);
}

} // namespace

std::vector<std::string> withBlur(const Ctx& ctx, const std::string& input, const std::string& output, double sigma,
                                  const std::string& tag, const std::function<std::string(int, const Frame&)>& term) {
    const std::string X = ctx.out + "_" + tag + "x";
    const std::string Y = ctx.out + "_" + tag + "y";
    const std::string YB = ctx.out + "_" + tag + "yb";
    const double first = ctx.frames.empty() ? ctx.offset : ctx.frames.front().t;
    const double last = ctx.frames.empty() ? ctx.offset + ctx.duration : ctx.frames.back().t;
    const double u = first - 0.25 / ctx.fps;
    const double dX = last - first + 0.5 / ctx.fps;
    std::vector<double> positions;
    for (const Frame& f : ctx.frames)
        positions.push_back((f.t - u) / dX);
    std::string e[3];
    for (int plane = 0; plane < 3; ++plane) {
        std::vector<std::string> terms;
        for (const Frame& f : ctx.frames)
            terms.push_back(term(plane, f));
        e[plane] = tree("(1-P)", positions, terms);
    }
    return {"[" + input + "]split[" + X + "][" + Y + "]",
            "[" + Y + "]gblur=sigma=" + f6(std::max(sigma, 0.01)) + ":steps=3:enable='between(t," +
                f6(first - 0.5 / ctx.fps) + "," + f6(last + 0.5 / ctx.fps) + ")',trim=start=" + f6(u) + "[" + YB + "]",
            "[" + X + "][" + YB + "]xfade=transition=custom:expr='" +
                rounded("if(eq(PLANE,0)," + e[0] + ",if(eq(PLANE,1)," + e[1] + "," + e[2] + "))") +
                "':duration=" + f6(dX) + ":offset=" + f6(u) + "[" + output + "]"};
}

std::optional<std::vector<std::string>> post(const Ctx& ctx, const std::string& input, const std::string& output) {
    const double I = clampedIntensity(ctx);
    const GeqSide side = outgoingSide(ctx);
    switch (ctx.kind) {
    case TransitionKind::zoomBlur:
    case TransitionKind::whipPan:
    case TransitionKind::pixelate: {
        const Terms terms = termsOf(ctx, [&](int, const Frame& f) {
            if (ctx.kind == TransitionKind::zoomBlur)
                return zoomBlurTerm(ctx, f, I);
            if (ctx.kind == TransitionKind::whipPan)
                return whipTerm(ctx, f, I);
            return pixelateTerm(ctx, f, I);
        });
        return std::vector<std::string>{geqPass(input, output, kPixelPrefix, side, terms)};
    }
    case TransitionKind::glitch: {
        const std::string label = ctx.out + "_g444";
        return std::vector<std::string>{
            to444(input, label),
            geqPass(label, output, "", side, termsOf(ctx, [&](int i, const Frame& f) { return glitchTerm(ctx, i, f, I); }))};
    }
    case TransitionKind::lightLeak: {
        const std::string label = ctx.out + "_l444";
        return std::vector<std::string>{
            to444(input, label), geqPass(label, output, "", side,
                                         termsOf(ctx, [&](int i, const Frame& f) { return lightLeakTerm(ctx, i, f, I); }))};
    }
    case TransitionKind::flashCut: {
        const std::string label = ctx.out + "_f444";
        std::vector<std::string> lines{to444(input, label)};
        for (std::string& line :
             withBlur(ctx, label, output, 14, "fc", [&](int i, const Frame& f) { return flashCutTerm(i, f, I); }))
            lines.push_back(std::move(line));
        return lines;
    }
    default: return std::nullopt;
    }
}

namespace {

std::string filmBurnTerm(const Ctx& ctx, int i, const Frame& f) {
    const double W = ctx.W;
    const double H = ctx.H;
    const double e = curve(easing(ctx.kind, ctx.params), f.raw);
    const double k = ctx.k();
    const double heat = std::pow(std::max(std::sin(kPi * e), 0.0), 0.8) * k;
    XorShift random(millisecondSeed(ctx.offset) * 2654435761u);
    const double flicker = std::sin(static_cast<double>(f.f30) * 2.3 + 6 * random.draw());
    const double R = std::hypot(W, H) * (0.28 + 0.7 * e);
    struct Spot {
        double cx, cy, r;
    };
    Spot spots[3];
    for (int s = 0; s < 3; ++s) {
        if (s == 1) {
            random.draw();
            spots[s].cx = W * (0.2 + 0.6 * random.draw());
            spots[s].cy = random.draw() < 0.5 ? H : 0;
        } else {
            spots[s].cx = random.draw() < 0.5 ? 0 : W;
            spots[s].cy = H * (0.85 - 0.7 * random.draw());
        }
        spots[s].r = R * (0.75 + 0.45 * random.draw());
    }
    const double strength = std::min((1 + 0.07 * flicker) * heat, 1.0);
    const double exposure = std::pow(2.0, 1.3 * heat);
    auto S = [](double x) {
        x = std::clamp(x, 0.0, 1.0);
        return x * x * (3 - 2 * x);
    };
    const double charred = k * 0.8 * S((heat / std::max(k, 0.01) - 0.7) / 0.30000000000000004);
    std::string program = "st(0,0);st(1,0);st(2,0);st(3,0)";
    if (strength > 0.0001)
        for (const Spot& spot : spots)
            program += ";st(4,clip((hypot(X+0.5-" + n(spot.cx) + ",Y+0.5-" + n(spot.cy) + ")-" + n(0.15 * spot.r) +
                       ")/" + n(0.85 * spot.r) + ",0,1));st(5,(" + n(strength) +
                       "*(1-ld(4))));st(0,ld(5)+ld(0)*(1-ld(5)));st(1,0.55*ld(5)+ld(1)*(1-ld(5)));st(2,0.12*ld(5)+ld(2)*"
                       "(1-ld(5)));st(3,ld(5)+ld(3)*(1-ld(5)))";
    program += ";";
    const auto source = geqRGB("X", "Y");
    static const double fill[3] = {1, 0.78, 0.45};
    std::string c[3];
    for (int ch = 0; ch < 3; ++ch) {
        const std::string& s = source[static_cast<std::size_t>(ch)];
        const std::string reg = "ld(" + std::to_string(ch) + ")";
        c[ch] = "clip(255*(" + n(charred * fill[ch]) + "+" + n(exposure * (1 - charred)) + "*(" + reg + "+(" + s +
                ")/255-" + reg + "*(" + s + ")/255)),0,255)";
    }
    return program + plane(i, c[0], c[1], c[2]);
}

std::string rgbSplitTerm(const Ctx& ctx, int i, const Frame& f) {
    const double W = ctx.W;
    const double H = ctx.H;
    const double e = curve(easing(ctx.kind, ctx.params), f.raw);
    const double I = clampedIntensity(ctx);
    const double k = ctx.k();
    const auto dir = direction(ctx.kind, ctx.params);
    const bool horizontal = !dir || isHorizontal(*dir);
    const double g = std::sin(kPi * e);
    const double zoomFactor = 1 + 0.06 * g * I;
    const double u = k * g * 0.055 * (horizontal ? W : H);
    auto at = [&](double cx, double cy, double scale) {
        return std::make_pair("((X+0.5-" + n(cx) + ")*" + n(scale) + "+" + n(W / 2 - 0.5) + ")",
                              "((Y+0.5-" + n(cy) + ")*" + n(scale) + "+" + n(H / 2 - 0.5) + ")");
    };
    if (u <= 0.25) {
        static const char* planes[3] = {"lum", "cb", "cr"};
        const auto [x, y] = at(W / 2, H / 2, 1 / zoomFactor);
        return std::string(planes[i]) + "(" + x + "," + y + ")";
    }
    const double v = 0.025 * g * k;
    const auto [rx, ry] = horizontal ? at(W / 2 + u, H / 2, 1 / (zoomFactor * (1 + v)))
                                     : at(W / 2, H / 2 - u, 1 / (zoomFactor * (1 + v)));
    const auto [gx, gy] = at(W / 2, H / 2, 1 / zoomFactor);
    const auto [bx, by] = horizontal ? at(W / 2 - u, H / 2, 1 / (zoomFactor * (1 - 0.5 * v)))
                                     : at(W / 2, H / 2 + u, 1 / (zoomFactor * (1 - 0.5 * v)));
    return plane(i, "clip(" + geqRGB(rx, ry)[0] + ",0,255)", "clip(" + geqRGB(gx, gy)[1] + ",0,255)",
                 "clip(" + geqRGB(bx, by)[2] + ",0,255)");
}

} // namespace

std::vector<std::string> mixThenLook(const Ctx& ctx) {
    const bool burn = ctx.kind == TransitionKind::filmBurn;
    const double c = burn ? 0.42 : 0.35;
    const double d = burn ? 0.18 : 0.30000000000000004;
    std::vector<std::string> terms;
    for (const Frame& f : ctx.frames) {
        const double e = curve(easing(ctx.kind, ctx.params), f.raw);
        const double u = std::clamp((e - c) / d, 0.0, 1.0);
        const double w = u * u * (3 - 2 * u);
        terms.push_back(w < 0.001 ? "A" : (w > 0.999 ? "B" : "A+(B-A)*" + w6(w)));
    }
    const std::string mix = ctx.out + "_mix";
    const std::string full = ctx.out + "_mx444";
    std::vector<std::string> lines{customLine(ctx, ctx.a, ctx.b, tree("(1-P)", ctx.raws(), terms), mix),
                                   to444(mix, full)};
    lines.push_back(geqPass(full, ctx.out, "", outgoingSide(ctx), termsOf(ctx, [&](int i, const Frame& f) {
                                return burn ? filmBurnTerm(ctx, i, f) : rgbSplitTerm(ctx, i, f);
                            })));
    return lines;
}

} // namespace rediv::FFmpegTransitions
