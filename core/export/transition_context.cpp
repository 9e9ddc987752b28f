#include "export/transition_context.h"

#include <algorithm>
#include <cmath>

#include "export/export_text.h"

namespace rediv::FFmpegTransitions {

namespace {
constexpr std::size_t kMaxFrames = 100000;

struct Run {
    double first = 0;
    double last = 0;
    const std::string* value = nullptr;
};

void build(const std::vector<Run>& runs, std::size_t lo, std::size_t hi, const std::string& variable,
           std::string& out) {
    if (lo == hi) {
        out += *runs[lo].value;
        return;
    }
    const std::size_t m = (lo + hi + 1) / 2;
    out += "if(lt(" + variable + "," + n((runs[m - 1].last + runs[m].first) * 0.5) + "),";
    build(runs, lo, m - 1, variable, out);
    out += ',';
    build(runs, m, hi, variable, out);
    out += ')';
}

} // namespace

std::vector<Frame> frames(double offset, double duration, double fps) {
    std::vector<Frame> out;
    if (!(duration > 0) || !(fps > 0) || !std::isfinite(offset) || !std::isfinite(duration) || !std::isfinite(fps))
        return out;
    const double first = std::ceil((offset - 0.0001) * fps);
    if (!std::isfinite(first) || std::fabs(first) > 9.0e15)
        return out;
    const auto i0 = static_cast<std::int64_t>(first);
    const double t0 = static_cast<double>(i0) / fps;
    for (std::int64_t i = i0; out.size() < kMaxFrames; ++i) {
        const double t = static_cast<double>(i) / fps;
        if (t > offset + duration + 0.0001)
            break;
        Frame f;
        f.t = t;
        f.tb = t - t0;
        f.raw = std::clamp((t - offset) / duration, 0.0, 1.0);
        f.f30 = static_cast<std::int64_t>(std::round((t - offset) * 30));
        out.push_back(f);
    }
    return out;
}

Affine Affine::inverse() const {
    const double det = a * d - b * c;
    if (!(std::fabs(det) > 1e-12))
        return {0, 0, 0, 0, -1000000, -1000000};
    Affine r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

bool Affine::isIdentity() const {
    return std::fabs(a - 1) < 1e-9 && std::fabs(d - 1) < 1e-9 && std::fabs(b) < 1e-9 && std::fabs(c) < 1e-9 &&
           std::fabs(tx) < 1e-9 && std::fabs(ty) < 1e-9;
}

Affine Affine::scale(double m, double cx, double cy) { return {m, 0, 0, m, cx - m * cx, cy - m * cy}; }

double Ctx::k() const { return 0.35 + 0.65 * intensity(params); }

double Ctx::blur() const { return rediv::blur(params); }

std::vector<double> Ctx::times() const {
    std::vector<double> out;
    for (const Frame& f : frames)
        out.push_back(f.t);
    return out;
}

std::vector<double> Ctx::bTimes() const {
    std::vector<double> out;
    for (const Frame& f : frames)
        out.push_back(f.tb);
    return out;
}

std::vector<double> Ctx::raws() const {
    std::vector<double> out;
    for (const Frame& f : frames)
        out.push_back(f.raw);
    return out;
}

std::string w6(double value) {
    std::string text = ExportText::f6(value);
    if (text == "-0.000000")
        return "0.000000";
    return text;
}

std::string n(double value) {
    if (!std::isfinite(value))
        return "0.000000";
    const std::string text = w6(value);
    if (!text.empty() && text.front() == '-')
        return "(" + text + ")";
    return text;
}

std::string rounded(const std::string& expression) {
    if (expression == "A" || expression == "B" || expression == "A+B" || expression == "p(X,Y)" || expression == "0")
        return expression;
    return "(" + expression + ")+0.5";
}

std::string tree(const std::string& variable, const std::vector<double>& times,
                 const std::vector<std::string>& values) {
    std::vector<Run> runs;
    for (std::size_t i = 0; i < values.size() && i < times.size(); ++i) {
        if (!runs.empty() && *runs.back().value == values[i]) {
            runs.back().last = times[i];
            continue;
        }
        runs.push_back({times[i], times[i], &values[i]});
    }
    if (runs.empty())
        return "0";
    std::string out;
    build(runs, 0, runs.size() - 1, variable, out);
    return out;
}

std::string perFrame(const Ctx& ctx, const PlaneTerm& term) {
    const std::vector<double> raws = ctx.raws();
    std::string e[3];
    for (int plane = 0; plane < 3; ++plane) {
        std::vector<std::string> terms;
        terms.reserve(ctx.frames.size());
        for (const Frame& f : ctx.frames)
            terms.push_back(term(plane, f));
        e[plane] = tree("(1-P)", raws, terms);
    }
    if (e[0] == e[1] && e[1] == e[2])
        return e[0];
    if (e[1] == e[2])
        return "if(eq(PLANE,0)," + e[0] + "," + e[1] + ")";
    return "if(eq(PLANE,0)," + e[0] + ",if(eq(PLANE,1)," + e[1] + "," + e[2] + "))";
}

std::string fadeLine(const std::string& a, const std::string& b, double duration, double offset,
                     const std::string& out) {
    return "[" + a + "][" + b + "]xfade=transition=fade:duration=" + ExportText::f6(duration) +
           ":offset=" + ExportText::f6(offset) + "[" + out + "]";
}

std::string customLine(const Ctx& ctx, const std::string& A, const std::string& B, const std::string& expression,
                       const std::string& out) {
    return "[" + A + "][" + B + "]xfade=transition=custom:expr='" + rounded(expression) +
           "':duration=" + ExportText::f6(ctx.duration) + ":offset=" + ExportText::f6(ctx.offset) + "[" + out + "]";
}

std::string geqMap(const Affine& m) {
    return "st(2," + n(m.a) + "*ld(0)+" + n(m.c) + "*ld(1)+" + n(m.tx) + ");st(3," + n(m.b) + "*ld(0)+" + n(m.d) +
           "*ld(1)+" + n(m.ty) + ")";
}

GeqSide outgoingSide(const Ctx& ctx) {
    const double half = 0.5 / ctx.fps;
    if (ctx.frames.empty())
        return {{}, ctx.offset - half, ctx.offset + ctx.duration + half};
    return {ctx.times(), ctx.frames.front().t - half, ctx.frames.back().t + half};
}

GeqSide incomingSide(const Ctx& ctx) {
    const double half = 0.5 / ctx.fps;
    if (ctx.frames.empty())
        return {{}, -1, ctx.duration + half};
    return {ctx.bTimes(), -1, ctx.frames.back().tb + half};
}

std::string geqPass(const std::string& input, const std::string& output, const std::string& prefix,
                    const GeqSide& side, const std::vector<std::vector<std::string>>& terms) {
    std::string e[3];
    for (int plane = 0; plane < 3; ++plane)
        e[plane] = tree("T", side.times, terms[static_cast<std::size_t>(plane)]);
    std::string planes = "lum='" + prefix + rounded(e[0]) + "'";
    if (!(e[1] == e[0] && e[2] == e[0]))
        planes += ":cb='" + prefix + rounded(e[1]) + "':cr='" + prefix + rounded(e[2]) + "'";
    return "[" + input + "]geq=" + planes + ":enable='between(t," + ExportText::f6(side.lo) + "," +
           ExportText::f6(side.hi) + ")'[" + output + "]";
}

std::vector<std::string> twoSided(const Ctx& ctx, const std::string& prefix,
                                  const std::vector<std::vector<std::string>>& termsA,
                                  const std::vector<std::vector<std::string>>& termsB) {
    return {geqPass(ctx.a, ctx.out + "_ga", prefix, outgoingSide(ctx), termsA),
            geqPass(ctx.b, ctx.out + "_gb", prefix, incomingSide(ctx), termsB),
            customLine(ctx, ctx.out + "_ga", ctx.out + "_gb", "A+B", ctx.out)};
}

} // namespace rediv::FFmpegTransitions
