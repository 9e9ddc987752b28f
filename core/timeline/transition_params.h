#pragma once

#include <map>
#include <optional>
#include <string>

#include "timeline/transition_kind.h"

namespace rediv {

using TransitionParams = std::map<std::string, double>;

// The easing of a transition; the params key "easing" holds the raw value 0…5.
enum class TransitionEasing { automatic, smooth, easeInOut, snappy, bounce, linear };

// Eased value of x clamped to 0…1 (bounce overshoots 1).
double curve(TransitionEasing easing, double x);

// The easing to use: automatic for dipBlack, dipWhite, glitch, pixelate and
// flashCut, and when "easing" is absent, not a whole number in the 64-bit
// range, or outside 0…5.
TransitionEasing easing(TransitionKind kind, const TransitionParams& params);

// The params ask for easing: a kind other than the five above with "easing" 1…5.
bool isEased(TransitionKind kind, const TransitionParams& params);

enum class TransitionDirection { left = 1, right, up, down, zoomIn, zoomOut, clockwise, counterClockwise };
bool isHorizontal(TransitionDirection direction);
// The direction "direction" names when the kind allows it, else the kind's
// first direction; none for a kind without directions.
std::optional<TransitionDirection> direction(TransitionKind kind, const TransitionParams& params);

enum class TransitionTint { white, black, warm };
// For flashBright the tint "tint" names (0…2); white otherwise.
TransitionTint tint(TransitionKind kind, const TransitionParams& params);

// A params value read as a whole number, truncated toward zero; none when it
// is absent, not finite or outside the signed 64-bit range.
std::optional<long long> wholeParam(const TransitionParams& params, const std::string& key);

} // namespace rediv
