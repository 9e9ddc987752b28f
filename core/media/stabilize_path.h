#pragma once

#include <vector>

#include "timeline/stabilize_key.h"

namespace rediv {

// The camera-path arithmetic of stabilisation: per-frame shifts become a
// path, the path is smoothed, and each frame gets the correction that moves
// the crop window onto the smooth path, within the margin the level's zoom
// leaves.
namespace StabilizePath {

// A per-frame motion, a path position or a correction, in pixels.
struct Shift {
    double x = 0;
    double y = 0;
    friend bool operator==(const Shift&, const Shift&) = default;
};

// The running sum per axis.
std::vector<Shift> integrate(const std::vector<Shift>& shifts);
// A Gaussian moving average (radius window / 2, sigma window / 6) truncated
// and renormalised at the ends; unchanged for fewer than 2 points or a window
// below 2.
std::vector<Shift> smooth(const std::vector<Shift>& path, int window);
// smoothed − raw per axis, clamped to ± the margins; as long as the shorter list.
std::vector<Shift> corrections(const std::vector<Shift>& raw, const std::vector<Shift>& smoothed, double marginX,
                               double marginY);
// The corrections of the integrated motions against their smoothed path,
// with margins of (zoom − 1) / 2 of the frame size.
std::vector<Shift> plan(const std::vector<Shift>& motions, StabilizeLevel level, double frameWidth,
                        double frameHeight);
// The mean absolute step (|dx| + |dy|) of a list; 0 for fewer than 2 shifts.
double roughness(const std::vector<Shift>& shifts);

} // namespace StabilizePath

} // namespace rediv
