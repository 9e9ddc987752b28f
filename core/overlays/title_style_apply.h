#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "timeline/overlay_item.h"

namespace rediv {

// The look a title style gives an item: colours, outline, shadow and the
// smallest type size (none for plain, which sets no size and no font).
struct TitleStyleLook {
    std::string_view fill;
    std::optional<std::string_view> outline; // none: kept
    std::optional<std::string_view> accent;  // none: kept
    double outlineWidth = 0;
    bool shadow = true;
    std::optional<double> minimumSize;

    friend bool operator==(const TitleStyleLook&, const TitleStyleLook&) = default;
};

const TitleStyleLook& titleStyleLook(TitleStyle style);

// Whether a font family is installed; FontLibrary::isAvailable in the app.
using FontAvailability = std::function<bool(std::string_view family)>;

// Dresses the item in the style: a narrow item (under 0.3 wide) is widened to
// 0.86 and centred, the style's look is set, the type is raised to the style's
// smallest size and an item without a font gets "Kanit" when it is available.
void applyTitleStyle(TitleStyle style, OverlayItem& item, const FontAvailability& isAvailable);

} // namespace rediv
