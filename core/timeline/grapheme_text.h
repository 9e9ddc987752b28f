#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rediv {

// The first `count` user-perceived characters (extended grapheme clusters) of
// UTF-8 text: a Thai consonant with its vowel and tone marks is one.
std::string firstGraphemes(std::string_view text, std::size_t count);

} // namespace rediv
