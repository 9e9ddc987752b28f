#include "retakes/retake_unicode.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <algorithm>

#include "base/graphemes.h"
#include "base/text_case.h"
#include "base/utf8_repair.h"

namespace rediv::RetakeUnicode {

namespace {

std::uint32_t categoryMask(char32_t c) { return U_GET_GC_MASK(static_cast<UChar32>(c)); }

void appendUTF8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes text that is valid UTF-8.
Scalars decodeValid(std::string_view text) {
    Scalars out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(c);
        i += length;
    }
    return out;
}

} // namespace

Scalars scalars(std::string_view text) {
    if (isValidUTF8(text))
        return decodeValid(text);
    return decodeValid(repairUTF8(text));
}

std::string utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (char32_t c : text)
        appendUTF8(out, c);
    return out;
}

std::size_t scalarCount(std::string_view text) { return scalars(text).size(); }

bool isSpaceLike(char32_t c) {
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0x200B || c == 0x200C || c == 0x200D || c == 0xFEFF)
        return true;
    return (categoryMask(c) & (U_GC_ZS_MASK | U_GC_ZL_MASK | U_GC_ZP_MASK)) != 0;
}

bool isPunctuationLike(char32_t c) {
    return c == 0x0E46 || (categoryMask(c) & (U_GC_P_MASK | U_GC_S_MASK)) != 0;
}

bool isWhiteSpace(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

bool isBlank(char32_t c) { return c == 0x09 || (categoryMask(c) & U_GC_ZS_MASK) != 0; }

bool isPunctuation(char32_t c) { return (categoryMask(c) & U_GC_P_MASK) != 0; }

bool isLetterOrMark(char32_t c) { return (categoryMask(c) & (U_GC_L_MASK | U_GC_M_MASK)) != 0; }

bool isLetterMarkOrDigit(char32_t c) {
    return (categoryMask(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_ND_MASK)) != 0;
}

bool isDecimalDigit(char32_t c) { return (categoryMask(c) & U_GC_ND_MASK) != 0; }

bool isNumeric(char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isAlphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }

char32_t lowerSimple(char32_t c) { return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))); }

Scalars lowerSimple(Scalars text) {
    for (char32_t& c : text)
        c = lowerSimple(c);
    return text;
}

std::string lowercased(std::string_view text) { return rediv::lowercased(text); }

Scalars decomposed(std::u32string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
    if (U_FAILURE(status))
        return Scalars(text);
    std::u16string source;
    for (char32_t c : text) {
        if (c > 0xFFFF) {
            source += static_cast<char16_t>(U16_LEAD(c));
            source += static_cast<char16_t>(U16_TRAIL(c));
        } else {
            source += static_cast<char16_t>(c);
        }
    }
    // A canonical decomposition is at most four times as long per code unit.
    std::u16string out(source.size() * 4 + 4, u'\0');
    const int32_t length = unorm2_normalize(nfd, reinterpret_cast<const UChar*>(source.data()),
                                            static_cast<int32_t>(source.size()), reinterpret_cast<UChar*>(out.data()),
                                            static_cast<int32_t>(out.size()), &status);
    if (U_FAILURE(status))
        return Scalars(text);
    Scalars result;
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(out.data(), i, length, c);
        result.push_back(static_cast<char32_t>(c));
    }
    return result;
}

namespace {

template <typename Pred> std::string trimBy(std::string_view text, Pred drop) {
    const Scalars s = scalars(text);
    std::size_t first = 0;
    std::size_t last = s.size();
    while (first < last && drop(s[first]))
        ++first;
    while (last > first && drop(s[last - 1]))
        --last;
    return utf8(std::u32string_view(s).substr(first, last - first));
}

} // namespace

std::string trimWhite(std::string_view text) { return trimBy(text, isWhiteSpace); }

std::string trimBlank(std::string_view text) { return trimBy(text, isBlank); }

std::vector<std::size_t> characterBoundaries(std::string_view text) {
    if (isValidUTF8(text))
        return Graphemes::boundariesOfValid(text);
    return Graphemes::boundariesOfValid(repairUTF8(text));
}

std::size_t characterCount(std::string_view text) { return characterBoundaries(text).size() - 1; }

std::string characterPrefix(std::string_view text, std::size_t limit) { return Graphemes::prefix(text, limit); }

CharacterText::CharacterText(std::string text) : m_text(repairUTF8(text)) {
    m_boundaries = Graphemes::boundariesOfValid(m_text);
    m_isBoundary.assign(m_text.size() + 1, false);
    for (std::size_t b : m_boundaries)
        m_isBoundary[b] = true;
}

std::size_t CharacterText::charactersBefore(std::size_t byte) const {
    return static_cast<std::size_t>(std::lower_bound(m_boundaries.begin(), m_boundaries.end(), byte) -
                                    m_boundaries.begin());
}

bool CharacterText::wordAt(std::size_t byte, std::string_view word) const {
    if (word.empty() || !isBoundary(byte) || byte + word.size() > m_text.size())
        return false;
    return std::string_view(m_text).substr(byte, word.size()) == word && m_isBoundary[byte + word.size()];
}

bool CharacterText::endsWithWord(std::string_view word) const {
    return word.size() <= m_text.size() && wordAt(m_text.size() - word.size(), word);
}

bool CharacterText::containsWord(std::string_view word) const { return lastWord(word) != std::string::npos; }

std::size_t CharacterText::lastWord(std::string_view word) const {
    if (word.empty() || word.size() > m_text.size())
        return std::string::npos;
    std::size_t at = m_text.size() - word.size();
    while (true) {
        at = m_text.rfind(word, at);
        if (at == std::string::npos)
            return at;
        if (wordAt(at, word))
            return at;
        if (at == 0)
            return std::string::npos;
        --at;
    }
}

} // namespace rediv::RetakeUnicode
