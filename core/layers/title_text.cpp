#include "layers/title_text.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "timeline/overlay_item.h"

namespace rediv {
namespace {

icu::UnicodeString utf16(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool isLineBreak(UChar32 c) { return c == 0x0A || c == 0x0D || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029; }

bool isBlankOrBreak(UChar32 c) { return u_isUWhiteSpace(c) || isLineBreak(c); }

} // namespace

namespace TitleText {

std::int64_t utf16Length(std::string_view text) { return utf16(text).length(); }

std::string utf16Slice(std::string_view text, std::int64_t from, std::int64_t to) {
    const icu::UnicodeString whole = utf16(text);
    const int32_t length = whole.length();
    const int32_t a = static_cast<int32_t>(std::clamp<std::int64_t>(from, 0, length));
    const int32_t b = static_cast<int32_t>(std::clamp<std::int64_t>(to, a, length));
    return utf8(whole.tempSubStringBetween(a, b));
}

std::optional<std::int64_t> utf16Find(std::string_view text, std::string_view needle, std::int64_t from) {
    const icu::UnicodeString whole = utf16(text);
    const icu::UnicodeString part = utf16(needle);
    if (part.isEmpty() || from > whole.length())
        return std::nullopt;
    const int32_t at = whole.indexOf(part, static_cast<int32_t>(std::max<std::int64_t>(from, 0)));
    if (at < 0)
        return std::nullopt;
    return at;
}

std::vector<TextRange> spaceSeparated(std::string_view text) {
    const icu::UnicodeString whole = utf16(text);
    std::vector<TextRange> words;
    int32_t i = 0;
    const int32_t length = whole.length();
    while (i < length) {
        while (i < length && isBlankOrBreak(whole.char32At(i)))
            i = whole.moveIndex32(i, 1);
        if (i >= length)
            break;
        const int32_t from = i;
        while (i < length && !isBlankOrBreak(whole.char32At(i)))
            i = whole.moveIndex32(i, 1);
        words.push_back({from, i - from});
    }
    return words;
}

std::vector<TextRange> covering(const std::vector<TextRange>& ranges, std::string_view text) {
    std::vector<TextRange> covered;
    for (const TextRange& word : spaceSeparated(text)) {
        const bool touched = std::any_of(ranges.begin(), ranges.end(), [&](const TextRange& r) {
            return r.location < word.end() && word.location < std::max(r.end(), r.location + 1);
        });
        if (touched)
            covered.push_back(word);
    }
    return covered;
}

std::vector<std::string> lines(std::string_view text) {
    const icu::UnicodeString whole = utf16(text);
    std::vector<std::string> out;
    int32_t from = 0;
    int32_t i = 0;
    const int32_t length = whole.length();
    while (i < length) {
        const UChar32 c = whole.char32At(i);
        if (!isLineBreak(c)) {
            i = whole.moveIndex32(i, 1);
            continue;
        }
        out.push_back(utf8(whole.tempSubStringBetween(from, i)));
        // A carriage return followed by a line feed is one break.
        i += (c == 0x0D && i + 1 < length && whole.charAt(i + 1) == 0x0A) ? 2 : 1;
        from = i;
    }
    out.push_back(utf8(whole.tempSubStringBetween(from, length)));
    return out;
}

std::int64_t wholeCharacter(std::int64_t offset, std::string_view text) {
    const icu::UnicodeString whole = utf16(text);
    const int32_t length = whole.length();
    if (offset <= 0)
        return 0;
    if (offset >= length)
        return length;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !breaks)
        return offset;
    breaks->setText(whole);
    const int32_t at = static_cast<int32_t>(offset);
    if (breaks->isBoundary(at))
        return at;
    const int32_t before = breaks->preceding(at);
    return before == icu::BreakIterator::DONE ? 0 : before;
}

std::string trimmedForCaption(std::string_view text) {
    const icu::UnicodeString whole = utf16(text);
    auto trims = [](UChar32 c) { return isBlankOrBreak(c) || c == '|'; };
    int32_t from = 0;
    int32_t to = whole.length();
    while (from < to && trims(whole.char32At(from)))
        from = whole.moveIndex32(from, 1);
    while (to > from) {
        const int32_t last = whole.moveIndex32(to, -1);
        if (!trims(whole.char32At(last)))
            break;
        to = last;
    }
    return utf8(whole.tempSubStringBetween(from, to));
}

} // namespace TitleText

std::vector<std::pair<TextRange, OverlayWordColor>> resolvedWordStyles(const OverlayItem& item, std::string_view text) {
    std::vector<std::pair<TextRange, OverlayWordColor>> placed;
    if (!item.wordColors)
        return placed;
    const icu::UnicodeString whole = utf16(text);
    for (const OverlayWordColor& colour : *item.wordColors) {
        const icu::UnicodeString word = utf16(colour.word);
        if (word.isEmpty())
            continue;
        // Distances in unsigned arithmetic: a stored start may be any 64-bit value.
        const auto distance = [&](int32_t at) {
            const auto a = static_cast<std::uint64_t>(static_cast<std::int64_t>(at));
            const auto b = static_cast<std::uint64_t>(static_cast<std::int64_t>(colour.start));
            return static_cast<std::int64_t>(at) >= colour.start ? a - b : b - a;
        };
        std::optional<int32_t> best;
        for (int32_t at = whole.indexOf(word); at >= 0; at = whole.indexOf(word, at + 1)) {
            if (!best || distance(at) < distance(*best))
                best = at;
        }
        if (!best)
            continue;
        OverlayWordColor resolved = colour;
        resolved.start = *best;
        placed.push_back({TextRange{*best, word.length()}, resolved});
    }
    return placed;
}

} // namespace rediv
