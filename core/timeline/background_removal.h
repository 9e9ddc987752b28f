#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/json_coding.h"
#include "timeline/enum_cases.h"

namespace rediv {

// The choice to cut the background away from a video clip with a matte, and
// what shows where the background was.
struct BackgroundRemoval {
    // What the matte keeps.
    enum class Mode { subject, person };
    // What shows where the background was.
    enum class Fill { none, color, blur };

    Mode mode = Mode::subject;
    Fill fill = Fill::none;
    std::string colorHex = "00B140"; // stored exactly as received, never cleaned

    friend bool operator==(const BackgroundRemoval&, const BackgroundRemoval&) = default;
};

template <> struct EnumCases<BackgroundRemoval::Mode> {
    static constexpr std::string_view name = "Mode";
    static constexpr std::array all{BackgroundRemoval::Mode::subject, BackgroundRemoval::Mode::person};
};
template <> struct EnumCases<BackgroundRemoval::Fill> {
    static constexpr std::string_view name = "Fill";
    static constexpr std::array all{BackgroundRemoval::Fill::none, BackgroundRemoval::Fill::color,
                                    BackgroundRemoval::Fill::blur};
};
std::string_view rawValue(BackgroundRemoval::Mode mode);
std::string_view rawValue(BackgroundRemoval::Fill fill);
std::string_view label(BackgroundRemoval::Mode mode);
std::string_view label(BackgroundRemoval::Fill fill);

// Fails only for a value that is not an object; bad keys fall back silently.
template <> struct JSONCoding<BackgroundRemoval> {
    static std::string typeName() { return "BackgroundRemoval"; }
    static Result<BackgroundRemoval> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const BackgroundRemoval& removal);
};

} // namespace rediv
