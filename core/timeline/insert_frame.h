#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json_coding.h"

namespace rediv {

// The frame around an inset picture: a line, rounded corners that also clip
// the picture, and a soft drop shadow. Widths and radii are fractions of the
// canvas's shorter side. Construction and decoding normalise; assigning a
// field afterwards stores the value as given.
struct InsertFrame {
    static constexpr double defaultWidth = 0.006;
    static constexpr double defaultCorner = 0.02;
    static constexpr double defaultShadow = 0.5;
    static constexpr double widthMax = 0.04;
    static constexpr double cornerMax = 0.12;
    // The strengths offered for adjusting; stored strengths stay within 0 ... 1.
    static constexpr double shadowRangeLow = 0.1;
    static constexpr double shadowRangeHigh = 1.0;

    bool enabled = true;
    std::string colorHex = "FFFFFF";
    double widthPct = defaultWidth;
    double cornerPct = defaultCorner;
    bool shadow = true;
    double shadowStrength = defaultShadow;

    // Cleans the colour (falling back to "FFFFFF") and clamps the fractions;
    // a non-finite fraction takes its default.
    static InsertFrame make(bool enabled = true, std::string_view colorHex = "FFFFFF",
                            double widthPct = defaultWidth, double cornerPct = defaultCorner, bool shadow = true,
                            double shadowStrength = defaultShadow);
    static const InsertFrame standard;
    static const InsertFrame subtle;

    // Six upper-case hex digits from a colour text: blanks and tabs trimmed
    // from both ends, then number signs; nothing when what is left is not
    // exactly six hex digits.
    static std::optional<std::string> cleanHex(std::string_view text);

    struct RGB {
        double r = 1;
        double g = 1;
        double b = 1;
        friend bool operator==(const RGB&, const RGB&) = default;
    };
    // Channels 0 ... 1; white when the colour does not clean.
    RGB rgb() const;

    friend bool operator==(const InsertFrame&, const InsertFrame&) = default;
};

// Fails only for a value that is not an object; every bad key takes its
// default, then the values are normalised. All six keys are always written.
template <> struct JSONCoding<InsertFrame> {
    static std::string typeName() { return "InsertFrame"; }
    static Result<InsertFrame> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const InsertFrame& frame);
};

} // namespace rediv
