#pragma once

#include <string>
#include <string_view>

namespace rediv {

// The bytes read as UTF-8, every invalid sequence replaced by U+FFFD (one per
// maximal invalid subpart, as the Unicode standard recommends). Valid text
// comes back unchanged.
std::string repairUTF8(std::string_view bytes);
bool isValidUTF8(std::string_view bytes);

} // namespace rediv
