#include "looks/caption_looks.h"

#include <cmath>

#include "looks/look_fonts.h"
#include "timeline/timeline_document.h"

namespace rediv {

const std::vector<CaptionLook>& CaptionLook::all() {
    using E = OverlayEmphasis;
    static const std::vector<CaptionLook> looks = {
        {"classic", "ขาวขอบดำ", "Kanit", "FFFFFF", "000000", 0.1, true, "FFD60A", E::none, 1.25, std::nullopt},
        {"yellowWord", "คำที่พูดเป็นสีเหลือง", "Kanit", "FFFFFF", "000000", 0.1, true, "FFD60A", E::karaoke, 1.25,
         std::nullopt},
        {"growYellow", "ขยายคำที่พูด", "Kanit", "FFFFFF", "000000", 0.1, true, "FFD60A", E::wordGrow, 1.25,
         std::nullopt},
        {"pinkGrow", "ชมพูขอบขาว ขยายคำ", "Kanit", "FF4FA3", "FFFFFF", 0.12, true, "FFD60A", E::wordGrow, 1.25,
         std::nullopt},
        {"houseRed", "แดงขอบขาว", "Kanit", "E8112D", "FFFFFF", 0.1, true, "FFD400", E::karaoke, 1.25, std::nullopt},
        {"limeGrow", "ขยายคำสีเขียวมะนาว", "Kanit", "FFFFFF", "000000", 0.12, true, "C6FF00", E::wordGrow, 1.3,
         std::nullopt},
        {"blackStrip", "แถบดำตัวขาว", "Kanit", "FFFFFF", "000000", 0, false, "FFD60A", E::karaoke, 1.25, "111111"},
        {"yellowStrip", "แถบเหลืองตัวดำ", "Kanit", "111111", "000000", 0, false, "E53935", E::wordGrow, 1.2,
         "FFD60A"},
        {"clean", "ขาวล้วน ไม่มีขอบ", "Kanit", "FFFFFF", "000000", 0, true, "FFD60A", E::none, 1.25, std::nullopt},
    };
    return looks;
}

void CaptionLook::apply(OverlayItem& item) const {
    if (fontName && LookFonts::isAvailable(*fontName))
        item.fontName = *fontName;
    item.fillColorHex = fill;
    item.outlineColorHex = outline;
    item.outlineWidthPct = outlineWidth;
    item.hasShadow = shadow;
    item.highlightColorHex = highlight;
    item.emphasis = emphasis;
    if (emphasis == OverlayEmphasis::wordGrow) {
        const double g = std::isfinite(growScale) ? std::min(std::max(growScale, 1.1), 1.5) : 1.25;
        item.wordGrowScale = std::abs(g - 1.25) < 0.001 ? std::nullopt : std::optional<double>(g);
        item.wordGrowRecolor = std::nullopt;
    }
    if (strip) {
        item.titleStyle = TitleStyle::box;
        item.accentColorHex = *strip;
    } else {
        item.titleStyle = TitleStyle::plain;
    }
}

bool CaptionLook::matches(const OverlayItem& item) const {
    OverlayItem copy = item;
    apply(copy);
    return copy == item;
}

std::size_t styleCaptions(TimelineDocument& doc, const UUID& from, CaptionScope scope,
                          const std::function<void(OverlayItem&)>& change) {
    std::size_t count = 0;
    for (OverlayItem& caption : doc.overlays) {
        if (caption.kind != OverlayKind::caption)
            continue;
        if (scope == CaptionScope::one && caption.id != from)
            continue;
        OverlayItem copy = caption;
        change(copy);
        if (copy.titleStyle == TitleStyle::hookCard && caption.titleStyle != TitleStyle::hookCard &&
            caption.id != from)
            copy.titleStyle = caption.titleStyle;
        if (copy.kind == OverlayKind::caption) {
            if (copy.fillColorHex != caption.fillColorHex || copy.outlineColorHex != caption.outlineColorHex ||
                copy.highlightColorHex != caption.highlightColorHex)
                copy.userColours = true;
            if (copy.fontName != caption.fontName)
                copy.userFont = true;
        }
        if (copy != caption) {
            caption = std::move(copy);
            ++count;
        }
    }
    return count;
}

} // namespace rediv
