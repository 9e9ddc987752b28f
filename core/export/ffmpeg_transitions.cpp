#include "export/ffmpeg_transitions.h"

#include "export/export_text.h"
#include "timeline/timeline_segment.h"

namespace rediv::FFmpegTransitions {

namespace {

using ExportText::f6;

std::vector<std::string> lookPair(const Ctx& ctx, bool fullFrameLater) {
    const bool midpoint = ctx.kind == TransitionKind::glitch || ctx.kind == TransitionKind::pixelate ||
                          ctx.kind == TransitionKind::flashCut;
    const std::string target = fullFrameLater ? ctx.out : ctx.out + "_m";
    std::vector<std::string> lines;
    if (midpoint)
        lines = {midpointCut(ctx, target)};
    else if (ctx.kind == TransitionKind::whipPan)
        lines = slidePush(ctx, target);
    else
        lines = dissolve(ctx, target);
    if (fullFrameLater)
        return lines;
    const auto look = post(ctx, target, ctx.out);
    if (!look) {
        lines.push_back("[" + target + "]null[" + ctx.out + "]");
        return lines;
    }
    lines.insert(lines.end(), look->begin(), look->end());
    return lines;
}

std::string whitePlatePass(const Ctx& ctx, const std::string& input, const std::string& output) {
    static const char* sources[3] = {"lum(X,Y)", "cb(X,Y)", "cr(X,Y)"};
    std::vector<std::vector<std::string>> terms(3);
    for (int plane = 0; plane < 3; ++plane) {
        const std::string source = sources[plane];
        const double white = plane == 0 ? 235 : 128;
        for (const Frame& f : ctx.frames) {
            const double L = whitePlate(f.raw);
            terms[static_cast<std::size_t>(plane)].push_back(
                L < 0.0001 ? source : source + "+(" + n(white) + "-" + source + ")*" + w6(L));
        }
    }
    return geqPass(input, output, "", outgoingSide(ctx), terms);
}

} // namespace

bool hasFFmpegFullFramePass(TransitionKind kind) {
    switch (kind) {
    case TransitionKind::dipWhite:
    case TransitionKind::zoomBlur:
    case TransitionKind::whipPan:
    case TransitionKind::glitch:
    case TransitionKind::pixelate:
    case TransitionKind::flashCut:
    case TransitionKind::lightLeak: return true;
    default: return false;
    }
}

bool isBuilt(TransitionKind kind) {
    switch (kind) {
    case TransitionKind::dissolve:
    case TransitionKind::dipBlack:
    case TransitionKind::dipWhite:
    case TransitionKind::zoom:
    case TransitionKind::zoomPunch:
    case TransitionKind::spin:
    case TransitionKind::blurDissolve:
    case TransitionKind::slide:
    case TransitionKind::slideDown:
    case TransitionKind::slideUp:
    case TransitionKind::push:
    case TransitionKind::pushRight:
    case TransitionKind::slideBlur:
    case TransitionKind::wipeLeft:
    case TransitionKind::wipeRight:
    case TransitionKind::wipeUp:
    case TransitionKind::wipeDown:
    case TransitionKind::circleWipe:
    case TransitionKind::diamondWipe:
    case TransitionKind::radialWipe:
    case TransitionKind::blinds:
    case TransitionKind::spinZoom:
    case TransitionKind::crossZoom:
    case TransitionKind::stretch:
    case TransitionKind::swirl:
    case TransitionKind::zoomBlur:
    case TransitionKind::whipPan:
    case TransitionKind::glitch:
    case TransitionKind::pixelate:
    case TransitionKind::flashCut:
    case TransitionKind::lightLeak:
    case TransitionKind::rgbSplit:
    case TransitionKind::filmBurn:
    case TransitionKind::ripple:
    case TransitionKind::flashBright:
    case TransitionKind::zoomOut:
    case TransitionKind::cameraShake:
    case TransitionKind::flip: return true;
    default: return false;
    }
}

std::vector<std::string> join(const TimelineSegment& outgoing, double duration, double offset, int width, int height,
                              double fps, const std::string& a, const std::string& b, const std::string& out,
                              bool fullFrameLater) {
    Ctx ctx;
    ctx.kind = outgoing.transitionKind;
    ctx.params = outgoing.transitionParams;
    ctx.W = width;
    ctx.H = height;
    ctx.fps = fps > 0 ? fps : 30;
    ctx.offset = offset;
    ctx.duration = duration;
    ctx.a = a;
    ctx.b = b;
    ctx.out = out;
    ctx.frames = frames(offset, duration, ctx.fps);
    if (ctx.frames.size() < 2)
        return {fadeLine(a, b, duration, offset, out)};
    return chains(ctx, fullFrameLater);
}

std::vector<std::string> chains(const Ctx& ctx, bool fullFrameLater) {
    switch (ctx.kind) {
    case TransitionKind::dissolve: return dissolve(ctx);
    case TransitionKind::dipBlack: return dipBlack(ctx);
    case TransitionKind::dipWhite: return dipWhite(ctx, !fullFrameLater);
    case TransitionKind::slide:
    case TransitionKind::slideDown:
    case TransitionKind::slideUp:
    case TransitionKind::push:
    case TransitionKind::pushRight: return slidePush(ctx);
    case TransitionKind::zoom: return zoom(ctx);
    case TransitionKind::zoomPunch: return zoomPunch(ctx);
    case TransitionKind::spin: return spin(ctx);
    case TransitionKind::blurDissolve: return blurDissolve(ctx);
    case TransitionKind::slideBlur: return slideBlur(ctx);
    case TransitionKind::wipeLeft:
    case TransitionKind::wipeRight:
    case TransitionKind::wipeUp:
    case TransitionKind::wipeDown: return wipe(ctx);
    case TransitionKind::circleWipe:
    case TransitionKind::diamondWipe:
    case TransitionKind::radialWipe:
    case TransitionKind::blinds: return mask(ctx);
    case TransitionKind::spinZoom:
    case TransitionKind::crossZoom:
    case TransitionKind::stretch:
    case TransitionKind::swirl: return halves(ctx);
    case TransitionKind::rgbSplit:
    case TransitionKind::filmBurn: return mixThenLook(ctx);
    case TransitionKind::ripple: return ripple(ctx);
    case TransitionKind::flashBright: return flashBright(ctx);
    case TransitionKind::zoomOut: return zoomOut(ctx);
    case TransitionKind::cameraShake: return cameraShake(ctx);
    case TransitionKind::flip: return flip(ctx);
    case TransitionKind::whipPan:
    case TransitionKind::zoomBlur:
    case TransitionKind::lightLeak:
    case TransitionKind::glitch:
    case TransitionKind::pixelate:
    case TransitionKind::flashCut: return lookPair(ctx, fullFrameLater);
    default: return dissolve(ctx);
    }
}

std::optional<std::vector<std::string>> fullFramePass(TransitionKind kind, const TransitionParams& params,
                                                      double lower, double upper, int width, int height, double fps,
                                                      const std::string& input, const std::string& output) {
    if (!hasFFmpegFullFramePass(kind))
        return std::nullopt;
    Ctx ctx;
    ctx.kind = kind;
    ctx.params = params;
    ctx.W = width;
    ctx.H = height;
    ctx.fps = fps > 0 ? fps : 30;
    ctx.offset = lower;
    ctx.duration = upper - lower;
    ctx.frames = frames(lower, ctx.duration, ctx.fps);
    ctx.a = input;
    ctx.b = input;
    ctx.out = output;
    if (ctx.frames.size() < 2)
        return std::vector<std::string>{"[" + input + "]null[" + output + "]"};
    if (kind == TransitionKind::dipWhite)
        return std::vector<std::string>{whitePlatePass(ctx, input, output)};
    return post(ctx, input, output);
}


} // namespace rediv::FFmpegTransitions
