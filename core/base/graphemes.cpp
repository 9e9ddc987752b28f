#include "base/graphemes.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <memory>

#include "base/utf8_repair.h"

namespace rediv::Graphemes {

namespace {

// Byte offsets of every cluster boundary, 0 and the end included. Falls back
// to one boundary per byte run of a code point only if ICU cannot start.
std::vector<std::size_t> boundaries(const std::string& text) {
    std::vector<std::size_t> offsets{0};
    if (text.empty())
        return offsets;
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    if (U_SUCCESS(status))
        ubrk_setUText(it, ut, &status);
    if (U_FAILURE(status)) {
        if (it)
            ubrk_close(it);
        utext_close(ut);
        for (std::size_t i = 1; i < text.size(); ++i)
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
                offsets.push_back(i);
        offsets.push_back(text.size());
        return offsets;
    }
    ubrk_first(it);
    for (int32_t at = ubrk_next(it); at != UBRK_DONE; at = ubrk_next(it))
        offsets.push_back(static_cast<std::size_t>(at));
    ubrk_close(it);
    utext_close(ut);
    return offsets;
}

} // namespace

std::size_t count(std::string_view text) {
    const std::string clean = repairUTF8(text);
    return boundaries(clean).size() - 1;
}

std::string prefix(std::string_view text, std::size_t limit) {
    const std::string clean = repairUTF8(text);
    const std::vector<std::size_t> offsets = boundaries(clean);
    if (limit + 1 >= offsets.size())
        return clean;
    return clean.substr(0, offsets[limit]);
}

std::vector<std::string> split(std::string_view text) {
    const std::string clean = repairUTF8(text);
    const std::vector<std::size_t> offsets = boundaries(clean);
    std::vector<std::string> parts;
    for (std::size_t i = 1; i < offsets.size(); ++i)
        parts.push_back(clean.substr(offsets[i - 1], offsets[i] - offsets[i - 1]));
    return parts;
}

} // namespace rediv::Graphemes
