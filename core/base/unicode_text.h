#pragma once

#include <string>
#include <string_view>

namespace rediv {

// Unicode-aware helpers for short user and agent texts (names, ids). Invalid
// UTF-8 is read with U+FFFD in place of each bad sequence.
namespace UnicodeText {

// The canonical composition (NFC) of the text, so canonically equivalent
// spellings ("ป" + tone mark + lower vowel and "ป" + lower vowel + tone mark)
// compare equal.
std::string nfc(std::string_view text);
// The text without Unicode white space and line breaks at either end
// (U+00A0, U+2028 and U+3000 included): the one trim of names and other
// user texts.
std::string_view trimmed(std::string_view text);

} // namespace UnicodeText
} // namespace rediv
