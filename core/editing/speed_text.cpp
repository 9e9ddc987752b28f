#include "editing/speed_text.h"

#include <cmath>
#include <cstdio>

namespace rediv::SpeedText {

std::string multiplier(double value) {
    const double v = std::round(value * 100) / 100;
    const char* format = "%.2f\u00D7";
    if (std::fabs(v - std::round(v)) < 0.001)
        format = "%.0f\u00D7";
    else if (std::fabs(10 * v - std::round(10 * v)) < 0.001)
        format = "%.1f\u00D7";
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

} // namespace rediv::SpeedText
