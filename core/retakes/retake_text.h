#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rediv {

struct RetakeFillerWords;

// Text normalisation and similarity measures of the retake finder. Thai has
// no spaces between words: spaces separate phrases, and a line compares as
// one run of characters. Measures count Unicode scalars.
namespace RetakeThaiText {

// Every space-like scalar removed (white space, line breaks, zero-width).
std::string compact(std::string_view text);
// Every space-like and punctuation-like scalar removed (ๆ counts as punctuation).
std::string stripPunctuation(std::string_view text);
// The runs of characters between characters made only of space-like
// scalars; a text without spaces is one phrase. No dictionary breaking.
std::vector<std::string> phrases(std::string_view text);
// The spoken content: phrases cleaned and lower-cased, filler-only and
// exclamation-only phrases dropped, leading hesitations and trailing
// particles stripped, joined without separators.
std::string core(std::string_view text, const RetakeFillerWords& fillers);

std::size_t commonPrefixLength(std::u32string_view a, std::u32string_view b);
std::size_t commonPrefixLength(std::string_view a, std::string_view b);
// Longest common substring, in scalars; 0 when either is empty.
std::size_t longestCommonRun(std::u32string_view a, std::u32string_view b);
std::size_t longestCommonRun(std::string_view a, std::string_view b);
// Sørensen–Dice over scalar bigrams; bigrams compare as text (canonically
// equivalent bigrams are equal).
double dice(std::u32string_view a, std::u32string_view b);
double dice(std::string_view a, std::string_view b);
// 1 - Levenshtein distance / longer length; 1 for two empty texts.
double editSimilarity(std::u32string_view a, std::u32string_view b);
double editSimilarity(std::string_view a, std::string_view b);

} // namespace RetakeThaiText

// Pairs whose edit table would hold more cells than this are neither linked
// nor matched: a runaway transcript line must not exhaust memory or time.
inline constexpr std::size_t retakeTableCellLimit = 16'000'000;
bool fitsRetakeTable(std::size_t aCount, std::size_t bCount);

} // namespace rediv
