#include "recipes/clip_style.h"

namespace rediv {
namespace {

struct StyleTexts {
    std::string_view raw;
    std::string_view slug;
    std::string_view skill;
    std::string_view explanation;
};

constexpr StyleTexts kTexts[] = {
    {"ทั่วไป", "general", "do40-clean-cut", "ตัดคำผิด/ช่วงเงียบออก เรียงตามลำดับเดิม ไม่ตีความเนื้อหา"},
    {"รีวิวอาหาร", "food", "vazufoodskill",
     "จังหวะตัดและไตเติลจากคลิปอาหารจริง 146 คลิป — เร่งจังหวะช่วงกิน ไล่ช็อตให้น่าหิว"},
    {"สอน/Tutorial", "tutorial", "rividirorevividad", "ซูมจอที่อ่านไม่ออกให้ชัด แบ่งเป็นขั้นตอน เก็บช่วงอธิบายยาวไว้"},
    {"จริงใจ/Natural", "natural", "rozararudaz-ududed",
     "ดึง hook ขึ้นหน้า ความถี่การตัดลาดลงเรื่อยๆ ปล่อยช็อตยาวท้ายคลิป ไม่ให้เหมือนโฆษณา"},
};

const StyleTexts& texts(ClipStyle style) { return kTexts[static_cast<std::size_t>(style)]; }

} // namespace

std::string_view rawValue(ClipStyle style) { return texts(style).raw; }
std::string_view slug(ClipStyle style) { return texts(style).slug; }
std::string_view skillName(ClipStyle style) { return texts(style).skill; }
std::string_view explanation(ClipStyle style) { return texts(style).explanation; }

std::optional<ClipStyle> clipStyleFromSlug(std::string_view text) {
    for (ClipStyle style : EnumCases<ClipStyle>::all)
        if (slug(style) == text)
            return style;
    return std::nullopt;
}

} // namespace rediv
