#include "export/ffmpeg_effects.h"

#include <algorithm>
#include <cmath>

#include "export/export_text.h"

namespace rediv::FFmpegEffects {

namespace {

using ExportText::f6;
using ExportText::integer;
using K = VideoEffectKind;

bool movesCamera(VideoEffectKind kind) {
    return kind == K::shake || kind == K::zoomPulse || kind == K::slowPush || kind == K::zoomLens ||
           kind == K::slowPull;
}

std::string joined(const std::vector<std::string>& terms, const std::string& separator, const std::string& none) {
    if (terms.empty())
        return none;
    std::string out;
    for (std::size_t i = 0; i < terms.size(); ++i)
        out += (i ? separator : "") + terms[i];
    return out;
}

// "'c+(e)*(S)+(D)+((S)-1)/2'": a corner placed by scale and shift, kept
// centred on pixel centres.
std::string corner(double c, double e, const std::string& S, const std::string& D) {
    return "'" + f6(c) + "+(" + f6(e) + ")*(" + S + ")+(" + D + ")+((" + S + ")-1)/2'";
}

} // namespace

std::optional<std::string> pictureMove(const std::vector<VideoEffect>& effects, int width, int height, double fps,
                                       const std::string& input, const std::string& output) {
    const std::string T = "((in-1)/" + f6(fps) + ")";
    const std::string w = integer(width);
    const std::string shortSide = integer(std::min(width, height));
    std::vector<std::string> scales, dxs, dys;
    for (const VideoEffect& e : effects) {
        // Times that are not finite cannot be written as expression text.
        if (!movesCamera(e.kind) || !(e.duration > 0.01) || !std::isfinite(e.duration) || !std::isfinite(e.start))
            continue;
        const double s = e.start;
        const double d = e.duration;
        const std::string i = f6(strength(e));
        const std::string W = "between(" + T + "," + f6(s - 0.0001) + "," + f6(s + d + 0.0001) + ")";
        const std::string P = "max(0,min(" + f6(d) + "," + T + "-" + f6(s) + "))";
        const bool paced = (e.kind == K::shake || e.kind == K::zoomLens) && e.speed && *e.speed != 1.0;
        const std::string Pp = paced ? "(" + P + "*" + f6(rate(e)) + ")" : P;
        switch (e.kind) {
        case K::shake: {
            const std::string E = "max(0,min(1,min(" + P + "/0.06,(" + f6(d) + "-" + P + ")/0.06)))";
            const std::string A = "(0.03*" + i + "*" + E + ")";
            dxs.push_back(W + "*" + w + "*" + A + "*(0.62*sin(2*PI*9.3*" + Pp + "+0.7)+0.38*sin(2*PI*15.1*" + Pp +
                          "+2.1))");
            dys.push_back(W + "*" + w + "*" + A + "*(0.55*sin(2*PI*7.9*" + Pp + "+1.9)+0.45*sin(2*PI*13.7*" + Pp +
                          "+0.3))");
            scales.push_back("(1+" + W + "*2.1*" + A + "*" + w + "/" + shortSide + ")");
            break;
        }
        case K::zoomPulse: {
            const std::string u = "(" + P + "/" + f6(d) + ")";
            const std::string a = f6(0.2 * strength(e));
            const std::string v = "((" + u + "-0.3)/0.7)";
            const std::string C = "if(lt(" + v + ",0.5),4*pow(" + v + ",3),1-pow(-2*" + v + "+2,3)/2)";
            scales.push_back("(1+" + W + "*if(lt(" + u + ",0.3)," + a + "*(1-pow(1-" + u + "/0.3,3))," + a + "*(1-" +
                             C + "))" + ")");
            break;
        }
        case K::slowPush:
            scales.push_back("(1+" + W + "*" + f6(0.25 * strength(e)) + "*(" + P + "/" + f6(d) + "))");
            break;
        case K::slowPull:
            scales.push_back("(1+" + W + "*" + f6(0.25 * strength(e)) + "*(1-" + P + "/" + f6(d) + "))");
            break;
        case K::zoomLens:
            scales.push_back("(1+" + W + "*" + f6(0.2 * strength(e)) + "*pow(abs(sin(" + Pp + "*PI*1.25)),3))");
            break;
        default: break;
        }
    }
    if (scales.empty() && dxs.empty())
        return std::nullopt;
    const std::string S = joined(scales, "*", "1");
    const std::string DX = joined(dxs, "+", "0");
    const std::string DY = joined(dys, "+", "0");
    const double cx = 0.5 * width, cy = 0.5 * height;
    const std::string X0 = corner(cx, -cx, S, DX);
    const std::string X1 = corner(cx, width - cx, S, DX);
    const std::string Y0 = corner(cy, -cy, S, DY);
    const std::string Y2 = corner(cy, height - cy, S, DY);
    return "[" + input + "]perspective=x0=" + X0 + ":y0=" + Y0 + ":x1=" + X1 + ":y1=" + Y0 + ":x2=" + X0 + ":y2=" + Y2 +
           ":x3=" + X1 + ":y3=" + Y2 + ":sense=destination:interpolation=linear:eval=frame,setsar=1[" + output + "]";
}

} // namespace rediv::FFmpegEffects
