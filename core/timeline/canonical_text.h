#pragma once

// UTF-16 helpers of the title word code; included only by its sources, so
// ICU stays out of the model's headers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/unistr.h>

#include "timeline/title_text.h"

namespace rediv {

icu::UnicodeString utf16Text(std::string_view text);
std::string utf8Text(const icu::UnicodeString& text);

// Spaces and tabs: category Zs and U+0009, judged per UTF-16 unit.
bool isSpaceOrTab(char16_t unit);
bool isLineBreakUnit(char16_t unit);
inline bool isBlankUnit(char16_t unit) { return isSpaceOrTab(unit) || isLineBreakUnit(unit); }

// The range without white space and line breaks at either end (may be empty).
TextRange trimmedRange(const icu::UnicodeString& text, TextRange range);

// A text prepared for canonical search: its decomposed form (NFD) with, for
// every unit of it, the UTF-16 span of the code point of the original text it
// came from. Canonically equivalent spellings (a Thai lower vowel and tone
// mark in either order) then match, and every match maps back to whole code
// points of the original.
class CanonicalText {
public:
    explicit CanonicalText(const icu::UnicodeString& text);

    std::int64_t length() const { return m_length; }
    // The first occurrence of `needle` lying wholly inside (from, from + length).
    std::optional<TextRange> find(const icu::UnicodeString& needle, std::int64_t from, std::int64_t length) const;
    // Whether the text at `range` is canonically equal to `needle`.
    bool equals(TextRange range, const icu::UnicodeString& needle) const;

    static icu::UnicodeString decomposed(const icu::UnicodeString& text);

private:
    icu::UnicodeString m_original;
    icu::UnicodeString m_nfd;
    std::vector<std::int32_t> m_from;
    std::vector<std::int32_t> m_to;
    std::int64_t m_length = 0;
};

// The UTF-16 offsets where each user-perceived character begins, and the end.
std::vector<std::int64_t> characterBoundaries(const icu::UnicodeString& text);

} // namespace rediv
