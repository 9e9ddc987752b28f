#include "timeline/title_text.h"

#include <algorithm>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "timeline/canonical_text.h"

namespace rediv {
namespace {

icu::UnicodeString utf16(std::string_view text) { return utf16Text(text); }
std::string utf8(const icu::UnicodeString& text) { return utf8Text(text); }

bool isBlankOrBreak(UChar32 c) { return u_isUWhiteSpace(c) || c == 0x0A || c == 0x0D || c == 0x0B || c == 0x0C; }

} // namespace

namespace TitleText {

Segmenter segmenter;

std::vector<std::string> lines(std::string_view text) {
    const icu::UnicodeString whole = utf16(text);
    std::vector<std::string> out;
    const std::int32_t length = whole.length();
    std::int32_t from = 0;
    for (std::int32_t i = 0; i <= length; ++i) {
        if (i < length && whole.charAt(i) != u'|' && !isLineBreakUnit(whole.charAt(i)))
            continue;
        std::int32_t a = from;
        std::int32_t b = i;
        while (a < b && isSpaceOrTab(whole.charAt(a)))
            ++a;
        while (b > a && isSpaceOrTab(whole.charAt(b - 1)))
            --b;
        if (b > a)
            out.push_back(utf8(whole.tempSubStringBetween(a, b)));
        from = i + 1;
    }
    return out;
}

std::vector<TextRange> spaceSeparated(std::string_view text) {
    const icu::UnicodeString whole = utf16(text);
    std::vector<TextRange> words;
    const std::int32_t length = whole.length();
    for (std::int32_t i = 0; i < length;) {
        if (isBlankUnit(whole.charAt(i))) {
            ++i;
            continue;
        }
        const std::int32_t from = i;
        while (i < length && !isBlankUnit(whole.charAt(i)))
            ++i;
        words.push_back({from, i - from});
    }
    return words;
}

std::vector<TextRange> covering(const std::vector<TextRange>& ranges, std::string_view text) {
    const icu::UnicodeString whole = utf16(text);
    const std::int64_t length = whole.length();
    if (length < 1)
        return {};
    std::vector<TextRange> sorted = ranges;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TextRange& a, const TextRange& b) { return a.location < b.location; });
    std::vector<std::int64_t> owner(static_cast<std::size_t>(length), -1);
    std::vector<TextRange> pieces;
    for (const TextRange& range : sorted) {
        if (range.length < 1 || range.location >= length)
            continue;
        // Clipped to 0 … length without forming a sum that could overflow.
        std::int64_t lo = range.location;
        std::int64_t hi = 0;
        if (lo < 0) {
            if (range.length <= -lo)
                continue;
            hi = std::min(length, lo + range.length);
            lo = 0;
        } else {
            hi = range.length > length - lo ? length : lo + range.length;
        }
        if (hi - lo < 1)
            continue;
        const auto piece = static_cast<std::int64_t>(pieces.size());
        pieces.push_back({lo, hi - lo});
        for (std::int64_t u = lo; u < hi; ++u)
            if (owner[static_cast<std::size_t>(u)] < 0)
                owner[static_cast<std::size_t>(u)] = piece;
    }
    std::int64_t lastSeen = -1;
    for (std::int64_t u = 0; u < length; ++u) {
        std::int64_t& own = owner[static_cast<std::size_t>(u)];
        if (own >= 0) {
            lastSeen = own;
            continue;
        }
        if (isBlankUnit(whole.charAt(static_cast<std::int32_t>(u))))
            continue;
        if (lastSeen >= 0) {
            own = lastSeen;
            continue;
        }
        for (std::int64_t v = u + 1; v < length && own < 0; ++v)
            if (owner[static_cast<std::size_t>(v)] >= 0)
                own = owner[static_cast<std::size_t>(v)];
        if (own < 0) {
            own = static_cast<std::int64_t>(pieces.size());
            pieces.push_back({u, 1});
            lastSeen = own;
        }
    }
    std::vector<std::int64_t> first(pieces.size(), -1);
    std::vector<std::int64_t> last(pieces.size(), -1);
    for (std::int64_t u = 0; u < length; ++u) {
        const std::int64_t own = owner[static_cast<std::size_t>(u)];
        if (own < 0 || isBlankUnit(whole.charAt(static_cast<std::int32_t>(u))))
            continue;
        auto& f = first[static_cast<std::size_t>(own)];
        if (f < 0)
            f = u;
        last[static_cast<std::size_t>(own)] = u;
    }
    std::vector<TextRange> words;
    for (std::size_t p = 0; p < pieces.size(); ++p)
        if (first[p] >= 0)
            words.push_back({first[p], last[p] - first[p] + 1});
    std::sort(words.begin(), words.end(), [](const TextRange& a, const TextRange& b) { return a.location < b.location; });
    return words;
}

std::vector<TextRange> wordRanges(std::string_view text) {
    return covering(segmenter ? segmenter(text) : spaceSeparated(text), text);
}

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
} // namespace rediv
