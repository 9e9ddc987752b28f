#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "timeline/enum_cases.h"

namespace rediv {

// An output aspect; written to JSON as its raw text.
enum class RedivAspect { vertical, square, wide };

template <> struct EnumCases<RedivAspect> {
    static constexpr std::string_view name = "RedivAspect";
    static constexpr std::array all{RedivAspect::vertical, RedivAspect::square, RedivAspect::wide};
};

std::string_view rawValue(RedivAspect aspect);
// "9:16", "1:1" or "16:9" exactly; anything else gives nothing.
std::optional<RedivAspect> redivAspectFromRawValue(std::string_view raw);
// The name shown for it: "9:16 (TikTok / Reels / Shorts)", "1:1 (ฟีด)", "16:9 (YouTube)".
std::string_view label(RedivAspect aspect);
// Width ÷ height of the frame.
double frameAspect(RedivAspect aspect);

} // namespace rediv
