#pragma once

#include <string>
#include <string_view>

namespace rediv {

// Full Unicode lower case (ICU, root locale), so "İ" and Thai pass as they
// should; invalid UTF-8 is read with U+FFFD in place of each bad sequence.
std::string lowerCased(std::string_view text);

} // namespace rediv
