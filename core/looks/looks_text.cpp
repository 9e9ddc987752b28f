#include "looks/looks_text.h"

#include <clocale>
#include <cstdio>

#include <locale.h>

namespace rediv {

std::string printfNumber(const char* format, double value) {
    // The C locale's numeric rules, whatever the process has set.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    const locale_t previous = cLocale ? uselocale(cLocale) : static_cast<locale_t>(0);
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    if (cLocale)
        uselocale(previous);
    return text;
}

} // namespace rediv
