#pragma once

#include <optional>
#include <string>

namespace rediv {

// The whole text read as one number the way strtod reads it ("-14.2", "1e3",
// "-inf", "nan"); nothing for an empty text or one with anything after the
// number.
std::optional<double> wholeDecimal(const std::string& text);

} // namespace rediv
