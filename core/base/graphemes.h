#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// "Characters" of user text are grapheme clusters: what a reader sees as one
// letter (a Thai consonant with its vowel and tone marks is one). Invalid
// UTF-8 is read with U+FFFD in place of each bad sequence.
namespace Graphemes {

std::size_t count(std::string_view text);
// The first `limit` characters (all of the text when it has fewer).
std::string prefix(std::string_view text, std::size_t limit);
// The text split into its characters.
std::vector<std::string> split(std::string_view text);
// Byte offsets of every character boundary, 0 and the end included, of text
// that is already valid UTF-8 (the caller repaired or checked it).
std::vector<std::size_t> boundariesOfValid(std::string_view text);

} // namespace Graphemes
} // namespace rediv
