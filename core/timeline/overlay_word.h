#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_coding.h"
#include "timeline/enum_cases.h"

namespace rediv {

// The look of one word or run of words of a title or caption. `start` counts
// UTF-16 code units of the item's display text and is only a hint: when the
// text changed, the word is looked for elsewhere. Colours are kept as given.
struct OverlayWordColor {
    std::int64_t start = 0;
    std::string word;
    std::optional<std::string> hex;
    std::optional<std::string> background;
    std::optional<bool> italic;
    std::optional<double> scale;

    // Changes nothing: no colours, not italic, scale absent or within 0.001 of 1.
    bool isPlain() const;
    // Changes the shape of the run (italic or a scale), not only its colours.
    bool shapesText() const;

    friend bool operator==(const OverlayWordColor&, const OverlayWordColor&) = default;
};

// When one spoken word shows, in seconds from the start of its item.
struct OverlayWordTime {
    std::string text;
    double start = 0;
    double end = 0;

    friend bool operator==(const OverlayWordTime&, const OverlayWordTime&) = default;
};

// One requested change to the styles of chosen words; never stored.
struct WordStyleChange {
    enum class Kind { colour, background, italic, scale, clear };
    Kind kind = Kind::clear;
    std::optional<std::string> text; // colour and background; none removes
    bool on = false;                 // italic
    std::optional<double> value;     // scale; none or within 0.001 of 1 removes

    static WordStyleChange colour(std::optional<std::string> hex) { return {Kind::colour, std::move(hex), false, {}}; }
    static WordStyleChange background(std::optional<std::string> hex) {
        return {Kind::background, std::move(hex), false, {}};
    }
    static WordStyleChange italic(bool on) { return {Kind::italic, {}, on, {}}; }
    static WordStyleChange scale(std::optional<double> factor) { return {Kind::scale, {}, false, factor}; }
    static WordStyleChange clear() { return {}; }

    friend bool operator==(const WordStyleChange&, const WordStyleChange&) = default;
};

// The unit a per-piece motion steps by.
enum class PieceUnit { automatic, character, word, line };

template <> struct EnumCases<PieceUnit> {
    static constexpr std::string_view name = "PieceUnit";
    static constexpr std::array all{PieceUnit::automatic, PieceUnit::character, PieceUnit::word, PieceUnit::line};
};
// "auto", "character", "word", "line".
std::string_view rawValue(PieceUnit unit);
std::string_view label(PieceUnit unit);

// Strict: "start" must be a whole number and "word" a text; a present
// optional key of the wrong type fails the record.
template <> struct JSONCoding<OverlayWordColor> {
    static std::string typeName() { return "OverlayWordColor"; }
    static Result<OverlayWordColor> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const OverlayWordColor& color);
};

// Strict: "text", "start" and "end" are required.
template <> struct JSONCoding<OverlayWordTime> {
    static std::string typeName() { return "OverlayWordTime"; }
    static Result<OverlayWordTime> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const OverlayWordTime& time);
};

} // namespace rediv
