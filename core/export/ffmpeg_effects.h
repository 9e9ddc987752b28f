#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "timeline/video_effect.h"

namespace rediv {
struct TimelineDocument;
}

// Filter text of the timeline's video effects. Pure: reads effect records and
// frame geometry, returns text. Values outside FFmpeg's option ranges are held
// at the range's edge here, so a strong effect never makes FFmpeg refuse the graph.
namespace rediv::FFmpegEffects {

// The 18 kinds FFmpeg draws; the other 11 are left out of an export.
bool isDrawn(VideoEffectKind kind);

// The Thai labels of the shown effect kinds the export leaves out, each once,
// in first-seen order.
std::vector<std::string> skipped(const TimelineDocument& document);

// A cubic Bézier timing curve from (0, 0) to (1, 1).
struct Curve {
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    double operator()(double t) const;

    static const Curve linear, easeIn, easeOut, easeInOut, cubicEaseOut, cubicEaseIn;
};

// (time in seconds, value, the curve of the stretch that ends here).
struct Key {
    double time = 0;
    double value = 0;
    Curve curve = Curve::linear;
};
double keyed(const std::vector<Key>& keys, double at);

// The pace of an effect with a speed: 1 without one, else held to 0.25 … 4
// (not a number counts as slow).
double rate(const VideoEffect& effect);

// The intensity as the builders read it: not finite is 0, and it is held
// within ±1e6.
double strength(const VideoEffect& effect);

// Opacity 0 … 1 of a colour plate (flash, dips, vignette, strobe) over the
// window s … e at a time.
double plateOpacity(const VideoEffect& effect, double s, double e, double at);

// Two gblur filters (luma, then chroma at half strength); a name makes them
// "gblur@<name>y" and "gblur@<name>c".
std::string blur(double sigma, const std::optional<std::string>& name = std::nullopt);

// A closed range of output frame numbers.
struct Frames {
    std::int64_t first = 0;
    std::int64_t last = 0;
};

// (filter instance, option) driven by a command timeline.
struct Target {
    std::string instance;
    std::string option;
};

// One sendcmd filter: a line at the first frame and wherever the texts change,
// each timed `lead` frames early (never before 0).
std::string commands(const std::vector<Target>& targets, Frames frames, double fps, double lead,
                     const std::function<std::vector<std::string>(std::int64_t)>& value);

// The sendcmd that drives the named blur pair frame by frame.
std::string blurCommands(const std::string& name, Frames frames, double fps,
                         const std::function<double(std::int64_t)>& sigma);

// The whole output frames an effect covers, limited to `limit` seconds.
struct Span {
    double lo = 0, hi = 0;
    std::int64_t first = 0, last = 0;
    std::int64_t firstUnheld = 0; // the first frame before it is held at 0
    double tA = 0, tB = 0;        // half a frame outside the first and last frames
};
std::optional<Span> frameSpan(const VideoEffect& effect, double fps, double limit);

// The black-and-white table (17³ grey levels, red fastest) and its ".cube" text.
const std::vector<std::uint8_t>& monoCube();
const std::string& monoCubeText();

// The camera moves of a list as one perspective chain, or none.
std::optional<std::string> pictureMove(const std::vector<VideoEffect>& effects, int width, int height, double fps,
                                       const std::string& input, const std::string& output);

using LabelMaker = std::function<std::string(int)>;

struct Painted {
    std::vector<std::string> chains;
    std::string output;
};
// Plates and letterbox bars laid over the picture in their windows.
Painted paints(const std::vector<VideoEffect>& effects, int width, int height, double fps, double total,
               const std::string& input, const LabelMaker& label);

struct Pixels {
    std::vector<std::string> chains;
    std::string output;
    std::map<std::string, std::string> luts; // file path -> ".cube" text
};
// The pixel looks, each drawn on the stretch of picture its window covers.
// Without a LUT folder the table goes into the process's private temporary folder.
Pixels pixels(const std::vector<VideoEffect>& effects, int width, int height, double fps, double total,
              const std::optional<std::string>& lutFolder, const std::string& input, const LabelMaker& label);

} // namespace rediv::FFmpegEffects
