#pragma once

#include <string>

namespace rediv::ExportText {

// Fixed-point text of the filter graph, independent of the process locale:
// what "%.6f" (or "%.Nf") prints, "-0.000000" included.
std::string fixed(double value, int decimals);
inline std::string f6(double value) { return fixed(value, 6); }
// A whole number, plain decimal.
std::string integer(long long value);
// Nearest whole number, halves away from zero.
double roundHalfAway(double value);

} // namespace rediv::ExportText
