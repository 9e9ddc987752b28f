#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// The font families that looks may put on items: the app's font catalogue,
// unless a test put another list in place.
namespace LookFonts {

// The family names in catalogue order.
std::vector<std::string> families();
// True when a family of exactly that name is listed.
bool isAvailable(std::string_view name);
// Puts a list in place of the catalogue; none puts the catalogue back.
void setFamilies(std::optional<std::vector<std::string>> names);

} // namespace LookFonts
} // namespace rediv
