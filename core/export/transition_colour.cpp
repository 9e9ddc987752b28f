#include "export/transition_colour.h"

#include <cmath>

#include "export/transition_context.h"

namespace rediv::FFmpegTransitions {

std::array<std::string, 3> rgb(const std::string& Y, const std::string& U, const std::string& V) {
    const std::string y = n(1.1643835616438356) + "*(" + Y + "-16)";
    return {"(" + y + "+" + n(1.7927410714285714) + "*(" + V + "-128))",
            "(" + y + "-" + n(0.21324861427372968) + "*(" + U + "-128)-" + n(0.532909328559444) + "*(" + V + "-128))",
            "(" + y + "+" + n(2.112401785714286) + "*(" + U + "-128))"};
}

std::array<std::string, 3> geqRGB(const std::string& x, const std::string& y) {
    const std::string at = "(" + x + "," + y + ")";
    return rgb("lum" + at, "cb" + at, "cr" + at);
}

std::string plane(int i, const std::string& r, const std::string& g, const std::string& b) {
    static const double factors[3][3] = {{0.18258588235294118, 0.6142305882352941, 0.06200705882352941},
                                         {-0.10064373237978098, -0.3385719538947288, 0.4392156862745098},
                                         {0.4392156862745098, -0.3989421625902075, -0.040273523684302266}};
    const double* f = factors[i];
    return std::string(i == 0 ? "(16+" : "(128+") + n(f[0]) + "*" + r + "+" + n(f[1]) + "*" + g + "+" + n(f[2]) +
           "*" + b + ")";
}

std::uint32_t millisecondSeed(double offset) {
    const double ms = std::round(offset * 1000);
    if (!std::isfinite(ms))
        return 0;
    const double clamped = std::fmax(std::fmin(ms, 9.2e18), -9.2e18);
    // Through a signed 64-bit integer: a negative start wraps, never a negative double to unsigned.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(clamped)));
}

} // namespace rediv::FFmpegTransitions
