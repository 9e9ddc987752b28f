#pragma once

#include "base/result.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rediv {

// The shared types of cutting a product out of its picture as a die-cut
// sticker: the sticker's look, and the ways the cut fails.
namespace ProductCutout {

// The die-cut look. The record checks no range; the tool that builds it
// limits the stroke.
struct Style {
    double stroke = 0.035; // outline width, share of the picture's longer side
    std::string colorHex = "#FFFFFF";
    bool shadow = true;

    friend bool operator==(const Style&, const Style&) = default;
};

enum class Failure { unreadable, noSubject };

// The failure of a vision engine's error code ("unreadable", "no_subject").
std::optional<Failure> failureFromEngineCode(std::string_view code);
// The Thai sentence users see.
std::string_view errorDescription(Failure failure);
Error error(Failure failure);

} // namespace ProductCutout
} // namespace rediv

template <> struct std::hash<rediv::ProductCutout::Style> {
    std::size_t operator()(const rediv::ProductCutout::Style& style) const noexcept;
};
