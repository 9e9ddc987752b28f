#pragma once

#include <string>
#include <string_view>

namespace rediv {

// The text in lower case by the root locale's full Unicode mapping (ICU), so
// the result never depends on the process locale. Invalid UTF-8 is read with
// U+FFFD in place of each bad sequence.
std::string lowercased(std::string_view text);

} // namespace rediv
