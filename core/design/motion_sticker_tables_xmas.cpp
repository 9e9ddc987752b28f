#include "design/motion_sticker_tables.h"

namespace rediv::MotionStickerTables {

// The New Year entries carry their year as fixed text (2570 is 2027 in the
// Buddhist era); no year is worked out from the date.
std::vector<MotionSticker> xmas() {
    return table("anim-xmas", {
        {"merry", "Merry Christmas หมวกซานต้า",
         Lettering{{{"Merry", 0xD62828, Face::pattaya}, {"Christmas", 0x1B7F3B, Face::chonburi}}, true}, M::floating,
         {F::snow}, 2.4, S::top, Z::xmas, "อวยพรคริสต์มาส เปิดคลิปช่วงคริสต์มาส"},
        {"hohoho", "HO HO HO", Lettering{{{"HO HO HO", 0xD62828, Face::kanit}}, true}, M::floating, {F::snow}, 2.4,
         S::top, Z::xmas, "เสียงหัวเราะซานต้า ครึกครื้นคริสต์มาส"},
        {"jolly", "Jolly!", Burst{"Jolly!", 0xD62828, 0xFFFFFF}, M::pulse, {F::rays}, 1.4, S::corner, Z::xmas,
         "สนุกสนาน ครึกครื้นช่วงคริสต์มาส"},
        {"merry-bright", "Merry & Bright", Seal{"Merry &\nBright", 0xD62828, 0x7F1D1D}, M::none, {F::sparkles}, 2.0,
         S::corner, Z::xmas, "ตกแต่งบ้าน ไฟประดับ บรรยากาศคริสต์มาส"},
        {"tis-season", "Tis the season", Ticket{"Tis the season", 0x1B7F3B, 0xFFFFFF}, M::pulse, {}, 1.4, S::top,
         Z::xmas, "เปิดเทศกาล ของขวัญ ปาร์ตี้คริสต์มาส"},
        {"xmas-mode", "เทปโหมดคริสต์มาส", Tape{"โหมดคริสต์มาส ON", 0xFCA5A5}, M::wiggle, {}, 2.0, S::top, Z::xmas,
         "เริ่มแต่งบ้าน เข้าโหมดคริสต์มาส"},
        {"stamp-tree", "แสตมป์ต้นคริสต์มาส", Stamp{"🎄", "Merry", 0x1B7F3B}, M::sway, {}, 2.4, S::corner, Z::xmas,
         "ตกแต่งมุมจอช่วงคริสต์มาส ส่งการ์ด"},
        {"stamp-mitten", "แสตมป์ถุงมือ", Stamp{"🧤", "Warm", 0xD62828}, M::sway, {}, 2.4, S::corner, Z::xmas,
         "อากาศหนาว ของกันหนาว ตกแต่งมุมจอ"},
        {"stamp-gift", "แสตมป์ของขวัญ", Stamp{"🎁", "Gift", 0xC1121F}, M::sway, {}, 2.4, S::corner, Z::xmas,
         "แลกของขวัญ แกะของขวัญ ส่งความสุข"},
        {"santa-cut", "ซานต้าไดคัท", DieCut{"🎅"}, M::wiggle, {}, 1.2, S::side, Z::xmas, "ซานต้ามาแล้ว แจกของ"},
        {"reindeer", "กวางเรนเดียร์", DieCut{"🦌"}, M::wiggle, {}, 1.2, S::side, Z::xmas, "ตกแต่งคริสต์มาส น่ารัก"},
        {"stocking", "ถุงเท้าคริสต์มาส", DieCut{"🧦"}, M::swing, {}, 1.2, S::side, Z::xmas, "ของขวัญชิ้นเล็ก เซอร์ไพรส์"},
        {"bell-ring", "ระฆังคริสต์มาส", DieCut{"🔔"}, M::swing, {}, 1.2, S::corner, Z::xmas, "เปิดเทศกาล ประกาศข่าวดี"},
        {"cookie", "คุกกี้คริสต์มาส", DieCut{"🍪"}, M::wiggle, {}, 1.2, S::side, Z::xmas, "ขนมคริสต์มาส อบขนม ของหวาน"},
        {"candy-cane", "ไม้เท้าลูกกวาด", Drawn{DrawnKind::candyCane}, M::sway, {}, 1.6, S::corner, Z::xmas,
         "ขนม ตกแต่ง ของหวานคริสต์มาส"},
        {"ornament", "ลูกบอลประดับ", Drawn{DrawnKind::ornament}, M::sway, {F::shine}, 1.6, S::corner, Z::xmas,
         "ตกแต่งต้นคริสต์มาส แต่งบ้าน"},
        {"wreath", "พวงหรีดคริสต์มาส", Drawn{DrawnKind::wreath}, M::sway, {}, 1.6, S::corner, Z::xmas,
         "แต่งประตู ต้อนรับแขก บรรยากาศคริสต์มาส"},
        {"snow-globe", "ลูกแก้วหิมะ", Drawn{DrawnKind::snowGlobe}, M::sway, {F::snow}, 1.6, S::corner, Z::xmas,
         "ของขวัญ ความทรงจำ หิมะตก"},
        {"dec24", "ปฏิทิน 24 DEC", Calendar{"DEC", "24", 0xD62828}, M::pop, {}, 2.0, S::corner, Z::xmas,
         "คืนคริสต์มาสอีฟ นัดหมาย นับวัน"},
        {"dec25", "ปฏิทิน 25 ธ.ค.", Calendar{"ธ.ค.", "25", 0x1B7F3B}, M::pop, {}, 2.0, S::corner, Z::xmas,
         "วันคริสต์มาส นัดหมาย นับวัน"},
        {"hny2027", "Happy New Year 2027",
         Lettering{{{"Happy New Year", 0xFFD60A, Face::pattaya}, {"2027", 0xFFFFFF, Face::kanit}}, false}, M::floating,
         {F::fireworks}, 2.4, S::top, Z::newyear, "อวยพรปีใหม่ เปิดคลิปต้นปี"},
        {"thai-ny", "สวัสดีปีใหม่ 2570",
         Lettering{{{"สวัสดีปีใหม่", 0xFFD60A, Face::chonburi}, {"2570", 0xFFFFFF, Face::kanit}}, false}, M::floating,
         {F::confetti}, 2.4, S::top, Z::newyear, "อวยพรปีใหม่แบบไทย ส่งความสุขต้นปี"},
        {"countdown-ny", "นับถอยหลังปีใหม่", Countdown{{"3", "2", "1", "2027"}}, M::none, {F::fireworks}, 3.2,
         S::center, Z::newyear, "นับถอยหลังเข้าปีใหม่ เที่ยงคืน"},
        {"cheers", "ชนแก้ว", DieCut{"🥂"}, M::wiggle, {}, 1.2, S::side, Z::newyear, "ฉลอง ปาร์ตี้ปีใหม่ ชนแก้ว"},
        {"midnight", "เที่ยงคืน", DieCut{"🕛"}, M::wiggle, {}, 1.2, S::corner, Z::newyear, "เที่ยงคืนวันสิ้นปี เข้าปีใหม่"},
        {"ny-pang", "ปีใหม่ ปังกว่าเดิม", Chunky{"ปีใหม่ปังกว่าเดิม", 0xFFD60A, 0xD62828, Face::kanit}, M::slam,
         {F::confetti}, 1.8, S::center, Z::newyear, "ตั้งเป้าปีใหม่ อวยพรให้ปัง"},
    });
}

} // namespace rediv::MotionStickerTables
