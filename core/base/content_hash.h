#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rediv {

// The SHA-256 digest of the bytes as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

// The standard 64-bit FNV-1a hash of the bytes.
std::uint64_t fnv1a64(std::string_view bytes);

} // namespace rediv
