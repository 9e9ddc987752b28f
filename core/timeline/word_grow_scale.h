#pragma once

namespace rediv {

// How far a spoken word grows in captions with the grow emphasis: one rule for
// the caption recipe, the overlay items and the word-grow animation.
namespace WordGrow {

inline constexpr double defaultScale = 1.25;
inline constexpr double minScale = 1.1;
inline constexpr double maxScale = 1.5;

// Not finite gives 1.25; otherwise limited to 1.1 … 1.5.
double clamp(double scale);

} // namespace WordGrow
} // namespace rediv
