#include "export/ffmpeg_effects.h"

#include <algorithm>

#include "export/export_text.h"

namespace rediv::FFmpegEffects {

namespace {

using ExportText::f6;
using ExportText::fixed;

// gblur takes a sigma of at most 1024.
constexpr double kMaxSigma = 1024;

// The sigma written for a requested one: slightly widened, off below 0.5.
double blurSigma(double sigma) { return sigma >= 0.5 ? std::min(1.025 * sigma, kMaxSigma) : 0.0; }

} // namespace

std::string blur(double sigma, const std::optional<std::string>& name) {
    const double s = blurSigma(sigma);
    const std::string luma = name ? "gblur@" + *name + "y" : "gblur";
    const std::string chroma = name ? "gblur@" + *name + "c" : "gblur";
    return luma + "=sigma=" + f6(s) + ":sigmaV=" + f6(s) + ":steps=6:planes=1," + chroma + "=sigma=" + f6(s / 2) +
           ":sigmaV=" + f6(s / 2) + ":steps=6:planes=6";
}

std::string commands(const std::vector<Target>& targets, Frames frames, double fps, double lead,
                     const std::function<std::vector<std::string>(std::int64_t)>& value) {
    std::string lines;
    std::vector<std::string> previous;
    for (std::int64_t m = frames.first; m <= frames.last; ++m) {
        std::vector<std::string> values = value(m);
        if (m != frames.first && values == previous)
            continue;
        std::string line = f6(std::max(0.0, (static_cast<double>(m) - lead) / fps)) + " ";
        for (std::size_t i = 0; i < targets.size() && i < values.size(); ++i) {
            if (i > 0)
                line += ",";
            line += targets[i].instance + " " + targets[i].option + " " + values[i];
        }
        if (!lines.empty())
            lines += ";";
        lines += line;
        previous = std::move(values);
    }
    return "sendcmd=c='" + lines + "'";
}

std::string blurCommands(const std::string& name, Frames frames, double fps,
                         const std::function<double(std::int64_t)>& sigma) {
    const std::string y = "gblur@" + name + "y";
    const std::string c = "gblur@" + name + "c";
    return commands({{y, "sigma"}, {y, "sigmaV"}, {c, "sigma"}, {c, "sigmaV"}}, frames, fps, 0.5,
                    [&](std::int64_t m) {
                        const double v = blurSigma(sigma(m));
                        return std::vector<std::string>{fixed(v, 3), fixed(v, 3), fixed(v / 2, 3), fixed(v / 2, 3)};
                    });
}

} // namespace rediv::FFmpegEffects
