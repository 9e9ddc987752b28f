#include "timeline/canonical_text.h"

#include <algorithm>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

namespace rediv {
namespace {

const icu::Normalizer2* nfdInstance() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    return U_SUCCESS(status) ? nfd : nullptr;
}

struct Mapped {
    UChar32 point = 0;
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::uint8_t combining = 0;
};

} // namespace

icu::UnicodeString utf16Text(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string utf8Text(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool isSpaceOrTab(char16_t unit) {
    if (unit == 0x09)
        return true;
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return false;
    return u_charType(unit) == U_SPACE_SEPARATOR;
}

bool isLineBreakUnit(char16_t unit) {
    return (unit >= 0x0A && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

TextRange trimmedRange(const icu::UnicodeString& text, TextRange range) {
    std::int64_t from = range.location;
    std::int64_t to = range.end();
    while (from < to && isBlankUnit(text.charAt(static_cast<std::int32_t>(from))))
        ++from;
    while (to > from && isBlankUnit(text.charAt(static_cast<std::int32_t>(to - 1))))
        --to;
    return {from, to - from};
}

icu::UnicodeString CanonicalText::decomposed(const icu::UnicodeString& text) {
    const icu::Normalizer2* nfd = nfdInstance();
    if (nfd == nullptr)
        return text;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out = nfd->normalize(text, status);
    return U_SUCCESS(status) ? out : text;
}

CanonicalText::CanonicalText(const icu::UnicodeString& text) : m_original(text), m_length(text.length()) {
    const icu::Normalizer2* nfd = nfdInstance();
    std::vector<Mapped> points;
    for (std::int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        const std::int32_t next = text.moveIndex32(i, 1);
        icu::UnicodeString decomposition;
        if (nfd == nullptr || !nfd->getDecomposition(c, decomposition))
            decomposition = icu::UnicodeString(c);
        for (std::int32_t k = 0; k < decomposition.length(); k = decomposition.moveIndex32(k, 1)) {
            const UChar32 d = decomposition.char32At(k);
            points.push_back({d, i, next, static_cast<std::uint8_t>(nfd ? nfd->getCombiningClass(d) : 0)});
        }
        i = next;
    }
    // Canonical ordering: marks between two starters sorted by combining class.
    for (std::size_t i = 0; i < points.size();) {
        if (points[i].combining == 0) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < points.size() && points[j].combining != 0)
            ++j;
        std::stable_sort(points.begin() + static_cast<std::ptrdiff_t>(i), points.begin() + static_cast<std::ptrdiff_t>(j),
                         [](const Mapped& a, const Mapped& b) { return a.combining < b.combining; });
        i = j;
    }
    for (const Mapped& point : points) {
        const std::int32_t before = m_nfd.length();
        m_nfd.append(point.point);
        for (std::int32_t k = before; k < m_nfd.length(); ++k) {
            m_from.push_back(point.from);
            m_to.push_back(point.to);
        }
    }
}

std::optional<TextRange> CanonicalText::find(const icu::UnicodeString& needle, std::int64_t from,
                                             std::int64_t length) const {
    const icu::UnicodeString wanted = decomposed(needle);
    const std::int32_t n = wanted.length();
    if (n == 0 || from < 0 || length < 1 || from > m_length)
        return std::nullopt;
    const std::int64_t limit = from + std::min(length, m_length - from);
    for (std::int32_t at = m_nfd.indexOf(wanted, 0); at >= 0; at = m_nfd.indexOf(wanted, at + 1)) {
        std::int32_t first = m_from[static_cast<std::size_t>(at)];
        std::int32_t last = m_to[static_cast<std::size_t>(at)];
        for (std::int32_t k = at; k < at + n; ++k) {
            first = std::min(first, m_from[static_cast<std::size_t>(k)]);
            last = std::max(last, m_to[static_cast<std::size_t>(k)]);
        }
        if (first < from || last > limit)
            continue;
        // The match must take whole code points: no unit outside it may come
        // from a code point inside it.
        bool whole = true;
        for (std::size_t k = 0; k < m_from.size() && whole; ++k) {
            const bool inside = static_cast<std::int32_t>(k) >= at && static_cast<std::int32_t>(k) < at + n;
            if (!inside && m_from[k] >= first && m_from[k] < last)
                whole = false;
        }
        if (whole)
            return TextRange{first, last - first};
    }
    return std::nullopt;
}

bool CanonicalText::equals(TextRange range, const icu::UnicodeString& needle) const {
    if (range.location < 0 || range.length < 0 || range.location > m_length || range.length > m_length - range.location)
        return false;
    const icu::UnicodeString part = m_original.tempSubString(static_cast<std::int32_t>(range.location),
                                                             static_cast<std::int32_t>(range.length));
    return decomposed(part) == decomposed(needle);
}

std::vector<std::int64_t> characterBoundaries(const icu::UnicodeString& text) {
    std::vector<std::int64_t> bounds;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !breaks) {
        for (std::int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
            bounds.push_back(i);
        bounds.push_back(text.length());
        return bounds;
    }
    breaks->setText(text);
    for (std::int32_t at = breaks->first(); at != icu::BreakIterator::DONE; at = breaks->next())
        bounds.push_back(at);
    if (bounds.empty() || bounds.back() != text.length())
        bounds.push_back(text.length());
    return bounds;
}

} // namespace rediv
