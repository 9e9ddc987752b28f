#include "timeline/color_grade_lut.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "base/content_hash.h"
#include "color/color_grade_math.h"
#include "timeline/color_grade.h"

namespace rediv::ColorGradeLUT {

namespace {

bool sizeAllowed(std::int64_t size) { return size >= minSize && size <= maxSize; }

std::size_t entries(std::int64_t size) {
    const auto n = static_cast<std::size_t>(size);
    return n * n * n;
}

} // namespace

std::vector<ColorPixel> table(const ColorGrade& grade, std::int64_t size) {
    std::vector<ColorPixel> out;
    if (!sizeAllowed(size))
        return out;
    const ColorGradeMath math(grade);
    const float step = 1.0f / static_cast<float>(size - 1);
    out.reserve(entries(size));
    for (std::int64_t b = 0; b < size; ++b) {
        for (std::int64_t g = 0; g < size; ++g) {
            for (std::int64_t r = 0; r < size; ++r) {
                out.push_back(math.apply({static_cast<float>(r) * step, static_cast<float>(g) * step,
                                          static_cast<float>(b) * step}));
            }
        }
    }
    return out;
}

std::string fixed6(float value) {
    const float x = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    const auto n = static_cast<std::int64_t>(std::round(static_cast<double>(x) * 1000000.0));
    return fmt::format("{}.{:06d}", n / 1000000, n % 1000000);
}

std::string cube(const ColorGrade& grade, std::int64_t size) {
    if (!sizeAllowed(size))
        return "";
    const std::vector<ColorPixel> values = table(grade, size);
    std::string text = "# Dizezov colour grade: " + grade.briefText() + "\nTITLE \"Dizezov\"\nLUT_3D_SIZE " +
                       std::to_string(size) + "\n";
    text.reserve(text.size() + values.size() * 27);
    for (const ColorPixel& c : values) {
        text += fixed6(c[0]);
        text += ' ';
        text += fixed6(c[1]);
        text += ' ';
        text += fixed6(c[2]);
        text += '\n';
    }
    return text;
}

std::string fileName(std::string_view cube) {
    return fmt::format("grade-{:016x}.cube", fnv1a64(cube));
}

std::string filterValue(std::string_view path) {
    std::string out;
    for (char c : path) {
        switch (c) {
        case '\\': out += '/'; break;
        case '\'': out += "\\\\\\'"; break;
        case ':': out += "\\\\:"; break;
        case ',':
        case ';':
        case '[':
        case ']':
            out += '\\';
            out += c;
            break;
        default: out += c;
        }
    }
    return out;
}

ColorPixel sample(const std::vector<ColorPixel>& table, std::int64_t size, const ColorPixel& colour) {
    const ColorPixel c = ColorGradeMath::clampColour(colour);
    if (!sizeAllowed(size) || table.size() != entries(size))
        return c;
    std::int64_t index[3];
    float fraction[3];
    for (int k = 0; k < 3; ++k) {
        const float t = c[k] * static_cast<float>(size - 1);
        index[k] = std::min(static_cast<std::int64_t>(t), size - 2);
        fraction[k] = t - static_cast<float>(index[k]);
    }
    auto at = [&](std::int64_t r, std::int64_t g, std::int64_t b) -> const ColorPixel& {
        return table[static_cast<std::size_t>(r + size * (g + size * b))];
    };
    auto mix = [](const ColorPixel& a, const ColorPixel& b, float f) {
        return ColorPixel{a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f};
    };
    const auto [r, g, b] = index;
    ColorPixel plane[2];
    for (int db = 0; db < 2; ++db) {
        const ColorPixel low = mix(at(r, g, b + db), at(r + 1, g, b + db), fraction[0]);
        const ColorPixel high = mix(at(r, g + 1, b + db), at(r + 1, g + 1, b + db), fraction[0]);
        plane[db] = mix(low, high, fraction[1]);
    }
    return mix(plane[0], plane[1], fraction[2]);
}

} // namespace rediv::ColorGradeLUT
