#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace rediv {

// The keys of a transition's knob map that mean something; any other key is
// carried along unchanged.
namespace TransitionParam {
inline constexpr std::string_view intensity = "intensity";
inline constexpr std::string_view easing = "easing";
inline constexpr std::string_view direction = "direction";
inline constexpr std::string_view tint = "tint";
inline constexpr std::string_view blur = "blur";
} // namespace TransitionParam

// The easing of a transition's progress; the map stores the case's number
// 0…5 under "easing". `automatic` is the transition's own timing and is never
// stored.
enum class TransitionEasing { automatic, smooth, easeInOut, snappy, bounce, linear };
inline constexpr std::array allTransitionEasings{TransitionEasing::automatic, TransitionEasing::smooth,
                                                 TransitionEasing::easeInOut, TransitionEasing::snappy,
                                                 TransitionEasing::bounce,    TransitionEasing::linear};

// Numbers 1…8 under "direction" (0 is no direction).
enum class TransitionDirection { left = 1, right, up, down, zoomIn, zoomOut, clockwise, counterClockwise };
inline constexpr std::array allTransitionDirections{
    TransitionDirection::left,   TransitionDirection::right,   TransitionDirection::up,
    TransitionDirection::down,   TransitionDirection::zoomIn,  TransitionDirection::zoomOut,
    TransitionDirection::clockwise, TransitionDirection::counterClockwise};

// The colour of a flash; numbers 0…2 under "tint".
enum class TransitionTint { white, black, warm };
inline constexpr std::array allTransitionTints{TransitionTint::white, TransitionTint::black, TransitionTint::warm};

// The case of a stored number: 0…5, 1…8 and 0…2; anything else gives nothing.
std::optional<TransitionEasing> transitionEasing(long long code);
std::optional<TransitionDirection> transitionDirection(long long code);
std::optional<TransitionTint> transitionTint(long long code);

// Thai labels, the easing's Thai hint, the English words used with agents and
// the direction's icon name.
std::string_view label(TransitionEasing easing);
std::string_view hint(TransitionEasing easing);
std::string_view aiName(TransitionEasing easing);
std::string_view label(TransitionDirection direction);
std::string_view aiName(TransitionDirection direction);
std::string_view symbol(TransitionDirection direction);
std::string_view label(TransitionTint tint);
std::string_view aiName(TransitionTint tint);

bool isHorizontal(TransitionDirection direction);

// A word an agent or a user gives: lower-cased, only its letters kept (so
// spaces, hyphens and digits do not matter), then matched exactly against
// each case's words; the aiNames and Thai labels parse back to their case,
// except the label of `automatic`.
std::optional<TransitionEasing> parseTransitionEasing(std::string_view text);
std::optional<TransitionDirection> parseTransitionDirection(std::string_view text);
std::optional<TransitionTint> parseTransitionTint(std::string_view text);

// Eased progress of t clamped to 0…1 (NaN counts as 0); `bounce` overshoots 1
// before it settles.
double curve(TransitionEasing easing, double t);

} // namespace rediv
