#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "timeline/color_frame.h"

namespace rediv {
struct ColorGrade;
}

// A grade as a 3D lookup table in the text ".cube" format. Every value comes
// from the grade math, so the exported picture is what automatic colour and
// colour match predicted. A table holds size³ colours, red fastest, then
// green, then blue; grid index i stands for the input i / (size - 1).
namespace rediv::ColorGradeLUT {

inline constexpr std::int64_t size = 33;
// Sizes outside this range give an empty table and an empty text.
inline constexpr std::int64_t minSize = 2;
inline constexpr std::int64_t maxSize = 256;

std::vector<ColorPixel> table(const ColorGrade& grade, std::int64_t size = ColorGradeLUT::size);
// The comment line (the grade's brief text), the title, the size and one
// "r g b" line per entry; every line ends in a line feed.
std::string cube(const ColorGrade& grade, std::int64_t size = ColorGradeLUT::size);
// "grade-" + the 64-bit FNV-1a hash of the cube text (16 lower-case hex digits) + ".cube".
std::string fileName(std::string_view cube);
// A file path made safe as an FFmpeg filter argument.
std::string filterValue(std::string_view path);
// Trilinear reading of a table; a table that is not size³ long gives the
// input colour clamped, never a read outside it.
ColorPixel sample(const std::vector<ColorPixel>& table, std::int64_t size, const ColorPixel& colour);
// Six decimals of a value limited to 0 ... 1 ("0.500000").
std::string fixed6(float value);

} // namespace rediv::ColorGradeLUT
