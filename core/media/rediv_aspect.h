#pragma once

#include <optional>
#include <string_view>

namespace rediv {

// An output aspect; written to JSON as its raw text.
enum class RedivAspect { vertical, square, wide };

std::string_view rawValue(RedivAspect aspect);
// "9:16", "1:1" or "16:9" exactly; anything else gives nothing.
std::optional<RedivAspect> redivAspectFromRawValue(std::string_view raw);

} // namespace rediv
