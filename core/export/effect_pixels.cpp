#include "export/ffmpeg_effects.h"

#include <algorithm>
#include <cmath>

#include "export/export_plan.h"
#include "export/export_text.h"
#include "timeline/color_grade_lut.h"

namespace rediv::FFmpegEffects {

namespace {

using ExportText::f6;
using ExportText::integer;
using K = VideoEffectKind;

constexpr const char* kToRGB = "scale=in_color_matrix=bt709:out_color_matrix=bt709,format=gbrp16le";
constexpr const char* kToRGB12 = "scale=in_color_matrix=bt709:out_color_matrix=bt709,format=gbrp12le";
constexpr const char* kToYUV = "scale=in_color_matrix=bt709:out_color_matrix=bt709:out_range=tv,format=yuv420p";

// rgbashift moves a plane by at most 255 pixels.
constexpr std::int64_t kMaxShift = 255;

bool isPixelLook(VideoEffectKind kind) {
    return kind == K::rgbSplit || kind == K::blurIn || kind == K::mono || kind == K::mirror || kind == K::glow ||
           kind == K::blurWobble || kind == K::softBlur;
}

std::string num(std::int64_t value) { return integer(static_cast<long long>(value)); }

// How strongly a look applies: mono and mirror blend 0 … 1, the others scale
// their own look from a nominal full strength of 0.6.
double amount(const VideoEffect& e) {
    const double i = strength(e);
    if (e.kind == K::mono || e.kind == K::mirror)
        return std::clamp(i, 0.0, 1.0);
    return std::max(i, 0.0) / 0.6;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

struct Look {
    int w, h;
    double fps, k, M;
    std::string monoPath;
};

// The look as chains from "[B b]" to "[B c]".
std::optional<std::vector<std::string>> look(const VideoEffect& e, const Span& span, double t, const Look& c,
                                const std::string& B) {
    const std::string in = "[" + B + "b]";
    const std::string out = "[" + B + "c]";
    const double s = e.start;
    const double R = rate(e);
    const Frames frames{span.first, span.last};
    auto own = [&](std::int64_t m) { return std::max(0.0, static_cast<double>(m) / c.fps - s); };
    switch (e.kind) {
    case K::rgbSplit: {
        auto shift = [&](std::int64_t m) -> std::int64_t {
            const double l = (0.4 * std::sin(20 * R * own(m)) + 0.6) * (18 * t + 8) * c.k;
            if (!(l > 0.25))
                return 0;
            return std::min<std::int64_t>(static_cast<std::int64_t>(std::round(std::min(l, 1e6))), kMaxShift);
        };
        const std::string instance = "rgbashift@" + B;
        const std::string timeline =
            commands({{instance, "rh"}, {instance, "gh"}, {instance, "bh"}}, frames, c.fps, 0.5, [&](std::int64_t m) {
                const std::int64_t l = shift(m);
                return std::vector<std::string>{num(l), num(-l), num(-l)};
            });
        const std::int64_t l0 = shift(span.first);
        return {{in + kToRGB + "," + timeline + "," + instance + "=rh=" + num(l0) + ":gh=" + num(-l0) +
                 ":bh=" + num(-l0) + ":edge=smear," + kToYUV + out}};
    }
    case K::blurIn: {
        auto sigma = [&](std::int64_t m) {
            const double p = std::clamp((static_cast<double>(m) / c.fps - s) / std::max(e.duration, 0.05), 0.0, 1.0);
            return (1 - p) * 30 * t * c.k;
        };
        return {{in + blurCommands(B, frames, c.fps, sigma) + "," + blur(sigma(span.first), B) + out}};
    }
    case K::mono:
        return {{in + kToRGB + ",lut3d=file=" + ColorGradeLUT::filterValue(c.monoPath) + ":interp=trilinear," +
                 kToYUV + out}};
    case K::mirror:
        return {{in + "split[" + B + "m0][" + B + "m1]", "[" + B + "m1]crop=iw/2:ih:0:0,hflip[" + B + "m2]",
                 "[" + B + "m0][" + B + "m2]overlay=x=main_w-overlay_w:y=0" + out}};
    case K::glow:
        return {{in + kToRGB12 + ",split[" + B + "g0][" + B + "g1]",
                 "[" + B + "g1]gblur=sigma=" + f6(std::min(14 * c.k * 1.025, 1024.0)) + ":steps=6[" + B + "g2]",
                 "[" + B + "g0][" + B + "g2]blend=all_mode=screen:all_opacity=" + f6(std::min(0.6 * t, 1.0)) + "," +
                     kToYUV + out}};
    case K::blurWobble: {
        auto sigma = [&](std::int64_t m) { return (0.5 * std::sin(4.2 * R * own(m)) + 0.5) * 14 * t * c.k; };
        const std::string z = f6(1 + 0.05 * t);
        // The margin never grows past the frame's long side, so the padded
        // picture stays a size FFmpeg can allocate.
        const std::int64_t E = 2 * static_cast<std::int64_t>(std::ceil(std::min(0.02 * t * c.M, c.M))) + 4;
        const std::string tp = "(max(0,(" + num(span.first) + "+in-1)/" + f6(c.fps) + "-" + f6(s) + ")*" + f6(R) + ")";
        const std::string dx = "(" + f6(0.014 * t * c.w) + "*sin(2.6*" + tp + "))";
        const std::string dy = "(" + f6(0.01 * t * c.h) + "*cos(3.4*" + tp + "))";
        const std::string e_ = num(E);
        const std::string wE = num(c.w + E);
        const std::string hE = num(c.h + E);
        const std::string X0 = "((-" + e_ + "-" + dx + ")/" + z + "+" + e_ + ")";
        const std::string X1 = "((" + wE + "-" + dx + ")/" + z + "+" + e_ + ")";
        const std::string Y0 = "(" + hE + "-(" + hE + "-" + dy + ")/" + z + ")";
        const std::string Y2 = "(" + hE + "+(" + e_ + "+" + dy + ")/" + z + ")";
        return {{in + blurCommands(B, frames, c.fps, sigma) + "," + blur(sigma(span.first), B) + ",pad=" +
               num(c.w + 2 * E) + ":" + num(c.h + 2 * E) + ":" + e_ + ":" + e_ + ":black,perspective=x0='" + X0 +
               "':y0='" + Y0 + "':x1='" + X1 + "':y1='" + Y0 + "':x2='" + X0 + "':y2='" + Y2 + "':x3='" + X1 +
               "':y3='" + Y2 + "':interpolation=linear:eval=frame,crop=" + integer(c.w) + ":" + integer(c.h) + ":" +
               e_ + ":" + e_ + out}};
    }
    case K::softBlur: {
        const double sigma = 20 * t * c.k;
        if (!(sigma >= 0.5))
            return std::nullopt;
        return {{in + blur(sigma) + out}};
    }
    default: return std::nullopt;
    }
}

std::string monoPath(const std::optional<std::string>& lutFolder) {
    std::string folder = lutFolder ? *lutFolder : MachineFacts::current().temporaryFolder;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    std::string name = ColorGradeLUT::fileName(monoCubeText());
    name.replace(0, std::string_view("grade-").size(), "fx-mono-");
    return folder + "/" + name;
}

} // namespace

Pixels pixels(const std::vector<VideoEffect>& effects, int width, int height, double fps, double total,
              const std::optional<std::string>& lutFolder, const std::string& input, const LabelMaker& label) {
    Pixels out{{}, input, {}};
    Look c{width, height, fps, std::min(width, height) / 1080.0, static_cast<double>(std::max(width, height)), ""};
    const double endLimit = total - 0.5 / fps;
    int n = 0;
    for (const VideoEffect& e : effects) {
        if (!isPixelLook(e.kind))
            continue;
        const auto span = frameSpan(e, fps, total);
        const double t = amount(e);
        if (!span || !(t > 0.001))
            continue;
        if (e.kind == K::mono && c.monoPath.empty())
            c.monoPath = monoPath(lutFolder);
        const std::string L = label(n);
        const std::string B = L + "x";
        const auto X = look(e, *span, t, c, B);
        if (!X)
            continue;
        if (e.kind == K::mono)
            out.luts.emplace(c.monoPath, monoCubeText());
        const std::string ta = f6((static_cast<double>(span->first) - 0.5) / fps);
        const std::string tb = f6((static_cast<double>(span->last) + 0.5) / fps);
        const bool before = span->firstUnheld > 0;
        const bool after = endLimit > (static_cast<double>(span->last) + 0.5) / fps;
        const int parts = 1 + (before ? 1 : 0) + (after ? 1 : 0);
        auto sub = [&](const char* suffix) { return "[" + B + suffix + "]"; };

        out.chains.push_back("[" + out.output + "]split=" + integer(parts) + (before ? sub("p") : "") + sub("d") +
                             (after ? sub("q") : ""));
        if (before)
            out.chains.push_back(sub("p") + "trim=end=" + ta + ",setpts=PTS-STARTPTS" + sub("0"));
        out.chains.push_back(sub("d") + "trim=" + (before ? "start=" + ta + ":" : "") + "end=" + tb + sub("b"));
        if (after)
            out.chains.push_back(sub("q") + "trim=start=" + tb + ",setpts=PTS-STARTPTS" + sub("2"));
        const bool blends = (e.kind == K::mono || e.kind == K::mirror) && t < 0.999;
        if (blends) {
            out.chains.push_back(sub("b") + "split" + sub("k0") + sub("k1"));
            for (const std::string& chain : *X)
                out.chains.push_back(replaced(replaced(chain, sub("b"), sub("k1")), sub("c"), sub("k2")));
            out.chains.push_back(sub("k0") + sub("k2") + "mix=inputs=2:weights='" + f6(1 - t) + " " + f6(t) + "'" +
                                 sub("c"));
        } else {
            out.chains.insert(out.chains.end(), X->begin(), X->end());
        }
        out.chains.push_back(sub("c") + "format=yuv420p,setpts=PTS-STARTPTS" + sub("1"));
        out.chains.push_back(std::string(before ? sub("0") : "") + sub("1") + (after ? sub("2") : "") +
                             "concat=n=" + integer(parts) + ":v=1:a=0,setpts=N/(" + f6(fps) + "*TB)[" + L + "]");
        out.output = L;
        ++n;
    }
    return out;
}

} // namespace rediv::FFmpegEffects
