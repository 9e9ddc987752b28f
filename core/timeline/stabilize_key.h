#pragma once

#include <string>
#include <string_view>

#include "timeline/video_effect.h"

namespace rediv {

// The identity of one stabilised render: the source (as URL text) and the level.
struct StabilizeKey {
    std::string source;
    StabilizeLevel level = StabilizeLevel::medium;
    friend bool operator==(const StabilizeKey&, const StabilizeKey&) = default;
    friend auto operator<=>(const StabilizeKey&, const StabilizeKey&) = default;
};

// The enlargement that keeps the moving crop inside the frame: 1.05, 1.1, 1.15.
double zoom(StabilizeLevel level);
// The smoothing window of the camera path in frames: 15, 30, 60.
int windowFrames(StabilizeLevel level);
// "เบา", "กลาง", "แรง".
std::string_view label(StabilizeLevel level);

} // namespace rediv
