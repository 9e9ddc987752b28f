#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rediv {

// The whole text read as one number the way strtod reads it ("-14.2", "1e3",
// "-inf", "nan"); nothing for an empty text or one with anything after the
// number.
std::optional<double> wholeDecimal(const std::string& text);

// The whole text as one finite plain number: digits, an optional sign (a "+"
// too), a fraction and an exponent; never the locale's form, white space,
// hexadecimal, "inf" or "nan".
std::optional<double> plainDecimal(std::string_view text);

} // namespace rediv
