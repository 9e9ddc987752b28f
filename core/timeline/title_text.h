#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// A range of UTF-16 code units in a text: an emoji outside the basic plane is
// two units, a Thai vowel or tone mark one of its own.
struct TextRange {
    std::int64_t location = 0;
    std::int64_t length = 0;

    // The location that marks "not found".
    static constexpr std::int64_t notFound = std::numeric_limits<std::int64_t>::max();

    std::int64_t end() const { return location + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// A range of UTF-8 bytes of a text, lower…upper, on character boundaries of
// the text where the producer says so.
struct ByteRange {
    std::size_t lower = 0;
    std::size_t upper = 0;

    bool isEmpty() const { return upper <= lower; }
    // Each starts before the other ends and neither is empty.
    bool overlaps(const ByteRange& other) const {
        return !isEmpty() && !other.isEmpty() && lower < other.upper && other.lower < upper;
    }
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// Lines and words of title and caption texts. Offsets count UTF-16 code
// units; invalid UTF-8 reads as U+FFFD.
//
// White space here is the space separators (category Zs) and the tab; line
// breaks are U+000A to U+000D, U+0085, U+2028 and U+2029. The zero-width space
// U+200B (category Cf), which some Thai texts put between words, is neither:
// it stays inside a word. Half of a surrogate pair is never white space.
namespace TitleText {

// Finds word pieces in a text; none is installed by the system, so words are
// the runs between white space. Process-wide, without a lock.
using Segmenter = std::function<std::vector<TextRange>(std::string_view text)>;
extern Segmenter segmenter;

// The display lines: "|" and every line break split, each piece trimmed of
// spaces and tabs, empty pieces dropped.
std::vector<std::string> lines(std::string_view text);
// The runs between white space and line breaks, in text order.
std::vector<TextRange> spaceSeparated(std::string_view text);
// Words built from the given pieces that together cover every unit of the
// text that is not white space; sorted by location.
std::vector<TextRange> covering(const std::vector<TextRange>& ranges, std::string_view text);
// `covering` of the segmenter's pieces, or of `spaceSeparated` without one.
std::vector<TextRange> wordRanges(std::string_view text);

std::int64_t utf16Length(std::string_view text);
// The UTF-8 text of a UTF-16 range (clamped to the text).
std::string utf16Slice(std::string_view text, std::int64_t from, std::int64_t to);
// The first occurrence of `needle` at or after `from`, compared literally.
std::optional<std::int64_t> utf16Find(std::string_view text, std::string_view needle, std::int64_t from);
// The start of the user-perceived character holding the offset; the end of
// the text stays there.
std::int64_t wholeCharacter(std::int64_t offset, std::string_view text);
// Without white space, line breaks and "|" at both ends.
std::string trimmedForCaption(std::string_view text);

} // namespace TitleText
} // namespace rediv
