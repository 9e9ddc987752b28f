#pragma once

#include <optional>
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
// The level's one-line Thai explanation.
std::string_view hint(StabilizeLevel level);

// A loosely typed level word: a level, or `off` (no stabilisation).
struct StabilizeChoice {
    std::optional<StabilizeLevel> level; // absent: off
    friend bool operator==(const StabilizeChoice&, const StabilizeChoice&) = default;
};
// Trimmed and lower-cased, then matched whole against the off words, the
// raw values and labels, and the loose words of each level; nothing when
// the word is not one of them.
std::optional<StabilizeChoice> parseStabilizeLevel(std::string_view text);

struct TimelineSegment;
// " · กันสั่น " and the level's label for a stabilised shot, else empty.
std::string stabilizeTag(const TimelineSegment& segment);

} // namespace rediv
