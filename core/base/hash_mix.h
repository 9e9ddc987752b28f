#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace rediv {

// Folds one more hash into a running seed (the usual golden-ratio mix), for
// std::hash specialisations of records that hash field after field.
inline void hashMix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// A number's hash with minus zero taken as zero, so values that compare equal
// hash alike.
inline std::size_t hashNumber(double value) {
    return std::hash<double>()(value == 0 ? 0.0 : value);
}

inline std::size_t hashText(std::string_view text) {
    return std::hash<std::string_view>()(text);
}

} // namespace rediv
