#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_coding.h"
#include "timeline/enum_cases.h"

namespace rediv {

// The eleven named looks.
enum class ColorFilter { warm, cool, film, vivid, mono, food, cinema, moody, vintage, airy, soft };

template <> struct EnumCases<ColorFilter> {
    static constexpr std::string_view name = "ColorFilter";
    static constexpr std::array all{ColorFilter::warm,   ColorFilter::cool,  ColorFilter::film,
                                    ColorFilter::vivid,  ColorFilter::mono,  ColorFilter::food,
                                    ColorFilter::cinema, ColorFilter::moody, ColorFilter::vintage,
                                    ColorFilter::airy,   ColorFilter::soft};
};
std::string_view rawValue(ColorFilter filter);

namespace ColorFilters {
std::string_view englishName(ColorFilter filter);
std::string_view thaiName(ColorFilter filter);
// A Thai description of the look, shown to the AI.
std::string_view hint(ColorFilter filter);
// Lenient reading of a filter word from an agent or a user: string values,
// English names, Thai names and a table of aliases, ignoring case, spaces and
// punctuation; nothing when the word names no look.
std::optional<ColorFilter> parse(std::string_view word);
} // namespace ColorFilters

// Per-shot colour settings. The eight manual controls are slider units
// (-100 ... 100, 0 neutral); `filterStrength` mixes the look in (0 ... 1).
// `unknownFilter` carries a filter word that named no look so that it is
// written back unchanged; it is never applied.
struct ColorGrade {
    // The eight controls, in slider order; raw values are the field names.
    enum class Slider { exposure, contrast, highlights, shadows, saturation, vibrance, temperature, tint };

    double exposure = 0;
    double contrast = 0;
    double highlights = 0;
    double shadows = 0;
    double saturation = 0;
    double vibrance = 0;
    double temperature = 0;
    double tint = 0;
    std::optional<ColorFilter> filter;
    double filterStrength = 1;
    std::optional<std::string> unknownFilter;

    static const ColorGrade identity;

    // A finite value limited to -100 ... 100; NaN and infinities become 0.
    static double clamp(double value);
    // Rounded (halves away from zero): "+13", "0", "−8" (U+2212).
    static std::string signedText(double value);

    double get(Slider slider) const;
    // Stores clamp(value).
    void set(Slider slider, double value);
    ColorGrade clamped() const;
    // Every control below 0.05 in magnitude (a NaN makes it false).
    bool manualIsIdentity() const;
    // Neutral controls and no look, or a look below 0.005 strength.
    bool isIdentity() const;
    // Neutral controls, no look and no unknown word.
    bool isEmpty() const;
    // "ความสว่าง +13 · เงา −20 · ฟิลเตอร์ อบอุ่น 80%", or "เหมือนต้นฉบับ".
    std::string summary() const;
    // "contrast -8 · temperature +30 · filter sepia 100%", or empty.
    std::string briefText() const;

    friend bool operator==(const ColorGrade&, const ColorGrade&) = default;
};

template <> struct EnumCases<ColorGrade::Slider> {
    static constexpr std::string_view name = "Slider";
    static constexpr std::array all{ColorGrade::Slider::exposure,    ColorGrade::Slider::contrast,
                                    ColorGrade::Slider::highlights,  ColorGrade::Slider::shadows,
                                    ColorGrade::Slider::saturation,  ColorGrade::Slider::vibrance,
                                    ColorGrade::Slider::temperature, ColorGrade::Slider::tint};
};
std::string_view rawValue(ColorGrade::Slider slider);

namespace ColorSliders {
std::string_view thaiName(ColorGrade::Slider slider);
// The two directions of the control, "←" and "→" between them.
std::string_view hint(ColorGrade::Slider slider);
// Exposure, contrast, highlights and shadows.
bool isLight(ColorGrade::Slider slider);
} // namespace ColorSliders

// Never fails on a bad value inside the object (each key falls back on its
// own); fails only when the value is not an object. Controls below 0.0005
// are not written; a grade with nothing to say is written as {}.
template <> struct JSONCoding<ColorGrade> {
    static std::string typeName() { return "ColorGrade"; }
    static Result<ColorGrade> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const ColorGrade& grade);
};

} // namespace rediv

// Agrees with ==: every field, minus zero hashing as zero.
template <> struct std::hash<rediv::ColorGrade> {
    std::size_t operator()(const rediv::ColorGrade& grade) const noexcept;
};
