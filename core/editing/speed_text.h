#pragma once

#include <string>

namespace rediv {

namespace SpeedText {
// Rounded to two decimals, then "2×", "0.5×" or "1.25×" (each step within 0.001).
std::string multiplier(double value);
} // namespace SpeedText

} // namespace rediv
