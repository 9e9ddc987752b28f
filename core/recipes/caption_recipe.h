#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/json_coding.h"
#include "timeline/enum_cases.h"

namespace rediv {

// Whether and how the caption line emphasises the word being spoken.
enum class SpokenWord { none, colour, grow };

template <> struct EnumCases<SpokenWord> {
    static constexpr std::string_view name = "SpokenWord";
    static constexpr std::array all{SpokenWord::none, SpokenWord::colour, SpokenWord::grow};
};

std::string_view rawValue(SpokenWord word);
// "ไม่เน้น", "เปลี่ยนสี", "ขยายโตขึ้น".
std::string_view label(SpokenWord word);

// The caption part of an edit recipe. Colours are six hex digits without "#";
// nothing is checked when a field is set.
struct CaptionRecipe {
    bool enabled = true;
    std::int64_t wordsPerGroup = 2;
    bool karaoke = false;
    bool wordGrow = false;
    double wordGrowScale = 1.25;
    std::string fillColor = "E8112D";
    std::string outlineColor = "FFFFFF";
    std::string highlightColor = "FFD400";
    double fontPct = 7.5;
    std::string fontName;
    bool outline = true;
    bool shadow = true;
    std::int64_t verticalPct = 23; // above the bottom edge
    std::int64_t maxWidthPct = 82;
    bool bilingual = false;
    std::string englishFontName;

    static const CaptionRecipe& defaults();

    // A view of `karaoke` and `wordGrow`.
    SpokenWord spokenWord() const;
    void setSpokenWord(SpokenWord word);

    friend bool operator==(const CaptionRecipe&, const CaptionRecipe&) = default;
};

// Fails for a value that is not an object and for a wrong type under one of
// the first fourteen keys; "wordGrow" and "wordGrowScale" fall back on their
// own, and the scale is always clamped.
template <> struct JSONCoding<CaptionRecipe> {
    static std::string typeName() { return "CaptionRecipe"; }
    static Result<CaptionRecipe> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const CaptionRecipe& captions);
};

} // namespace rediv
