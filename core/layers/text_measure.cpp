#include "layers/text_measure.h"

#include <memory>

#include <unicode/ubrk.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>

namespace rediv::layers {

std::size_t graphemeCount(std::string_view text) {
    if (text.empty())
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    std::unique_ptr<UText, decltype(&utext_close)> textGuard(utext, &utext_close);
    UBreakIterator* breaks = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> breakGuard(breaks, &ubrk_close);
    if (U_FAILURE(status))
        return text.size();
    ubrk_setUText(breaks, utext, &status);
    if (U_FAILURE(status))
        return text.size();
    std::size_t count = 0;
    while (ubrk_next(breaks) != UBRK_DONE)
        ++count;
    return count;
}

} // namespace rediv::layers
