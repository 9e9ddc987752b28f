#include "layers/text_measure.h"

#include <memory>

#include <unicode/ubrk.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>

namespace rediv::layers {

namespace {

// Calls `visit(offset)` with the UTF-8 offset after each grapheme cluster until
// it returns false; false when ICU could not segment the text.
template <typename Visit> bool forEachGraphemeEnd(std::string_view text, Visit&& visit) {
    if (text.empty())
        return true;
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    std::unique_ptr<UText, decltype(&utext_close)> textGuard(utext, &utext_close);
    UBreakIterator* breaks = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> breakGuard(breaks, &ubrk_close);
    if (U_FAILURE(status))
        return false;
    ubrk_setUText(breaks, utext, &status);
    if (U_FAILURE(status))
        return false;
    for (int32_t end = ubrk_next(breaks); end != UBRK_DONE; end = ubrk_next(breaks)) {
        if (!visit(static_cast<std::size_t>(end)))
            break;
    }
    return true;
}

} // namespace

std::size_t graphemeCount(std::string_view text) {
    std::size_t count = 0;
    if (!forEachGraphemeEnd(text, [&](std::size_t) {
            ++count;
            return true;
        }))
        return text.size();
    return count;
}

std::string graphemePrefix(std::string_view text, std::size_t count) {
    std::size_t taken = 0;
    std::size_t cut = 0;
    forEachGraphemeEnd(text, [&](std::size_t end) {
        if (taken == count)
            return false;
        ++taken;
        cut = end;
        return true;
    });
    return std::string(text.substr(0, cut));
}

} // namespace rediv::layers
