#pragma once

#include <cmath>
#include <cstdint>
#include <functional>

#include "timeline/color_frame.h"
#include "timeline/color_grade.h"

namespace rediv::test {

// A frame of width × height whose pixel (x, y), top row first, is paint(x, y)
// in 0 ... 1 per channel.
inline ColorFrame paintedFrame(std::int64_t width, std::int64_t height,
                               const std::function<ColorPixel(std::int64_t, std::int64_t)>& paint) {
    ColorFrame frame{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 255)};
    for (std::int64_t y = 0; y < height; ++y) {
        for (std::int64_t x = 0; x < width; ++x) {
            const ColorPixel c = paint(x, y);
            const auto at = static_cast<std::size_t>((y * width + x) * 4);
            for (int i = 0; i < 3; ++i)
                frame.rgba[at + static_cast<std::size_t>(i)] =
                    static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(c[i], 0.0f), 1.0f) * 255));
        }
    }
    return frame;
}

// A scene of soft colours and a grey card on the left third, under a cast
// (each channel multiplied) and a brightness factor.
inline ColorFrame scene(ColorPixel cast = {1, 1, 1}, float brightness = 1, std::int64_t width = 48,
                        std::int64_t height = 32) {
    return paintedFrame(width, height, [&](std::int64_t x, std::int64_t y) {
        ColorPixel c;
        if (x < width / 3) {
            c = {0.55f, 0.55f, 0.55f};
        } else {
            const float u = static_cast<float>(x) / static_cast<float>(width);
            const float v = static_cast<float>(y) / static_cast<float>(height);
            // Colours that average to the card's grey.
            c = {0.3f + 0.5f * u, 0.35f + 0.4f * v, 0.8f - 0.5f * u};
        }
        return ColorPixel{c[0] * cast[0] * brightness, c[1] * cast[1] * brightness, c[2] * cast[2] * brightness};
    });
}

inline ColorFrame flatFrame(float value, std::int64_t width = 16, std::int64_t height = 16) {
    return paintedFrame(width, height, [value](auto, auto) { return ColorPixel{value, value, value}; });
}

// Whole tenths, or one of the given range ends.
inline bool tenthOrEnd(double value, std::initializer_list<double> ends) {
    for (double end : ends)
        if (value == end)
            return true;
    return std::fabs(value * 10 - std::round(value * 10)) < 1e-9;
}

inline bool slidersAreTenths(const ColorGrade& grade) {
    for (ColorGrade::Slider s : EnumCases<ColorGrade::Slider>::all)
        if (!tenthOrEnd(grade.get(s), {100, -100, 50, -50, 60, -60, 15, -15}))
            return false;
    return true;
}

} // namespace rediv::test
