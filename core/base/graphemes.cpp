#include "base/graphemes.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include "base/utf8_repair.h"

namespace rediv::Graphemes {

namespace {

// One character break iterator per thread, opened on first use: opening one
// costs far more than walking a short text, and callers split many texts.
class ThreadBreaker {
public:
    ThreadBreaker() {
        UErrorCode status = U_ZERO_ERROR;
        m_iterator = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        if (U_FAILURE(status)) {
            if (m_iterator)
                ubrk_close(m_iterator);
            m_iterator = nullptr;
        }
    }
    ~ThreadBreaker() {
        if (m_iterator)
            ubrk_close(m_iterator);
    }
    ThreadBreaker(const ThreadBreaker&) = delete;
    ThreadBreaker& operator=(const ThreadBreaker&) = delete;

    UBreakIterator* get() const { return m_iterator; }

private:
    UBreakIterator* m_iterator = nullptr;
};

// One boundary per code point: the answer when ICU cannot start.
std::vector<std::size_t> codePointBoundaries(std::string_view text) {
    std::vector<std::size_t> offsets{0};
    for (std::size_t i = 1; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            offsets.push_back(i);
    offsets.push_back(text.size());
    return offsets;
}

} // namespace

std::vector<std::size_t> boundariesOfValid(std::string_view text) {
    std::vector<std::size_t> offsets{0};
    if (text.empty())
        return offsets;
    thread_local ThreadBreaker breaker;
    UBreakIterator* it = breaker.get();
    if (it == nullptr)
        return codePointBoundaries(text);
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_SUCCESS(status))
        ubrk_setUText(it, ut, &status);
    if (U_FAILURE(status)) {
        utext_close(ut);
        return codePointBoundaries(text);
    }
    ubrk_first(it);
    for (int32_t at = ubrk_next(it); at != UBRK_DONE; at = ubrk_next(it))
        offsets.push_back(static_cast<std::size_t>(at));
    // The iterator keeps no pointer into a closed text: it is pointed at an
    // empty one before the text goes.
    UText* empty = utext_openUTF8(nullptr, "", 0, &status);
    ubrk_setUText(it, empty, &status);
    utext_close(ut);
    utext_close(empty);
    return offsets;
}

std::size_t count(std::string_view text) {
    const std::string clean = repairUTF8(text);
    return boundariesOfValid(clean).size() - 1;
}

std::string prefix(std::string_view text, std::size_t limit) {
    const std::string clean = repairUTF8(text);
    const std::vector<std::size_t> offsets = boundariesOfValid(clean);
    if (limit + 1 >= offsets.size())
        return clean;
    return clean.substr(0, offsets[limit]);
}

std::vector<std::string> split(std::string_view text) {
    const std::string clean = repairUTF8(text);
    const std::vector<std::size_t> offsets = boundariesOfValid(clean);
    std::vector<std::string> parts;
    for (std::size_t i = 1; i < offsets.size(); ++i)
        parts.push_back(clean.substr(offsets[i - 1], offsets[i] - offsets[i - 1]));
    return parts;
}

} // namespace rediv::Graphemes
