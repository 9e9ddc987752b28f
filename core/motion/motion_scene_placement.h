#pragma once

#include <array>
#include <string_view>

#include "timeline/enum_cases.h"

namespace rediv {

// Where a motion graphic sits in the frame.
enum class MotionScenePlacement { cornerTopRight, cornerTopLeft, topHalf, lowerThird, center, fullCutaway };

template <> struct EnumCases<MotionScenePlacement> {
    static constexpr std::string_view name = "MotionScenePlacement";
    static constexpr std::array all{MotionScenePlacement::cornerTopRight, MotionScenePlacement::cornerTopLeft,
                                    MotionScenePlacement::topHalf,        MotionScenePlacement::lowerThird,
                                    MotionScenePlacement::center,         MotionScenePlacement::fullCutaway};
};

// "corner_top_right", "corner_top_left", "top_half", "lower_third", "center", "full_cutaway".
std::string_view rawValue(MotionScenePlacement placement);

namespace MotionScenePlacements {

// The Thai name ("มุมขวาบน" …).
std::string_view label(MotionScenePlacement placement);

// The graphic's scale and its offset from the frame's centre.
struct Pose {
    double scale = 1;
    double x = 0;
    double y = 0;
    friend bool operator==(const Pose&, const Pose&) = default;
};
Pose pose(MotionScenePlacement placement);

// How the graphic should be drawn for this place, told to the AI that makes it.
std::string promptHint(MotionScenePlacement placement);

} // namespace MotionScenePlacements

} // namespace rediv
