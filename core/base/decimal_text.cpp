#include "base/decimal_text.h"

#include <cstdlib>

namespace rediv {

std::optional<double> wholeDecimal(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

} // namespace rediv
