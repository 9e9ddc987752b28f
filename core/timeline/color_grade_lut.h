#pragma once

#include <string>
#include <string_view>

namespace rediv::ColorGradeLUT {

// "grade-" + the 64-bit FNV-1a hash of the cube text (16 lower-case hex digits) + ".cube".
std::string fileName(std::string_view cube);
// A file path made safe as an FFmpeg filter argument.
std::string filterValue(std::string_view path);

} // namespace rediv::ColorGradeLUT
