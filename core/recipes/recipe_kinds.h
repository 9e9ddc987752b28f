#pragma once

#include <array>
#include <string_view>

#include "timeline/enum_cases.h"

namespace rediv {

struct OverlayItem;

// The export resolution of a recipe: "1080" or the source's own.
enum class CutExportResolution { hd1080, source };

// The title look: plain titles, or glowing keyword titles in gold or the brand colours.
enum class CutLook { standard, goldKeyword, brandKeyword };

// Who chose the recipe's cut style.
enum class StyleOrigin { unset, user, automatic };

template <> struct EnumCases<CutExportResolution> {
    static constexpr std::string_view name = "CutExportResolution";
    static constexpr std::array all{CutExportResolution::hd1080, CutExportResolution::source};
};
template <> struct EnumCases<CutLook> {
    static constexpr std::string_view name = "CutLook";
    static constexpr std::array all{CutLook::standard, CutLook::goldKeyword, CutLook::brandKeyword};
};
template <> struct EnumCases<StyleOrigin> {
    static constexpr std::string_view name = "StyleOrigin";
    static constexpr std::array all{StyleOrigin::unset, StyleOrigin::user, StyleOrigin::automatic};
};

std::string_view rawValue(CutExportResolution resolution);
std::string_view label(CutExportResolution resolution);

std::string_view rawValue(CutLook look);
std::string_view label(CutLook look);

// The fill and glow colours of a keyword title (six hex digits, no "#").
struct KeywordColors {
    std::string_view fill;
    std::string_view glow;
    friend bool operator==(const KeywordColors&, const KeywordColors&) = default;
};

bool isKeyword(CutLook look);
KeywordColors keywordColors(CutLook look);
// Gives a glowing keyword title the look's colours; any other title, and
// every title under the standard look, stays as it is.
void dress(CutLook look, OverlayItem& item);

// "unset", "user", "auto".
std::string_view rawValue(StyleOrigin origin);

} // namespace rediv
