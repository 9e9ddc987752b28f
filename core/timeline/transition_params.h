#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "timeline/transition_kind.h"
#include "timeline/transition_knobs.h"

namespace rediv {

// The knobs of the transition out of a shot, key to number. Keys other than
// those of `TransitionParam` are carried along unchanged.
using TransitionParams = std::map<std::string, double>;

// The picker groups of the transition kinds.
enum class TransitionGroup { basic, motion, zoomSpin, light, glitch, shape };
inline constexpr std::array allTransitionGroups{TransitionGroup::basic, TransitionGroup::motion,
                                                TransitionGroup::zoomSpin, TransitionGroup::light,
                                                TransitionGroup::glitch,   TransitionGroup::shape};
std::string_view rawValue(TransitionGroup group);
std::string_view label(TransitionGroup group);
std::optional<TransitionGroup> transitionGroupFromRaw(std::string_view raw);
// The kinds of the group in declaration order.
std::vector<TransitionKind> kinds(TransitionGroup group);

// What each kind takes of the knobs, its default length and its group.
TransitionGroup group(TransitionKind kind);
double defaultSeconds(TransitionKind kind);
bool usesIntensity(TransitionKind kind);
bool supportsEasing(TransitionKind kind);
bool usesBlur(TransitionKind kind);
// The directions a kind offers in its "direction" knob, the default first;
// empty for kinds without a choice and for the sibling families, whose
// direction is chosen by switching the kind.
std::vector<TransitionDirection> directions(TransitionKind kind);
// The family of a slide, push or wipe kind as (direction, kind) pairs; empty
// for every other kind.
std::vector<std::pair<TransitionDirection, TransitionKind>> siblings(TransitionKind kind);
// The tints offered: only `flashBright` has them.
std::vector<TransitionTint> tints(TransitionKind kind);

// A stored code read as a whole number, truncated toward zero; none when it is
// absent, not finite or outside the signed 64-bit range.
std::optional<long long> wholeParam(const TransitionParams& params, std::string_view key);

// "intensity" (default 1) and "blur" (default 0.7), clamped to 0…1, NaN 0.
// They do not look at the kind: `usesIntensity` and `usesBlur` say whether it has them.
double intensity(const TransitionParams& params);
double blur(const TransitionParams& params);
// The easing to use: `automatic` for dipBlack, dipWhite, glitch, pixelate and
// flashCut, and when the stored code is absent or not 0…5.
TransitionEasing easing(TransitionKind kind, const TransitionParams& params);
// A sibling's own direction; else the stored one when the kind offers it,
// else the kind's first; none for a kind without directions.
std::optional<TransitionDirection> direction(TransitionKind kind, const TransitionParams& params);
// The stored tint when the kind offers it, else white.
TransitionTint tint(TransitionKind kind, const TransitionParams& params);

namespace TransitionTiming {
// The map asks for an easing the kind takes: a code 1…5.
bool isEased(TransitionKind kind, const TransitionParams& params);
// Eased progress at t: the chosen easing's curve, or `fallback` (the kind's
// own timing) when the easing is `automatic`.
double value(double t, TransitionKind kind, const TransitionParams& params,
             const std::function<double(double)>& fallback);
} // namespace TransitionTiming

// The knobs an agent may set: "direction: a|b" and "tint: …" joined by " · ";
// empty when the kind has neither.
std::string aiKnobs(TransitionKind kind);
// The knobs that differ from their defaults, in English ("easing=snappy
// intensity=0.50"), empty when all are at their defaults.
std::string paramBrief(TransitionKind kind, const TransitionParams& params);
// The same in Thai for proposals ("เร่ง-ผ่อน · แรง 60%").
std::string paramSummary(TransitionKind kind, const TransitionParams& params);

} // namespace rediv
