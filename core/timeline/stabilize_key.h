#pragma once

#include <string>

#include "timeline/video_effect.h"

namespace rediv {

// The identity of one stabilised render: the source (as URL text) and the level.
struct StabilizeKey {
    std::string source;
    StabilizeLevel level = StabilizeLevel::medium;
    friend bool operator==(const StabilizeKey&, const StabilizeKey&) = default;
    friend auto operator<=>(const StabilizeKey&, const StabilizeKey&) = default;
};

} // namespace rediv
