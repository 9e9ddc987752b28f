#pragma once

#include <cstdint>
#include <string_view>

#include "base/content_hash.h"

namespace rediv::TimelineMedia {

// The standard 64-bit FNV-1a hash of a text's UTF-8 bytes: stable across
// runs and builds, unlike std::hash.
inline std::uint64_t stableHash(std::string_view text) { return fnv1a64(text); }

} // namespace rediv::TimelineMedia
