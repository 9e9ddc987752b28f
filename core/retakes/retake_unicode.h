#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// The Unicode questions of the retake finder, answered by ICU. Texts are
// UTF-8; a "scalar" is one code point and a "character" one grapheme cluster
// (what a reader sees as one letter). Nothing here normalises a transcript.
namespace RetakeUnicode {

using Scalars = std::u32string;

// Invalid UTF-8 is read with U+FFFD in place of each bad sequence.
Scalars scalars(std::string_view text);
std::string utf8(std::u32string_view scalars);
std::size_t scalarCount(std::string_view text);

// White space and line breaks (Zs, Zl, Zp, U+0009–U+000D, U+0085) and the
// zero-width U+200B, U+200C, U+200D and U+FEFF.
bool isSpaceLike(char32_t c);
// Punctuation (P), symbols (S) and THAI CHARACTER MAIYAMOK (ๆ).
bool isPunctuationLike(char32_t c);
// The Unicode White_Space property (spaces, tabs and line breaks).
bool isWhiteSpace(char32_t c);
// White space without the line breaks: Zs and the tab.
bool isBlank(char32_t c);
bool isPunctuation(char32_t c);      // P
bool isLetterOrMark(char32_t c);     // L, M
bool isLetterMarkOrDigit(char32_t c); // L, M, Nd
bool isDecimalDigit(char32_t c);     // Nd
// Any digit or numeral: the scalar has a Unicode numeric type.
bool isNumeric(char32_t c);
bool isAlphabetic(char32_t c);

// The root locale's one-to-one lower case of one scalar: offsets found on a
// text lowered this way hold on the original text too.
char32_t lowerSimple(char32_t c);
Scalars lowerSimple(Scalars text);
// The root locale's full lower case (may change the number of scalars).
std::string lowercased(std::string_view text);

// Canonical decomposition (NFD).
Scalars decomposed(std::u32string_view text);

// The text without leading and trailing white space and line breaks.
std::string trimWhite(std::string_view text);
// The text without leading and trailing blanks (Zs and tabs).
std::string trimBlank(std::string_view text);

// Byte offsets of the character boundaries of `text`, 0 and the end included.
std::vector<std::size_t> characterBoundaries(std::string_view text);
std::size_t characterCount(std::string_view text);
// The first `limit` characters (all of them when the text has fewer).
std::string characterPrefix(std::string_view text, std::size_t limit);

// A text with its character boundaries, for matching words only where a
// character begins and ends ("เอ" does not begin "เอ่อ": อ่ is one character).
class CharacterText {
public:
    explicit CharacterText(std::string text);

    const std::string& text() const { return m_text; }
    std::size_t byteSize() const { return m_text.size(); }
    std::size_t characterCount() const { return m_boundaries.size() - 1; }
    bool isBoundary(std::size_t byte) const { return byte <= m_text.size() && m_isBoundary[byte]; }
    // Characters before the byte offset (which should be a boundary).
    std::size_t charactersBefore(std::size_t byte) const;

    // Whether `word` stands at the boundary `byte` and ends on one.
    bool wordAt(std::size_t byte, std::string_view word) const;
    bool startsWithWord(std::string_view word) const { return wordAt(0, word); }
    bool endsWithWord(std::string_view word) const;
    bool containsWord(std::string_view word) const;
    // Byte offset of the last occurrence of `word` on boundaries.
    std::size_t lastWord(std::string_view word) const;

private:
    std::string m_text;
    std::vector<std::size_t> m_boundaries;
    std::vector<bool> m_isBoundary;
};

} // namespace RetakeUnicode
} // namespace rediv
