#include "export/plan_builder.h"

#include <algorithm>
#include <cmath>

#include "export/colour_steps.h"
#include "export/export_text.h"
#include "export/keyframe_expression.h"
#include "timeline/inset_metrics.h"

namespace rediv::FFmpegExport {

namespace {

using ExportText::f6;
using ExportText::integer;

constexpr double kPi = 3.14159265358979323846;

int evenSide(double x) {
    const double r = 2 * std::round(x * 0.5);
    if (!(r >= 2))
        return 2;
    return static_cast<int>(std::min(r, 200000.0));
}

std::string opacityStep(const Keyframed& o) {
    if (o.animated)
        return ",geq=lum='lum(X,Y)':cb='cb(X,Y)':cr='cr(X,Y)':a='alpha(X,Y)*max(0,min(1," + *o.animated + "))+0.5'";
    if (o.value < 0.999)
        return ",colorchannelmixer=aa=" + f6(o.value >= 0 ? o.value : 0.0);
    return "";
}

} // namespace

PlanBuilder::Geometry PlanBuilder::geometry(const TimelineSegment& segment, double t0, bool whole) const {
    const Keyframed sc = keyframed(segment, KeyframeProperty::scale, t0, "t");
    const Keyframed op = keyframed(segment, KeyframeProperty::opacity, t0, "T");
    std::string chain;
    if (whole) {
        const std::string s = sc.animated ? *sc.animated : f6(std::max(sc.value, 0.01));
        chain = ",scale=w='max(2,trunc(iw*max(0.01," + s + ")/2)*2)':h='max(2,trunc(ih*max(0.01," + s + ")/2)*2)'" +
                (sc.animated ? ":eval=frame" : "");
    } else if (sc.animated) {
        chain = ",scale=w='max(2,trunc(" + integer(W) + "*max(0.01," + *sc.animated + ")/2)*2)':h='max(2,trunc(" +
                integer(H) + "*max(0.01," + *sc.animated + ")/2)*2)':eval=frame";
    } else {
        const double s = std::max(sc.value, 0.01);
        const int w = evenSide(W * s);
        const int h = evenSide(H * s);
        if (s > 1.001) {
            if (const auto win = visibleWindow(segment, t0, w, h)) {
                chain = ",crop=w='max(2,trunc(iw*" + f6(win->fw) + "/2)*2)':h='max(2,trunc(ih*" + f6(win->fh) +
                        "/2)*2)':x='trunc(iw*" + f6(win->fx) + ")':y='trunc(ih*" + f6(win->fy) + ")',scale=" +
                        integer(win->w) + ":" + integer(win->h) + ",format=yuva420p" + opacityStep(op);
                return {chain, integer(win->x), integer(win->y)};
            }
        }
        chain = ",scale=" + integer(w) + ":" + integer(h);
    }
    chain += ",format=yuva420p";
    const Keyframed rot = keyframed(segment, KeyframeProperty::rotation, t0, "t");
    if (rot.animated)
        chain += ",rotate=a='(" + *rot.animated + ")*PI/180':c=none:ow='hypot(iw,ih)':oh='hypot(iw,ih)'";
    else if (std::fabs(rot.value) > 0.01)
        chain += ",rotate=" + f6(rot.value * kPi / 180) + ":c=none:ow=rotw(iw):oh=roth(ih)";
    chain += opacityStep(op);
    const Keyframed ox = keyframed(segment, KeyframeProperty::offsetX, t0, "t");
    const Keyframed oy = keyframed(segment, KeyframeProperty::offsetY, t0, "t");
    return {chain, "(W-w)/2+(" + (ox.animated ? *ox.animated : f6(ox.value)) + ")*W",
            "(H-h)/2-(" + (oy.animated ? *oy.animated : f6(oy.value)) + ")*H"};
}

std::optional<PlanBuilder::Window> PlanBuilder::visibleWindow(const TimelineSegment& segment, double t0, int sw,
                                                              int sh) const {
    const Keyframed rot = keyframed(segment, KeyframeProperty::rotation, t0, "t");
    const Keyframed ox = keyframed(segment, KeyframeProperty::offsetX, t0, "t");
    const Keyframed oy = keyframed(segment, KeyframeProperty::offsetY, t0, "t");
    if (rot.animated || ox.animated || oy.animated || std::fabs(rot.value) > 0.01)
        return std::nullopt;
    const double left = ox.value * W + (W - sw) * 0.5;
    const double top = (H - sh) * 0.5 - oy.value * H;
    const double cutL = left <= 0 ? -left : 0;
    const double visW = std::min(W - left, static_cast<double>(sw)) - cutL;
    if (!(visW >= 2))
        return std::nullopt;
    const double cutT = top <= 0 ? -top : 0;
    const double visH = std::min(H - top, static_cast<double>(sh)) - cutT;
    if (!(visH >= 2))
        return std::nullopt;
    Window win;
    win.w = std::max(2, 2 * static_cast<int>(std::trunc(visW * 0.5)));
    win.h = std::max(2, 2 * static_cast<int>(std::trunc(visH * 0.5)));
    win.x = static_cast<int>(std::round(left + cutL));
    win.y = static_cast<int>(std::round(top + cutT));
    win.fx = cutL / sw;
    win.fy = cutT / sh;
    win.fw = static_cast<double>(win.w) / sw;
    win.fh = static_cast<double>(win.h) / sh;
    return win;
}

std::string PlanBuilder::framedFit(const TimelineSegment& segment, const std::string& fit) const {
    if (!segment.insertFrame || !segment.insertFrame->enabled || !isSmallInset(segment))
        return fit;
    const InsertFrame& frame = *segment.insertFrame;
    const double m = std::min(W, H);
    const Keyframed sc = keyframed(segment, KeyframeProperty::scale, 0, "T");
    const std::string s = sc.animated ? "max(0.01," + *sc.animated + ")" : f6(std::max(sc.value, 0.01));
    const std::string vis = sc.animated ? "lt(" + *sc.animated + "," + f6(0.995) + ")" : "1";
    const std::string R = "min(" + f6(frame.cornerPct * m) + "/" + s + ",min(W,H)/2)";
    const std::string B = "min(" + f6(frame.widthPct * m) + "/" + s + ",min(W,H)/2)";
    const std::string dx = "max(max(" + R + "-X,X-(W-1-" + R + ")),0)";
    const std::string dy = "max(max(" + R + "-Y,Y-(H-1-" + R + ")),0)";
    const std::string corner = "gt(" + dx + ",0)*gt(" + dy + ",0)";
    const std::string inside = "if(" + corner + ",lte(hypot(" + dx + "," + dy + ")," + R + "),1)";
    const std::string edge =
        "if(" + corner + "," + R + "-hypot(" + dx + "," + dy + "),min(min(X,Y),min(W-1-X,H-1-Y)))";
    const std::string ring = frame.widthPct * m >= 0.5 ? inside + "*lt(" + edge + "," + B + ")" : "0";
    const std::string gate = vis == "1" ? "" : vis + "*";
    const auto [Y, U, V] = yuv709(frame.colorHex);
    const std::string w = integer(W);
    const std::string h = integer(H);
    return "scale=" + w + ":" + h + ":force_original_aspect_ratio=decrease,format=yuva444p,geq=lum='if(" + gate + ring +
           "," + integer(Y) + ",lum(X,Y))':cb='if(" + gate + ring + "," + integer(U) + ",cb(X,Y))':cr='if(" + gate +
           ring + "," + integer(V) + ",cr(X,Y))':a='if(" + (vis == "1" ? "" : "not(" + vis + ")+") + inside +
           ",alpha(X,Y),0)',format=yuva420p,pad=" + w + ":" + h + ":(ow-iw)/2:(oh-ih)/2:color=black@0,setsar=1";
}

std::optional<std::pair<std::vector<std::string>, std::string>>
PlanBuilder::frameShadow(const TimelineSegment& segment, const std::string& placed, const std::string& x,
                         const std::string& y, double t0, int item) const {
    if (!segment.insertFrame || !segment.insertFrame->enabled || !isSmallInset(segment))
        return std::nullopt;
    const InsertFrameMetrics m = metrics(*segment.insertFrame, std::min(W, H), W, H);
    if (!(m.shadowOpacity > 0 && m.shadowBlur > 0))
        return std::nullopt;
    const Keyframed sc = keyframed(segment, KeyframeProperty::scale, t0, "T");
    const int drop = std::max(1, static_cast<int>(std::round(m.shadowDrop)));
    const std::string shade =
        sc.animated ? "geq=lum=16:cb=128:cr=128:a='alpha(X,Y)*" + f6(m.shadowOpacity) + "*lt(" + *sc.animated + "," +
                          f6(0.995) + ")+0.5'"
                    : "lutyuv=y=16:u=128:v=128:a='val*" + f6(m.shadowOpacity) + "'";
    const std::string n = integer(item);
    const std::string w = integer(W);
    const std::string h = integer(H);
    std::vector<std::string> chains{
        "color=c=black@0:s=" + w + "x" + h + ":r=" + f6(fps) + ":d=" + f6(segment.duration + 1.0) +
            ",format=yuva420p,setpts=PTS+" + f6(t0) + "/TB[fz" + n + "]",
        "[fz" + n + "][" + placed + "]overlay=x='" + x + "':y='" + y +
            "':eval=frame:format=yuv420:eof_action=endall,split[fl" + n + "][fs" + n + "]",
        "[fs" + n + "]" + shade + ",gblur=sigma=" + f6(std::max(m.shadowBlur, 0.5)) + ":planes=15,pad=" + w + ":" +
            integer(H + drop) + ":0:" + integer(drop) + ":color=black@0,crop=" + w + ":" + h + ":0:0[fsb" + n + "]",
        "[fsb" + n + "][fl" + n + "]overlay=x=0:y=0:format=yuv420[fd" + n + "]"};
    return std::make_pair(chains, "fd" + n);
}

} // namespace rediv::FFmpegExport
