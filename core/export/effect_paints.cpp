#include "export/ffmpeg_effects.h"

#include <algorithm>
#include <cmath>

#include "export/export_text.h"

namespace rediv::FFmpegEffects {

namespace {

using ExportText::f6;
using ExportText::fixed;
using ExportText::integer;
using K = VideoEffectKind;

bool isPlate(VideoEffectKind kind) {
    return kind == K::flashWhite || kind == K::dipWhite || kind == K::dipBlack || kind == K::strobe ||
           kind == K::vignette;
}

std::string num(std::int64_t value) { return integer(static_cast<long long>(value)); }

// The radial alpha of the vignette: clear inside half the radius, opaque at the corners.
std::string vignetteMask() {
    const std::string R = "(hypot((X-W/2)/(W/2),(Y-H/2)/(H/2))/sqrt(2))";
    return "255*if(lt(" + R + ",0.5),0,if(lt(" + R + ",0.82),0.55*(" + R + "-0.5)/0.32,0.55+0.45*min(1,(" + R +
           "-0.82)/0.18)))";
}

struct Context {
    int w;
    int h;
    double fps;
};

void plate(const VideoEffect& e, const Span& span, const Context& c, const std::string& running,
           const std::string& L, std::vector<std::string>& chains) {
    const std::string P = "p" + L;
    const std::int64_t N = span.last - span.first + 1;
    const std::string size = integer(c.w) + "x" + integer(c.h);
    std::string source;
    if (e.kind == K::vignette) {
        source = "color=c=black:s=" + size + ":r=" + f6(c.fps) + ":d=" + f6(1 / c.fps) +
                 ",format=rgba,geq=r=0:g=0:b=0:a='" + vignetteMask() + "',loop=loop=" + num(N) +
                 ":size=1,setpts=N/(" + f6(c.fps) + "*TB)";
    } else {
        source = "color=c=" + std::string(e.kind == K::dipBlack ? "black" : "white") + ":s=" + size +
                 ":r=" + f6(c.fps) + ":d=" + f6((static_cast<double>(N) + 0.5) / c.fps) + ",format=rgba";
    }
    const std::string shift = "settb=AVTB,setpts=PTS+" + f6(span.tA) + "/TB";
    auto opacity = [&](std::int64_t m) {
        return fixed(plateOpacity(e, span.lo, span.hi, static_cast<double>(m) / c.fps), 4);
    };
    const std::string timeline =
        commands({{"colorchannelmixer@" + P, "aa"}}, {span.first, span.last}, c.fps, 0.75,
                 [&](std::int64_t m) { return std::vector<std::string>{opacity(m)}; });
    chains.push_back(source + "," + shift + "," + timeline + ",colorchannelmixer@" + P + "=aa=" + opacity(span.first) +
                     "[" + P + "]");
    chains.push_back("[" + running + "][" + P + "]overlay=0:0:eof_action=pass:enable='gte(t," + f6(span.tA) +
                     ")*lt(t," + f6(span.tB) + ")'[" + L + "]");
}

void letterbox(const VideoEffect& e, const Span& span, const Context& c, const std::string& running,
               const std::string& L, std::vector<std::string>& chains) {
    const std::string P = "p" + L;
    const std::int64_t N = span.last - span.first + 1;
    // Bars taller than the frame would ask FFmpeg for pictures of any size: a
    // bar never covers more than the whole frame.
    const double bh = std::min(c.h * (0.05 + 0.09 * strength(e)), static_cast<double>(c.h));
    const std::int64_t b = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(std::max(bh, 0.0))));
    const double D = span.hi - span.lo;
    const double r3 = std::min(D / 3, 0.3);
    const std::vector<Key> hidden{{span.lo, bh},
                                  {span.lo + r3, 0, Curve::cubicEaseOut},
                                  {span.hi - r3, 0, Curve::linear},
                                  {span.hi, bh, Curve::cubicEaseIn}};
    auto shown = [&](std::int64_t m) -> std::int64_t {
        const double t = static_cast<double>(m) / c.fps;
        if (!(span.lo <= t && t < span.hi) || !(bh > 0))
            return 0;
        const double visible = std::clamp(bh - keyed(hidden, t), 0.0, bh);
        return static_cast<std::int64_t>(std::round(visible));
    };
    const std::string w = integer(c.w);
    const std::string Q = "color=c=black:s=" + w + "x" + num(b) + ":r=" + f6(c.fps) +
                          ":d=" + f6((static_cast<double>(N) + 0.5) / c.fps) + ",format=rgba,pad=" + w + ":" +
                          num(2 * b) + ":0:0:color=black@0";
    const std::string shift = "settb=AVTB,setpts=PTS+" + f6(span.tA) + "/TB";
    const Frames frames{span.first, span.last};
    const std::string top = commands({{"crop@t" + P, "y"}}, frames, c.fps, 0.75,
                                     [&](std::int64_t m) { return std::vector<std::string>{num(b - shown(m))}; });
    const std::string bottom = commands({{"crop@b" + P, "y"}}, frames, c.fps, 0.75,
                                        [&](std::int64_t m) { return std::vector<std::string>{num(shown(m))}; });
    const std::string window = "enable='gte(t," + f6(span.tA) + ")*lt(t," + f6(span.tB) + ")'";
    chains.push_back(Q + "," + shift + "," + top + ",crop@t" + P + "=" + w + ":" + num(b) + ":0:" +
                     num(b - shown(span.first)) + ":exact=1[t" + P + "]");
    chains.push_back(Q + ",vflip," + shift + "," + bottom + ",crop@b" + P + "=" + w + ":" + num(b) + ":0:" +
                     num(shown(span.first)) + ":exact=1[b" + P + "]");
    chains.push_back("[" + running + "][t" + P + "]overlay=0:0:eof_action=pass:" + window + "[m" + P + "]");
    chains.push_back("[m" + P + "][b" + P + "]overlay=0:" + num(c.h - b) + ":eof_action=pass:" + window + "[" + L +
                     "]");
}

} // namespace

Painted paints(const std::vector<VideoEffect>& effects, int width, int height, double fps, double total,
               const std::string& input, const LabelMaker& label) {
    Painted out{{}, input};
    const Context c{width, height, fps};
    int n = 0;
    for (const VideoEffect& e : effects) {
        if (!isPlate(e.kind) && e.kind != K::letterbox)
            continue;
        const auto span = frameSpan(e, fps, 0.999996 * total);
        if (!span)
            continue;
        const std::string L = label(n);
        if (e.kind == K::letterbox)
            letterbox(e, *span, c, out.output, L, out.chains);
        else
            plate(e, *span, c, out.output, L, out.chains);
        out.output = L;
        ++n;
    }
    return out;
}

} // namespace rediv::FFmpegEffects
