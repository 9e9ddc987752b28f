#include "timeline/color_grade_lut.h"

#include <cstdint>

#include <fmt/format.h>

namespace rediv::ColorGradeLUT {

std::string fileName(std::string_view cube) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : cube) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return fmt::format("grade-{:016x}.cube", hash);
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

} // namespace rediv::ColorGradeLUT
