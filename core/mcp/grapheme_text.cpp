#include "mcp/grapheme_text.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

namespace rediv {
namespace {

// Walks the grapheme boundaries of `text`; gives the UTF-16 offset after
// `limit` characters (or the end) and the number of characters seen.
std::pair<std::int32_t, std::size_t> walk(const icu::UnicodeString& text, std::size_t limit) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it)
        return {text.length(), static_cast<std::size_t>(text.countChar32())};
    it->setText(text);
    std::size_t count = 0;
    std::int32_t at = it->first();
    while (count < limit) {
        const std::int32_t next = it->next();
        if (next == icu::BreakIterator::DONE)
            break;
        at = next;
        ++count;
    }
    return {at, count};
}

} // namespace

std::size_t graphemeCount(std::string_view utf8) {
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
    return walk(text, static_cast<std::size_t>(-1)).second;
}

std::string firstGraphemes(std::string_view utf8, std::size_t limit) {
    // Characters never take fewer bytes than one, so short texts need no walk.
    if (utf8.size() <= limit)
        return std::string(utf8);
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
    const std::int32_t end = walk(text, limit).first;
    std::string out;
    text.tempSubString(0, end).toUTF8String(out);
    return out;
}

} // namespace rediv
