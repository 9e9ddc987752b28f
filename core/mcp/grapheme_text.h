#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rediv {

// User-perceived characters (extended grapheme clusters): a Thai consonant
// with its vowel and tone marks counts once.
std::size_t graphemeCount(std::string_view utf8);
// The first `limit` characters, cut only at character boundaries.
std::string firstGraphemes(std::string_view utf8, std::size_t limit);

} // namespace rediv
