#include "timeline/grapheme_text.h"

#include <memory>

#include <unicode/ubrk.h>
#include <unicode/unistr.h>

namespace rediv {

std::string firstGraphemes(std::string_view text, std::size_t count) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> breaks(
        ubrk_open(UBRK_CHARACTER, "", unicode.getBuffer(), unicode.length(), &status), &ubrk_close);
    if (U_FAILURE(status))
        return std::string(text);
    int32_t end = ubrk_first(breaks.get());
    for (std::size_t i = 0; i < count; ++i) {
        int32_t next = ubrk_next(breaks.get());
        if (next == UBRK_DONE)
            break;
        end = next;
    }
    std::string out;
    unicode.tempSubString(0, end).toUTF8String(out);
    return out;
}

} // namespace rediv
