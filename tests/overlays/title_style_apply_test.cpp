#include "overlays/title_style_apply.h"

#include <gtest/gtest.h>

namespace rediv {
namespace {

const FontAvailability kKanit = [](std::string_view family) { return family == "Kanit"; };
const FontAvailability kNoFonts = [](std::string_view) { return false; };

struct Row {
    const char* style;
    const char* fill;
    const char* outline; // "kept": left as it was
    const char* accent;  // "kept"
    double outlineWidth;
    bool shadow;
    double minimumSize; // 0: none
};

// The style table as the design gives it.
const Row kRows[] = {
    {"plain", "FFFFFF", "000000", "kept", 0.06, true, 0},
    {"box", "FFFFFF", "kept", "111111", 0, true, 0.06},
    {"marker", "111111", "kept", "FFD60A", 0, false, 0.065},
    {"banner", "FFFFFF", "kept", "E53935", 0, true, 0.065},
    {"pop", "FFD60A", "FFFFFF", "1A1A1A", 0.15, true, 0.09},
    {"sticker", "FFFFFF", "E53935", "1A1A1A", 0.15, true, 0.08},
    {"twoTone", "FFD60A", "111111", "E53935", 0.14, true, 0.075},
    {"hookCard", "FFFFFF", "000000", "FFD60A", 0.05, true, 0.095},
    {"pill", "FFFFFF", "000000", "7C3AED", 0, true, 0.06},
    {"neon", "FFFFFF", "000000", "00E5FF", 0, false, 0.08},
    {"hollow", "FFFFFF", "000000", "000000", 0.04, false, 0.1},
    {"extrude", "FFD60A", "111111", "C2410C", 0.08, false, 0.09},
    {"hardShadow", "FFFFFF", "000000", "FF3D7F", 0.08, false, 0.085},
    {"gradient", "FFE259", "1A1A1A", "FF5E62", 0.1, true, 0.09},
    {"comic", "E53935", "FFFFFF", "FFD60A", 0.12, true, 0.08},
    {"underline", "FFFFFF", "000000", "FFD60A", 0.05, true, 0.065},
    {"sideBar", "FFFFFF", "000000", "22C55E", 0, true, 0.06},
    {"fullBar", "111111", "000000", "FFD60A", 0, false, 0.06},
    {"slanted", "FFFFFF", "000000", "2563EB", 0, true, 0.065},
    {"frame", "FFFFFF", "000000", "FFFFFF", 0, true, 0.065},
    {"glass", "FFFFFF", "000000", "FFFFFF", 0, true, 0.065},
    {"bubble", "111111", "000000", "FFFFFF", 0, true, 0.065},
    {"tape", "1A1A1A", "000000", "FDE68A", 0, true, 0.065},
    {"stamp", "D32F2F", "000000", "D32F2F", 0, false, 0.075},
    {"priceTag", "FFFFFF", "000000", "E53935", 0, true, 0.075},
    {"glitch", "FFFFFF", "FF2D95", "00E5FF", 0, false, 0.085},
    {"alternate", "FFFFFF", "111111", "FFD60A", 0.12, true, 0.08},
    {"minimal", "FFFFFF", "000000", "FFFFFF", 0, true, 0.055},
    {"discountSeal", "FFFFFF", "000000", "E53935", 0, true, 0.075},
    {"strikePrice", "FFD60A", "111111", "E53935", 0.1, true, 0.08},
    {"ribbon", "FFFFFF", "000000", "D81B60", 0, true, 0.065},
    {"guarantee", "FFFFFF", "000000", "059669", 0, true, 0.06},
    {"locationPin", "FFFFFF", "000000", "E53935", 0, true, 0.055},
    {"openHours", "FFFFFF", "000000", "38BDF8", 0, true, 0.05},
    {"starRating", "FFFFFF", "000000", "FFC400", 0.05, true, 0.06},
    {"dishTag", "FFFFFF", "000000", "FFD60A", 0, true, 0.06},
    {"stepNumber", "FFFFFF", "000000", "2563EB", 0, true, 0.06},
    {"arrowPoint", "FFFFFF", "000000", "F59E0B", 0, true, 0.06},
    {"keyCap", "111111", "000000", "E5E7EB", 0, true, 0.055},
    {"warnNote", "FFFFFF", "000000", "F97316", 0, true, 0.055},
    {"chatBubble", "FFFFFF", "000000", "2563EB", 0, true, 0.055},
    {"povChip", "FFFFFF", "000000", "FFD60A", 0, true, 0.06},
    {"hashtagChip", "FFFFFF", "000000", "22D3EE", 0, true, 0.05},
    {"liveBadge", "FFFFFF", "000000", "E11D48", 0, true, 0.055},
    {"glowKeyword", "FFD84A", "000000", "FFB020", 0, true, 0.1},
    {"neoCard", "111111", "111111", "FFFFFF", 0, false, 0.06},
    {"posterStack", "FFFFFF", "111111", "FF6B1A", 0.08, true, 0.08},
    {"sparkle", "FFD60A", "FFFFFF", "FFFFFF", 0.12, true, 0.08},
    {"bannerStack", "FFFFFF", "2563EB", "FF3D7F", 0, true, 0.07},
    {"scallop", "111111", "000000", "FFD60A", 0, true, 0.06},
    {"shout", "FFFFFF", "111111", "FFD60A", 0.1, true, 0.07},
    {"scribble", "FFFFFF", "111111", "FF3B30", 0.06, true, 0.07},
};

OverlayItem titleToDress() {
    OverlayItem item = OverlayItem::makeText("หัวข้อ", 0, 3);
    item.outlineColorHex = "123456";
    item.accentColorHex = "ABCDEF";
    item.fontSizePct = 0.01;
    item.widthPct = 0.5;
    item.centerX = 0.3;
    item.hasShadow = true;
    return item;
}

TEST(TitleStyleApply, EveryStyleSetsItsRow) {
    ASSERT_EQ(std::size(kRows), EnumCases<TitleStyle>::all.size());
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const Row& row = kRows[i];
        SCOPED_TRACE(row.style);
        const TitleStyle style = EnumCases<TitleStyle>::all[i];
        ASSERT_EQ(rawValue(style), row.style);
        OverlayItem item = titleToDress();
        applyTitleStyle(style, item, kKanit);
        EXPECT_EQ(item.titleStyle, style);
        EXPECT_EQ(item.fillColorHex, row.fill);
        EXPECT_EQ(item.outlineColorHex, std::string_view(row.outline) == "kept" ? "123456" : row.outline);
        EXPECT_EQ(item.accentColorHex, std::string_view(row.accent) == "kept" ? "ABCDEF" : row.accent);
        EXPECT_EQ(item.outlineWidthPct, row.outlineWidth);
        EXPECT_EQ(item.hasShadow, row.shadow);
        EXPECT_EQ(item.fontSizePct, row.minimumSize > 0 ? row.minimumSize : 0.01);
        EXPECT_EQ(item.fontName, row.minimumSize > 0 ? "Kanit" : "");
        const bool centred = style == TitleStyle::hookCard || style == TitleStyle::fullBar;
        EXPECT_EQ(item.centerX, centred ? 0.5 : 0.3);
        EXPECT_EQ(item.widthPct, style == TitleStyle::hookCard ? 0.86 : 0.5);
    }
}

TEST(TitleStyleApply, NarrowItemsWidenAndSizesOnlyGrow) {
    OverlayItem narrow = titleToDress();
    narrow.widthPct = 0.25;
    applyTitleStyle(TitleStyle::box, narrow, kNoFonts);
    EXPECT_EQ(narrow.widthPct, 0.86);
    EXPECT_EQ(narrow.centerX, 0.5);
    EXPECT_EQ(narrow.fontName, "");

    OverlayItem wide = titleToDress();
    wide.widthPct = 0.3;
    wide.fontSizePct = 0.08;
    wide.fontName = "Sarabun";
    applyTitleStyle(TitleStyle::underline, wide, kKanit);
    EXPECT_EQ(wide.widthPct, 0.3);
    EXPECT_EQ(wide.fontSizePct, 0.08);
    EXPECT_EQ(wide.fontName, "Sarabun");
    wide.fontSizePct = 0.05;
    applyTitleStyle(TitleStyle::underline, wide, kKanit);
    EXPECT_EQ(wide.fontSizePct, 0.065);
}

} // namespace
} // namespace rediv
