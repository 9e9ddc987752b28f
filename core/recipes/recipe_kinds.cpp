#include "recipes/recipe_kinds.h"

#include "timeline/overlay_item.h"

namespace rediv {
namespace {

struct LookTexts {
    std::string_view raw;
    std::string_view label;
    bool keyword;
    KeywordColors colors;
};

constexpr LookTexts kLooks[] = {
    {"standard", "หัวข้อปกติ", false, {"FFD84A", "FFB020"}},
    {"goldKeyword", "คำเด็ด · ทองเรืองแสง", true, {"FFD84A", "FFB020"}},
    {"brandKeyword", "คำเด็ด · สีแบรนด์", true, {"FFFFFF", "4D63FF"}},
};

const LookTexts& texts(CutLook look) { return kLooks[static_cast<std::size_t>(look)]; }

} // namespace

std::string_view rawValue(CutExportResolution resolution) {
    return resolution == CutExportResolution::hd1080 ? "1080" : "source";
}

std::string_view label(CutExportResolution resolution) {
    return resolution == CutExportResolution::hd1080 ? "1080p (แนะนำ)" : "เต็มความละเอียดต้นฉบับ";
}

std::string_view rawValue(CutLook look) { return texts(look).raw; }
std::string_view label(CutLook look) { return texts(look).label; }
bool isKeyword(CutLook look) { return texts(look).keyword; }
KeywordColors keywordColors(CutLook look) { return texts(look).colors; }

void dress(CutLook look, OverlayItem& item) {
    if (look == CutLook::standard || item.titleStyle != TitleStyle::glowKeyword)
        return;
    item.fillColorHex = std::string(keywordColors(look).fill);
    item.accentColorHex = std::string(keywordColors(look).glow);
}

std::string_view rawValue(StyleOrigin origin) {
    switch (origin) {
    case StyleOrigin::unset:
        return "unset";
    case StyleOrigin::user:
        return "user";
    case StyleOrigin::automatic:
        break;
    }
    return "auto";
}

} // namespace rediv
