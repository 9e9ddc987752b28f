#pragma once

#include <string>

namespace rediv {

// One number in a printf format ("%.1f", "%.2f"), independent of the
// process locale: the point is always the decimal separator.
std::string printfNumber(const char* format, double value);

} // namespace rediv
