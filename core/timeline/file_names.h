#pragma once

#include <string>
#include <string_view>

namespace rediv {

// A file name without its extension ("IMG_0001.MOV" -> "IMG_0001"; ".env" stays).
std::string deletingPathExtension(std::string_view name);
// The last path component of a URL text without its extension.
std::string stemOf(std::string_view url);

} // namespace rediv
