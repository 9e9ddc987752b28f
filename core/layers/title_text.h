#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rediv {

struct OverlayItem;
struct OverlayWordColor;

// A half-open range of UTF-16 code units in a text.
struct TextRange {
    std::int64_t location = 0;
    std::int64_t length = 0;

    std::int64_t end() const { return location + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The word and line pieces of title and caption texts that the caption cuts
// need. Offsets count UTF-16 code units.
//
// The titles work owns the full word segmentation; until it arrives no word
// segmenter is installed, so words are the runs between white space and line
// breaks, and display lines are the pieces between line breaks.
namespace TitleText {

std::int64_t utf16Length(std::string_view text);
// The UTF-8 text of a UTF-16 range (clamped to the text).
std::string utf16Slice(std::string_view text, std::int64_t from, std::int64_t to);
// The runs between white space and line breaks.
// The first occurrence of `needle` at or after `from`, compared literally.
std::optional<std::int64_t> utf16Find(std::string_view text, std::string_view needle, std::int64_t from);
std::vector<TextRange> spaceSeparated(std::string_view text);
// The words of the text that cover the given ranges, in text order.
std::vector<TextRange> covering(const std::vector<TextRange>& ranges, std::string_view text);
std::vector<std::string> lines(std::string_view text);
// The start of the user-perceived character holding the offset; the end of
// the text stays there.
std::int64_t wholeCharacter(std::int64_t offset, std::string_view text);
// Without white space, line breaks and "|" at both ends.
std::string trimmedForCaption(std::string_view text);

} // namespace TitleText

// The word colours of an item placed on a text: a colour whose word stands at
// its stored start is placed there, else at the occurrence nearest to it;
// colours whose word cannot be found are left out.
std::vector<std::pair<TextRange, OverlayWordColor>> resolvedWordStyles(const OverlayItem& item, std::string_view text);

} // namespace rediv
