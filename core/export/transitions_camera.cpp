#include <algorithm>
#include <cmath>

#include "export/ffmpeg_transitions.h"
#include "export/transition_colour.h"

namespace rediv::FFmpegTransitions {

namespace {

constexpr double kPi = 3.14159265358979323846;

double cubicInOut(double x) { return x < 0.5 ? 4 * x * x * x : 1 - std::pow(2 - 2 * x, 3) / 2; }

double eased(const Ctx& ctx, double x) {
    const double c = std::clamp(x, 0.0, 1.0);
    return TransitionTiming::isEased(ctx.kind, ctx.params) ? curve(easing(ctx.kind, ctx.params), c) : cubicInOut(c);
}

double smooth(double x) { return x * x * (3 - 2 * x); }

} // namespace

std::vector<std::pair<long long, double>> zoomOutShadowProfile(double length, double scale, double shortSide) {
    const double lo = (length / 2 - scale * length / 2) / 8;
    const double hi = (length / 2 + scale * length / 2) / 8;
    const double sigma = shortSide * 0.025 / 8;
    const double V = sigma * sigma + 1.0 / 12;
    const long long r = static_cast<long long>(std::ceil(4 * std::sqrt(V))) + 1;
    std::vector<double> kernel;
    double sum = 0;
    for (long long i = -r; i <= r; ++i) {
        kernel.push_back(std::exp(-static_cast<double>(i * i) / (2 * V)));
        sum += kernel.back();
    }
    for (double& k : kernel)
        k /= sum;
    std::vector<std::pair<long long, double>> profile;
    const long long first = static_cast<long long>(std::floor(lo)) - r - 1;
    const long long last = static_cast<long long>(std::ceil(hi)) + r + 1;
    for (long long j = first; j <= last; ++j) {
        double v = 0;
        for (long long i = -r; i <= r; ++i)
            v += kernel[static_cast<std::size_t>(i + r)] *
                 std::max(0.0, std::min(hi, static_cast<double>(j - i + 1)) - std::max(lo, static_cast<double>(j - i)));
        if (v > 1e-5)
            profile.emplace_back(j, v);
    }
    return profile;
}

std::string ramps(const std::vector<std::pair<long long, double>>& profile, const std::string& x) {
    if (profile.empty())
        return "0";
    const std::string u = "(" + x + "/8-0.5)";
    std::vector<std::pair<long long, double>> walk = profile;
    walk.emplace_back(profile.back().first + 1, 0);
    long long lastIndex = profile.front().first - 1;
    double last = 0;
    std::string out;
    auto add = [&](double d, long long index) {
        out += (out.empty() ? "" : "+") + n(d) + "*clip(" + u + "-" + std::to_string(index) + ",0,1)";
    };
    for (const auto& [j, v] : walk) {
        if (j > lastIndex + 1 && last != 0) {
            add(-last, lastIndex);
            last = 0;
        }
        const double d = v - last;
        if (std::fabs(d) > 1e-6)
            add(d, j - 1);
        lastIndex = j;
        last = v;
    }
    return out.empty() ? "0" : out;
}

std::vector<std::string> zoomOut(const Ctx& ctx) {
    const double W = ctx.W;
    const double H = ctx.H;
    const double cx = W / 2;
    const double cy = H / 2;
    const double B = 1.6 * ctx.blur();
    const double d = std::max(ctx.duration, 0.05);
    const double shortSide = std::min(W, H);
    const double u = shortSide * 0.025 * 0.125;
    const double L = std::sqrt(u * u + 0.16) * 8 * 2.56;
    const bool small = u < 1.5;
    auto edge = [&](double Z, double s, const std::string& C) -> std::string {
        if (small) {
            const auto profile = zoomOutShadowProfile(Z, s, shortSide);
            if (profile.empty())
                return "0";
            return "if(lte(" + C + "," + n(profile.front().first * 8.0 - 4) + "),0,if(gte(" + C + "," +
                   n(profile.back().first * 8.0 + 12) + "),0," + ramps(profile, C) + "))";
        }
        const double h = Z / 2;
        const double half = s * Z / 2;
        const std::string D = "abs(" + C + "-" + n(h) + ")";
        auto Q = [&](double v) {
            return "(st(9,clip((" + C + "-" + n(v - L) + ")/" + n(2 * L) + ",0,1));ld(9)*ld(9)*ld(9)*(ld(9)*(6*ld(9)-15)+10))";
        };
        return "if(lte(" + D + "," + n(half - L) + "),1,if(gte(" + D + "," + n(half + L) + "),0," + Q(h - half) + "-" +
               Q(h + half) + "))";
    };
    std::vector<std::vector<std::string>> termsA(3);
    std::vector<std::string> termsB;
    for (const Frame& f : ctx.frames) {
        const double r = f.raw;
        const double spread = std::min(6 * std::min(r, 1 - r), 1.0) * (0.03333333333333333 / d) * B;
        std::vector<double> es;
        if (spread >= 0.004)
            for (int j = 0; j < 5; ++j)
                es.push_back(eased(ctx, std::clamp(r + (0.25 * j - 0.5) * spread, 0.0, 1.0)));
        else
            es.push_back(eased(ctx, r));
        const double N = static_cast<double>(es.size());
        std::string a[3];
        std::string b;
        for (double e : es) {
            const double s = std::max(1 - 0.88 * e, 0.02);
            const double x0 = std::clamp(e / 0.15, 0.0, 1.0);
            const double x1 = std::clamp((e - 0.62) / 0.38, 0.0, 1.0);
            const double fade = 1 - smooth(x1);
            const double shadow = smooth(x0) * fade * 0.55;
            const double behind = 1 + (1 - e) * ctx.k() * 0.55;
            const std::string X = fade > 0.001 && shadow > 0.0001
                                      ? "st(8," + n(shadow) + "*" + edge(W, s, "ld(0)") + ");if(gt(ld(8),0),st(8,ld(8)*" +
                                            edge(H, s, "(" + n(H) + "-ld(1))") + "),0)"
                                      : "st(8,0)";
            const std::string card = geqMap(Affine::scale(s, cx, cy).inverse());
            if (fade > 0.001)
                for (int plane = 0; plane < 3; ++plane)
                    a[plane] += (a[plane].empty() ? "" : "+") + std::string("(") + card + ";st(4," + n(fade) + "*" +
                                kInside + ");if(lt(ld(4),1)," + X + ",st(8,0));" + n(1 / N) +
                                "*(if(gt(ld(4),0),ld(4)*" + kSample + ",0)+(1-ld(4))*ld(8)*" +
                                n(plane == 0 ? 16 : 128) + "))";
            const std::string C4 = fade > 0.001 ? "st(4," + n(fade) + "*" + kInside + ")" : "st(4,0)";
            b += (b.empty() ? "" : "+") + std::string("(") + card + ";" + C4 + ";if(lt(ld(4),1)," + X + ";" +
                 geqMap(Affine::scale(behind, cx, cy).inverse()) + ";" + n(1 / N) + "*(1-ld(4))*(1-ld(8))*" + kSample +
                 ",0))";
        }
        for (int plane = 0; plane < 3; ++plane)
            termsA[static_cast<std::size_t>(plane)].push_back(a[plane].empty() ? "0" : a[plane]);
        termsB.push_back(b);
    }
    return twoSided(ctx, kPixelPrefix, termsA, {termsB, termsB, termsB});
}

std::vector<std::string> cameraShake(const Ctx& ctx) {
    const double W = ctx.W;
    const double H = ctx.H;
    XorShift random(millisecondSeed(ctx.offset) * 2654435761u);
    double phase[6];
    double freq[6];
    for (double& p : phase) {
        const double u = random.draw();
        p = (u + u) * kPi;
    }
    for (double& f : freq)
        f = random.draw() * 7 + 8;
    auto noise = [&](int i, double t) {
        return 0.62 * std::sin(2 * kPi * freq[i] * t + phase[i]) +
               0.38 * std::sin(2 * kPi * 1.7 * freq[i + 3] * t + phase[i + 3]);
    };
    const double k = ctx.k();
    const double blur = ctx.blur();
    std::vector<std::string> outgoing;
    std::vector<std::string> incoming;
    for (const Frame& f : ctx.frames) {
        const double r = f.raw;
        const double env = std::pow(std::sin(kPi * r), 0.7);
        const double amp = (std::isfinite(env) ? env : 0) * k;
        const double pe = TransitionTiming::isEased(ctx.kind, ctx.params) ? curve(easing(ctx.kind, ctx.params), r) : r;
        const double m = std::clamp((pe - 0.42) / (0.58 - 0.42), 0.0, 1.0);
        const double X = m * m * (3 - 2 * m);
        const double tsec = static_cast<double>(f.f30) / 30;
        std::vector<double> times;
        if (blur <= 0.05 || amp <= 0.02) {
            times.push_back(tsec);
        } else {
            const double Q = blur * 0.35 / 30;
            for (int j = 0; j < 5; ++j)
                times.push_back(tsec + (j - 2) * Q / 2);
        }
        std::string out;
        std::string in;
        const double count = static_cast<double>(times.size());
        for (double t : times) {
            const double nx = noise(0, t);
            const double ny = noise(1, t);
            const double nr = noise(2, t);
            const double Tx = W * 0.055 * amp * nx;
            const double Ty = H * 0.03 * amp * ny;
            const double theta = nr * amp * 3.5 * kPi / 180;
            const double cs = std::fabs(std::cos(theta));
            const double sn = std::fabs(std::sin(theta));
            const double s = std::max((W * cs + H * sn) / W, (H * cs + W * sn) / H) + 2 * std::fabs(Tx) / W +
                             2 * std::fabs(Ty) / H + 0.01;
            Affine move;
            move.a = s * std::cos(-theta);
            move.b = s * std::sin(-theta);
            move.c = -s * std::sin(-theta);
            move.d = s * std::cos(-theta);
            move.tx = W / 2 - move.a * W / 2 - move.c * H / 2 + Tx;
            move.ty = H / 2 - move.b * W / 2 - move.d * H / 2 - Ty;
            const bool identity = move.isIdentity();
            const std::string store = identity ? "st(2,ld(0));st(3,ld(1))" : geqMap(move.inverse());
            const std::string read = identity ? "p(X,Y)" : kSample;
            if (1 - X > 0.0001)
                out += (out.empty() ? "" : "+") + std::string("(") + store + ";" + w6((1 - X) / count) + "*" + read + ")";
            if (X > 0.0001)
                in += (in.empty() ? "" : "+") + std::string("(") + store + ";" + n(X / count) + "*" + read + ")";
        }
        outgoing.push_back(out.empty() ? "0" : out);
        incoming.push_back(in.empty() ? "0" : in);
    }
    return twoSided(ctx, kPixelPrefix, {outgoing, outgoing, outgoing}, {incoming, incoming, incoming});
}

} // namespace rediv::FFmpegTransitions
