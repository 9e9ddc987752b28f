#include "overlays/title_style_apply.h"

#include <algorithm>
#include <array>

namespace rediv {

namespace {

// In the order of TitleStyle.
const std::array<TitleStyleLook, 52> kLooks{{
    {"FFFFFF", "000000", std::nullopt, 0.06, true, std::nullopt}, // plain
    {"FFFFFF", std::nullopt, "111111", 0, true, 0.06}, // box
    {"111111", std::nullopt, "FFD60A", 0, false, 0.065}, // marker
    {"FFFFFF", std::nullopt, "E53935", 0, true, 0.065}, // banner
    {"FFD60A", "FFFFFF", "1A1A1A", 0.15, true, 0.09}, // pop
    {"FFFFFF", "E53935", "1A1A1A", 0.15, true, 0.08}, // sticker
    {"FFD60A", "111111", "E53935", 0.14, true, 0.075}, // twoTone
    {"FFFFFF", "000000", "FFD60A", 0.05, true, 0.095}, // hookCard
    {"FFFFFF", "000000", "7C3AED", 0, true, 0.06}, // pill
    {"FFFFFF", "000000", "00E5FF", 0, false, 0.08}, // neon
    {"FFFFFF", "000000", "000000", 0.04, false, 0.1}, // hollow
    {"FFD60A", "111111", "C2410C", 0.08, false, 0.09}, // extrude
    {"FFFFFF", "000000", "FF3D7F", 0.08, false, 0.085}, // hardShadow
    {"FFE259", "1A1A1A", "FF5E62", 0.1, true, 0.09}, // gradient
    {"E53935", "FFFFFF", "FFD60A", 0.12, true, 0.08}, // comic
    {"FFFFFF", "000000", "FFD60A", 0.05, true, 0.065}, // underline
    {"FFFFFF", "000000", "22C55E", 0, true, 0.06}, // sideBar
    {"111111", "000000", "FFD60A", 0, false, 0.06}, // fullBar
    {"FFFFFF", "000000", "2563EB", 0, true, 0.065}, // slanted
    {"FFFFFF", "000000", "FFFFFF", 0, true, 0.065}, // frame
    {"FFFFFF", "000000", "FFFFFF", 0, true, 0.065}, // glass
    {"111111", "000000", "FFFFFF", 0, true, 0.065}, // bubble
    {"1A1A1A", "000000", "FDE68A", 0, true, 0.065}, // tape
    {"D32F2F", "000000", "D32F2F", 0, false, 0.075}, // stamp
    {"FFFFFF", "000000", "E53935", 0, true, 0.075}, // priceTag
    {"FFFFFF", "FF2D95", "00E5FF", 0, false, 0.085}, // glitch
    {"FFFFFF", "111111", "FFD60A", 0.12, true, 0.08}, // alternate
    {"FFFFFF", "000000", "FFFFFF", 0, true, 0.055}, // minimal
    {"FFFFFF", "000000", "E53935", 0, true, 0.075}, // discountSeal
    {"FFD60A", "111111", "E53935", 0.1, true, 0.08}, // strikePrice
    {"FFFFFF", "000000", "D81B60", 0, true, 0.065}, // ribbon
    {"FFFFFF", "000000", "059669", 0, true, 0.06}, // guarantee
    {"FFFFFF", "000000", "E53935", 0, true, 0.055}, // locationPin
    {"FFFFFF", "000000", "38BDF8", 0, true, 0.05}, // openHours
    {"FFFFFF", "000000", "FFC400", 0.05, true, 0.06}, // starRating
    {"FFFFFF", "000000", "FFD60A", 0, true, 0.06}, // dishTag
    {"FFFFFF", "000000", "2563EB", 0, true, 0.06}, // stepNumber
    {"FFFFFF", "000000", "F59E0B", 0, true, 0.06}, // arrowPoint
    {"111111", "000000", "E5E7EB", 0, true, 0.055}, // keyCap
    {"FFFFFF", "000000", "F97316", 0, true, 0.055}, // warnNote
    {"FFFFFF", "000000", "2563EB", 0, true, 0.055}, // chatBubble
    {"FFFFFF", "000000", "FFD60A", 0, true, 0.06}, // povChip
    {"FFFFFF", "000000", "22D3EE", 0, true, 0.05}, // hashtagChip
    {"FFFFFF", "000000", "E11D48", 0, true, 0.055}, // liveBadge
    {"FFD84A", "000000", "FFB020", 0, true, 0.1}, // glowKeyword
    {"111111", "111111", "FFFFFF", 0, false, 0.06}, // neoCard
    {"FFFFFF", "111111", "FF6B1A", 0.08, true, 0.08}, // posterStack
    {"FFD60A", "FFFFFF", "FFFFFF", 0.12, true, 0.08}, // sparkle
    {"FFFFFF", "2563EB", "FF3D7F", 0, true, 0.07}, // bannerStack
    {"111111", "000000", "FFD60A", 0, true, 0.06}, // scallop
    {"FFFFFF", "111111", "FFD60A", 0.1, true, 0.07}, // shout
    {"FFFFFF", "111111", "FF3B30", 0.06, true, 0.07}, // scribble
}};

} // namespace

const TitleStyleLook& titleStyleLook(TitleStyle style) { return kLooks.at(static_cast<std::size_t>(style)); }

void applyTitleStyle(TitleStyle style, OverlayItem& item, const FontAvailability& isAvailable) {
    const TitleStyleLook& look = titleStyleLook(style);
    item.titleStyle = style;
    if (item.widthPct < 0.3) {
        item.widthPct = 0.86;
        item.centerX = 0.5;
    }
    item.fillColorHex = look.fill;
    if (look.outline)
        item.outlineColorHex = *look.outline;
    if (look.accent)
        item.accentColorHex = *look.accent;
    item.outlineWidthPct = look.outlineWidth;
    item.hasShadow = look.shadow;
    if (style == TitleStyle::hookCard) {
        item.centerX = 0.5;
        item.widthPct = 0.86;
    } else if (style == TitleStyle::fullBar) {
        item.centerX = 0.5;
    }
    if (!look.minimumSize)
        return;
    item.fontSizePct = std::max(*look.minimumSize, item.fontSizePct);
    if (item.fontName.empty() && isAvailable && isAvailable("Kanit"))
        item.fontName = "Kanit";
}

} // namespace rediv
