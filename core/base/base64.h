#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rediv::Base64 {

// Standard Base64 (RFC 4648 alphabet) with "=" padding.
std::string encode(std::string_view bytes);

// Strict reading: a length that is a multiple of four, only the alphabet,
// "=" only as the last one or two characters and zero bits under it, so each
// byte string has exactly one text. Nothing for any other text.
std::optional<std::string> decode(std::string_view text);

} // namespace rediv::Base64
