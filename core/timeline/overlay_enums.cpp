#include "timeline/overlay_enums.h"

namespace rediv {

namespace {

using S = TitleStyle;
using G = TitleStyleGroup;

constexpr std::string_view kHeadline = "หัวคลิป";
constexpr std::string_view kHeadlineTwo = "หัวคลิป|เด็ดมาก";

// Rows in `TitleStyle` declaration order.
const TitleStyleInfo kTitleStyles[] = {
    {S::plain, "plain", "ขอบปกติ", G::basic, "สีพื้นหลัง", 0, false, kHeadline},
    {S::box, "box", "กล่องทึบ", G::basic, "สีพื้นหลัง", 0, false, kHeadline},
    {S::marker, "marker", "ปากกาไฮไลต์", G::basic, "สีพื้นหลัง", 2, false, kHeadline},
    {S::banner, "banner", "ป้ายเอียง", G::plate, "สีพื้นหลัง", 3, false, kHeadline},
    {S::pop, "pop", "ป๊อปขอบหนา", G::bold, "สีวงนอก", 4, false, kHeadline},
    {S::sticker, "sticker", "สติกเกอร์", G::bold, "สีวงนอก", -3, false, kHeadline},
    {S::twoTone, "twoTone", "หัวคลิป 2 บรรทัด", G::bold, "สีกล่องบรรทัด 2", 2, true, kHeadlineTwo},
    {S::hookCard, "hookCard", "การ์ดเปิดคลิป", G::bold, "สีบรรทัดแรก", 0, true, kHeadlineTwo},
    {S::pill, "pill", "แคปซูล", G::plate, "สีพื้นหลัง", 0, false, kHeadline},
    {S::neon, "neon", "นีออน", G::effect, "สีเรืองแสง", 0, false, kHeadline},
    {S::hollow, "hollow", "ตัวกลวง", G::effect, "สีเสริม (ไม่ใช้)", 0, false, kHeadline},
    {S::extrude, "extrude", "ตัวนูน 3D", G::bold, "สีเงา", 0, false, kHeadline},
    {S::hardShadow, "hardShadow", "เงาแข็ง", G::bold, "สีเงา", 0, false, kHeadline},
    {S::gradient, "gradient", "ไล่สี", G::effect, "สีล่างของไล่สี", 0, false, kHeadline},
    {S::comic, "comic", "การ์ตูนระเบิด", G::bold, "สีระเบิด", -4, false, kHeadline},
    {S::underline, "underline", "ขีดเส้นใต้", G::basic, "สีเส้นใต้", 0, false, kHeadline},
    {S::sideBar, "sideBar", "แถบข้าง", G::plate, "สีแถบ", 0, false, kHeadline},
    {S::fullBar, "fullBar", "แถบเต็มจอ", G::basic, "สีพื้นหลัง", 0, false, kHeadline},
    {S::slanted, "slanted", "ป้ายเฉียง", G::plate, "สีพื้นหลัง", -2, false, kHeadline},
    {S::frame, "frame", "กรอบเส้น", G::plate, "สีกรอบ", 0, false, kHeadline},
    {S::glass, "glass", "กระจกฝ้า", G::plate, "สีกรอบ", 0, false, kHeadline},
    {S::bubble, "bubble", "กล่องคำพูด", G::plate, "สีพื้นหลัง", 0, false, kHeadline},
    {S::tape, "tape", "เทปกาว", G::plate, "สีพื้นหลัง", -3, false, kHeadline},
    {S::stamp, "stamp", "ตราปั๊ม", G::plate, "สีหมึก", -8, false, kHeadline},
    {S::priceTag, "priceTag", "ป้ายราคา", G::commerce, "สีพื้นหลัง", 5, false, kHeadline},
    {S::glitch, "glitch", "กลิตช์", G::effect, "สีเหลื่อม (สีขอบ = อีกข้าง)", 0, false, kHeadline},
    {S::alternate, "alternate", "สลับสีบรรทัด", G::effect, "สีบรรทัดคู่", 0, true, kHeadlineTwo},
    {S::minimal, "minimal", "มินิมอล", G::basic, "สีเสริม (ไม่ใช้)", 0, false, kHeadline},
    {S::discountSeal, "discountSeal", "ตราลดราคา", G::commerce, "สีตรา", -6, false, "ลด 50%"},
    {S::strikePrice, "strikePrice", "ราคาขีดฆ่า", G::commerce, "สีเส้นขีดฆ่า", 0, true, "199.-|99.-"},
    {S::ribbon, "ribbon", "ริบบิ้น", G::commerce, "สีริบบิ้น", 1, false, "โปรวันนี้"},
    {S::guarantee, "guarantee", "ตราการันตี", G::commerce, "สีตรา", -4, false, "ของแท้ 100%"},
    {S::locationPin, "locationPin", "หมุดร้าน", G::place, "สีหมุด", 0, false, "ร้านลับ บางนา"},
    {S::openHours, "openHours", "เวลาเปิด-ปิด", G::place, "สีนาฬิกา", 0, false, "เปิด 8 โมง"},
    {S::starRating, "starRating", "ดาวรีวิว", G::place, "สีดาว", 0, false, "อร่อย 4.8"},
    {S::dishTag, "dishTag", "ป้ายเมนู+ราคา", G::place, "สีแถบราคา", 0, true, "ข้าวมันไก่|59.-"},
    {S::stepNumber, "stepNumber", "เลขขั้นตอน", G::teach, "สีวงเลข", 0, true, "2|เลือกไฟล์"},
    {S::arrowPoint, "arrowPoint", "ลูกศรชี้", G::teach, "สีลูกศร", 0, false, "กดตรงนี้"},
    {S::keyCap, "keyCap", "ปุ่มคีย์ลัด", G::teach, "สีปุ่ม", 0, false, "⌘ + K"},
    {S::warnNote, "warnNote", "ป้ายเตือน", G::teach, "สีขอบเตือน", 0, false, "ห้ามข้าม"},
    {S::chatBubble, "chatBubble", "แชทบับเบิล", G::social, "สีบับเบิล", 0, false, "เอาจริงดิ"},
    {S::povChip, "povChip", "ชิป POV", G::social, "สีชิป", 0, true, "POV:|วันแรกที่ลอง"},
    {S::hashtagChip, "hashtagChip", "แฮชแท็ก", G::social, "สีขอบแท็ก", 0, false, "#ของอร่อย"},
    {S::liveBadge, "liveBadge", "ป้าย LIVE", G::social, "สีป้าย LIVE", 0, false, "LIVE|ตอนนี้"},
    {S::glowKeyword, "glowKeyword", "คำเด็ดเรืองแสง", G::effect, "สีเรืองแสง", 0, true,
     "AI ตัดให้|7 วันสุดท้าย|เหลือ 990 บาท"},
    {S::neoCard, "neoCard", "การ์ดขอบดำ", G::genz, "สีการ์ด (สีขอบ = เส้นกรอบและเงา)", 0, false,
     "สรุปดราม่า|ในคลิปเดียว"},
    {S::posterStack, "posterStack", "โปสเตอร์ซ้อน", G::genz, "สีบรรทัดใหญ่", 0, true,
     "สิ่งที่|เจ้าของธุรกิจ|ไม่อยากฟัง"},
    {S::sparkle, "sparkle", "ประกายวิ้ง", G::genz, "สีประกาย", 0, false, "5 สิ่งที่ซื้อแล้ว"},
    {S::bannerStack, "bannerStack", "ป้ายซ้อนสี", G::genz, "สีป้ายบรรทัดคี่ (สีขอบ = บรรทัดคู่)", -2, true,
     "สั่งงาน AI|ได้จริง!"},
    {S::scallop, "scallop", "สติกเกอร์หยัก", G::genz, "สีสติกเกอร์", -3, false, "#ของมันต้องมี"},
    {S::shout, "shout", "ตะโกน ＼ ／", G::genz, "สีเครื่องหมาย", 0, false, "ทำได้ใน 1 นาที"},
    {S::scribble, "scribble", "ขีดลายมือ", G::genz, "สีเส้นลายมือ", 0, false, "ที่สุดของปีนี้"},
};
static_assert(std::size(kTitleStyles) == 52);

struct MotionRow {
    std::string_view raw;
    std::string_view label;
    bool perPiece;
};
const MotionRow kMotions[] = {
    {"none", "ไม่มี", false},          {"fade", "จาง", false},
    {"pop", "เด้ง", false},            {"slideUp", "เลื่อนขึ้น", false},
    {"slideDown", "เลื่อนลง", false},   {"zoom", "ซูม", false},
    {"popEach", "เด้งทีละตัว", true},   {"typewriter", "พิมพ์ทีละตัว", true},
    {"riseLines", "ลอยทีละบรรทัด", true}, {"scatter", "กระจายทีละตัว", true},
    {"colorTrail", "หัวสีวิ่งนำ", true}, {"flip", "พลิกทีละตัว", true},
    {"arcThrow", "โยนโค้งเข้าที่", true}, {"outlineFill", "ขอบก่อนเติมสี", true},
};

struct EmphasisRow {
    std::string_view raw;
    std::string_view label;
    bool followsWords;
    bool perPiece;
};
const EmphasisRow kEmphases[] = {
    {"none", "ไม่มี", false, false},
    {"pulse", "เต้นเบาๆ", false, false},
    {"flicker", "กะพริบ", false, false},
    {"stretch", "ยืดเน้น", false, false},
    {"shake", "สั่น", false, false},
    {"wobble", "ดุ๊กดิ๊ก", false, true},
    {"wave", "คลื่น", false, true},
    {"jitter", "สั่นทีละตัว", false, true},
    {"karaoke", "เปลี่ยนสีคำที่พูด (คาราโอเกะ)", true, true},
    {"oneWord", "ทีละคำกลางจอ", true, true},
    {"wordGrow", "ขยายคำที่พูด", true, true},
};

struct GroupRow {
    std::string_view raw;
    std::string_view label;
};
const GroupRow kGroups[] = {
    {"genz", "IG / GenZ (ใหม่)"},        {"basic", "พื้นฐาน / อ่านง่าย"}, {"plate", "ป้าย / แผ่นรอง"},
    {"bold", "ตัวหนา / ป๊อป"},           {"effect", "เอฟเฟกต์ / แสง"},    {"commerce", "ขายของ / ราคา"},
    {"place", "ร้าน / อาหาร"},           {"teach", "สอน / how-to"},     {"social", "โซเชียล / TikTok"},
};

} // namespace

const std::array<TitleStyle, 52> EnumCases<TitleStyle>::all = [] {
    std::array<TitleStyle, 52> styles{};
    for (std::size_t i = 0; i < styles.size(); ++i)
        styles[i] = kTitleStyles[i].style;
    return styles;
}();

std::string_view rawValue(OverlayKind kind) {
    switch (kind) {
    case OverlayKind::image: return "image";
    case OverlayKind::text: return "text";
    case OverlayKind::caption: return "caption";
    }
    return "image";
}

std::string_view rawValue(OverlayMotion motion) { return kMotions[static_cast<int>(motion)].raw; }
std::string_view rawValue(OverlayEmphasis emphasis) { return kEmphases[static_cast<int>(emphasis)].raw; }
std::string_view rawValue(TitleStyleGroup group) { return kGroups[static_cast<int>(group)].raw; }
std::string_view rawValue(TitleStyle style) { return kTitleStyles[static_cast<int>(style)].raw; }

std::string_view label(OverlayMotion motion) { return kMotions[static_cast<int>(motion)].label; }
std::string_view label(OverlayEmphasis emphasis) { return kEmphases[static_cast<int>(emphasis)].label; }
std::string_view label(TitleStyleGroup group) { return kGroups[static_cast<int>(group)].label; }
std::string_view label(TitleStyle style) { return kTitleStyles[static_cast<int>(style)].label; }

bool isPerPiece(OverlayMotion motion) { return kMotions[static_cast<int>(motion)].perPiece; }
bool isPerPiece(OverlayEmphasis emphasis) { return kEmphases[static_cast<int>(emphasis)].perPiece; }
bool followsSpokenWords(OverlayEmphasis emphasis) { return kEmphases[static_cast<int>(emphasis)].followsWords; }

const TitleStyleInfo& titleStyleInfo(TitleStyle style) { return kTitleStyles[static_cast<int>(style)]; }
bool fillsFrame(TitleStyle style) { return style == TitleStyle::hookCard; }
bool fillsWidth(TitleStyle style) { return style == TitleStyle::fullBar; }
std::vector<TitleStyle> titleStylesInGroup(TitleStyleGroup group) {
    std::vector<TitleStyle> styles;
    for (const TitleStyleInfo& row : kTitleStyles) {
        if (row.group == group)
            styles.push_back(row.style);
    }
    return styles;
}

} // namespace rediv
