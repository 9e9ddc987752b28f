#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "timeline/overlay_word.h"
#include "timeline/title_text.h"

namespace rediv {

struct TranscriptToken;

// The text engine of find and replace in titles and captions. Thai titles are
// typed loosely: spaces, "|", line breaks and invisible joiners between
// letters are ignored, both spellings of sara am and both orders of sara am
// and a tone mark are one, Thai digits read as Latin digits, and A–Z match
// a–z; a space between two Latin letters or digits still separates words.
// Positions are UTF-8 byte offsets of the text; every match lies on character
// (grapheme) boundaries. Text that is not valid UTF-8 matches nothing.
namespace TextFind {

// The folded text: one origin (half-open range of source scalar positions) per folded scalar.
struct Folded {
    std::u32string scalars;
    std::vector<std::pair<std::size_t, std::size_t>> origins;
};

Folded fold(std::string_view text);
// A character whose first scalar is an ASCII letter or digit.
bool isLatinWordChar(std::string_view character);
// a–z or 0–9 (folded text).
bool isLatinScalar(char32_t scalar);
// U+0E48 … U+0E4B.
bool isToneMark(char32_t scalar);
// Whether the window of the query's length at folded position `at` joins two
// Latin words that the haystack keeps apart and the query does not.
bool crossesLatinGap(const Folded& haystack, std::size_t at, const Folded& query);

// The matches of the query in text order, never overlapping. With `wholeWord`
// a Latin query must not touch a Latin letter or digit on either side.
std::vector<ByteRange> ranges(std::string_view query, std::string_view text, bool wholeWord = false);
// The text with each range replaced (ranges starting inside an earlier one are skipped).
std::string replacing(std::string_view text, std::vector<ByteRange> spans, std::string_view replacement,
                      bool keepBreaks = false);
// The replacement with the title breaks ("|", line feed) of the matched part
// put back at the same relative places.
std::string withBreaks(std::string_view matched, std::string_view replacement);
// Trimmed of white space and line breaks, runs of spaces made single.
std::string tidy(std::string_view text);
// For each match of the query in the words joined by spaces, the indices of
// the words it covers.
std::vector<std::vector<std::size_t>> tokenMatches(std::string_view query, const std::vector<TranscriptToken>& tokens,
                                                   bool wholeWord = false);
// A caption's word times after the ranges of `text` were replaced: the words
// a replacement touches become one word with the replaced text and their
// span of time; untouched words stay. None when nothing is left.
std::optional<std::vector<OverlayWordTime>> retimedWords(const std::optional<std::vector<OverlayWordTime>>& words,
                                                         std::string_view text, const std::vector<ByteRange>& replaced,
                                                         std::string_view replacement);

} // namespace TextFind
} // namespace rediv
