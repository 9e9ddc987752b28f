#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace rediv {

// Transcription noise: a text made of one short unit said over and over, or
// so repetitive that it compresses to a small fraction of its size.
namespace RetakeNoiseCheck {

// Texts of more than 110 scalars (without spaces) are judged in chunks of at
// most 80: noise when at least half of the chunks are.
bool isNoise(std::string_view text);
bool isNoiseShort(std::string_view text);
// The size of the bytes as a raw DEFLATE stream (zlib, default level), at
// least 1; nothing when the compressor fails.
std::optional<std::size_t> deflatedCount(std::string_view bytes);

} // namespace RetakeNoiseCheck
} // namespace rediv
