#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "timeline/enum_cases.h"

namespace rediv {

// The kind of clip an edit recipe asks for. Stored in JSON as its Thai raw
// value, which is also the name shown for it.
enum class ClipStyle { general, food, tutorial, natural };

template <> struct EnumCases<ClipStyle> {
    static constexpr std::string_view name = "ClipStyle";
    static constexpr std::array all{ClipStyle::general, ClipStyle::food, ClipStyle::tutorial, ClipStyle::natural};
};

std::string_view rawValue(ClipStyle style);
// The ASCII key by which cut styles name their default clip style.
std::string_view slug(ClipStyle style);
// The kit skill for that kind of clip.
std::string_view skillName(ClipStyle style);
// A one-line Thai description.
std::string_view explanation(ClipStyle style);
// The style of a slug (exact, case-sensitive), else nothing.
std::optional<ClipStyle> clipStyleFromSlug(std::string_view text);

} // namespace rediv
