#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rediv::layers {

// User-perceived characters (extended grapheme clusters) of UTF-8 text, so a
// Thai vowel or tone mark never counts on its own.
std::size_t graphemeCount(std::string_view text);

} // namespace rediv::layers

namespace rediv::layers {

// The first `count` user-perceived characters of UTF-8 text.
std::string graphemePrefix(std::string_view text, std::size_t count);

} // namespace rediv::layers
