#pragma once

#include <cstdint>
#include <vector>

namespace rediv {

// One decoded frame: bytes red, green, blue, alpha per pixel, rows from the top.
struct ColorFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    friend bool operator==(const ColorFrame&, const ColorFrame&) = default;
};

} // namespace rediv
