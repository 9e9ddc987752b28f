#include "design/motion_sticker_tables.h"

namespace rediv::MotionStickerTables {

std::vector<MotionSticker> create() {
    return table("anim-create", {
        {"msg-hi", "แชท สวัสดีค่ะ", Chat{"สวัสดีค่ะ 👋", ChatKind::message}, M::none, {}, 1.8, S::side, {},
         "ทักทายต้นคลิป เปิดตัว สวัสดีคนดู"},
        {"bubble-wow", "บับเบิล ว้าวว", Chat{"ว้าวว!", ChatKind::comic}, M::none, {}, 1.8, S::side, {},
         "ตกใจ ว้าว เซอร์ไพรส์ ผลลัพธ์เกินคาด"},
        {"think", "บับเบิลคิด", Chat{"อืม…", ChatKind::think}, M::none, {}, 1.8, S::side, {},
         "กำลังคิด ลังเล สงสัย ตั้งคำถาม"},
        {"typing", "กำลังพิมพ์", Chat{"", ChatKind::typing}, M::none, {}, 1.8, S::side, {},
         "รอคำตอบ แชทกำลังพิมพ์ ลุ้นข้อความ"},
        {"cursor", "เมาส์คลิก", Pointer{PointerKind::arrow}, M::none, {}, 1.4, S::point, {},
         "ชี้ให้กด สอนใช้เว็บ/แอป ชี้ปุ่มบนจอ"},
        {"hand-tap", "นิ้วแตะ", Pointer{PointerKind::hand}, M::none, {}, 1.4, S::point, {},
         "แตะหน้าจอ กดเลือก สอนใช้แอปบนมือถือ"},
        {"toggle", "สวิตช์เปิดโหมด", Tap{"เปิดโหมดปัง", TapKind::toggle}, M::none, {}, 2.2, S::bottom, {},
         "เปิดโหมด เริ่มจริงจัง สลับโหมด"},
        {"like", "กดไลก์", Tap{"", TapKind::like}, M::none, {}, 2.2, S::bottom, {},
         "ชวนกดไลก์ ท้ายคลิป ขอบคุณที่ชอบ"},
        {"follow-btn", "ปุ่มกดติดตาม", Tap{"ติดตาม", TapKind::follow}, M::none, {}, 2.2, S::bottom, {},
         "ชวนกดติดตาม ท้ายคลิป มีคลิปต่อ"},
        {"bell", "กดกระดิ่ง", Tap{"กดกระดิ่ง", TapKind::bell}, M::none, {}, 2.2, S::bottom, {},
         "ชวนกดแจ้งเตือน ไม่พลาดคลิปใหม่"},
        {"loading", "กำลังโหลดความปัง", Loading{"กำลังโหลดความปัง…"}, M::none, {}, 2.4, S::center, {},
         "รอผลลัพธ์ ก่อนเฉลย ระหว่างรอ ทรานซิชัน"},
        {"rec", "REC", Rec{}, M::none, {}, 2.0, S::center, {}, "เบื้องหลัง vlog ถ่ายสด เปิดกล้อง กล้องวงจรปิดขำๆ"},
        {"countdown", "นับ 3 2 1", Countdown{{"3", "2", "1", "GO!"}}, M::none, {}, 3.2, S::center, {},
         "นับถอยหลังก่อนเริ่ม ก่อนเฉลย ก่อนกิน"},
        {"next-ep", "ติดตามตอนต่อไป", Ticket{"ติดตามตอนต่อไป", 0x1B1B1B, 0xFFD60A}, M::pulse, {}, 1.4, S::top, {},
         "จบตอน มีภาคต่อ ทิ้งท้ายให้รอ"},
        {"watch-end", "ดูให้จบนะ", Badge{"ดูให้จบนะ 👀", 0xFF4FA3, 0xDB2777, 0xFFFFFF}, M::roll, {}, 1.2, S::corner, {},
         "ต้นคลิป มีเฉลยตอนท้าย ชวนดูจนจบ"},
        {"doodle-arrow", "ลูกศรวาดมือ", Doodle{DoodleKind::arrow, 0xFFD60A}, M::none, {}, 2.0, S::point, {},
         "ชี้จุดสำคัญในภาพ ของชิ้นนั้น ตรงนี้"},
        {"doodle-circle", "วงกลมวาดมือ", Doodle{DoodleKind::circle, 0xFF2D55}, M::none, {}, 2.0, S::point, {},
         "วงจุดสำคัญ เน้นของในภาพ รายละเอียดเล็กๆ"},
        {"doodle-underline", "ขีดเส้นใต้", Doodle{DoodleKind::underline, 0xFFD60A}, M::none, {}, 2.0, S::bottom, {},
         "เน้นคำสำคัญ ขีดเส้นใต้ประโยคเด็ด"},
        {"doodle-lines", "เส้นเน้นอาการ", Doodle{DoodleKind::lines, 0x1B1B1B}, M::none, {}, 2.0, S::side, {},
         "อาการตกใจ เขิน งง เน้นอารมณ์คน"},
        {"tape-note", "เทปจดไว้เลย", Tape{"จดไว้เลย!", 0xFFD166}, M::wiggle, {}, 2.0, S::top, {},
         "ทิปสำคัญ ข้อควรจำ สูตร ขั้นตอน"},
        {"before", "ก่อน", Badge{"ก่อน", 0x6B7280, 0x374151, 0xFFFFFF}, M::roll, {}, 1.2, S::corner, {},
         "ภาพก่อนปรับ ก่อนใช้ เทียบผลลัพธ์"},
        {"after", "หลัง", Badge{"หลัง ✨", 0x10B981, 0x059669, 0xFFFFFF}, M::roll, {F::sparkles}, 1.2, S::corner, {},
         "ภาพหลังปรับ หลังใช้ เทียบผลลัพธ์"},
    });
}

std::vector<MotionSticker> retro() {
    return table("anim-retro", {
        // "✌️" is U+270C with the emoji selector U+FE0F.
        {"peace", "ชูสองนิ้ว", DieCut{"\u270C\uFE0F"}, M::wiggle, {}, 1.2, S::side, {}, "ทักทาย ถ่ายรูป ชิลๆ เที่ยว"},
        {"smile", "ยิ้มกว้าง", DieCut{"😁"}, M::wiggle, {}, 1.2, S::side, {}, "อารมณ์ดี ยิ้มแย้ม เรื่องน่ายินดี"},
        {"thumbs", "ยกนิ้ว", DieCut{"👍"}, M::wiggle, {}, 1.2, S::side, {}, "เห็นด้วย ดีมาก ผ่าน แนะนำ"},
        {"rock", "มือร็อก", DieCut{"🤘"}, M::wiggle, {}, 1.2, S::side, {}, "สุดยอด มันส์ เท่ ดนตรี"},
        {"dice", "ลูกเต๋า", DieCut{"🎲"}, M::spin, {}, 1.2, S::side, {}, "เสี่ยงดวง สุ่ม ลุ้นโชค"},
        // A heart on fire: U+2764, U+FE0F, U+200D, U+1F525.
        {"heart-fire", "หัวใจไฟลุก", DieCut{"\u2764\uFE0F\u200D\U0001F525"}, M::heartbeat, {}, 1.2, S::side, {},
         "หลงรัก ชอบมาก อินสุดๆ"},
        {"heart-hands", "มือหัวใจ", DieCut{"🫶"}, M::heartbeat, {}, 1.2, S::side, {}, "ขอบคุณ รักคนดู ส่งใจให้"},
        {"bandage", "พลาสเตอร์", DieCut{"🩹"}, M::wiggle, {}, 1.2, S::side, {}, "เจ็บ พลาด ใจพัง ปลอบใจ"},
        {"sun", "พระอาทิตย์ยิ้ม", DieCut{"🌞"}, M::spin, {}, 1.2, S::corner, {}, "อากาศดี เช้าสดใส วันสดชื่น"},
        {"shades", "แว่นเท่", DieCut{"😎"}, M::wiggle, {}, 1.2, S::side, {}, "เท่ มั่นใจ ชิลๆ"},
        {"cd", "แผ่นซีดี", DieCut{"💿"}, M::spin, {}, 1.2, S::side, {}, "เพลงเก่า ยุค 2000 ย้อนวัย"},
        {"cool", "COOL", Chunky{"COOL", 0x22D3EE, 0xFF4FA3, Face::prompt}, M::slam, {}, 1.8, S::center, {},
         "เท่ เจ๋ง สไตล์ดี"},
        {"y2k", "Y2K", Chunky{"Y2K", 0xC6FF3D, 0x7C3AED, Face::prompt}, M::slam, {F::stars}, 1.8, S::center, {},
         "แฟชั่นย้อนยุค ลุคปี 2000 ของวินเทจ"},
        {"vibes90", "90s VIBES", Badge{"90s VIBES", 0xFF4FA3, 0x7C3AED, 0xFFFFFF}, M::roll, {}, 1.2, S::corner, {},
         "บรรยากาศยุค 90 เพลงเก่า ของย้อนยุค"},
        {"goodday", "Have a nice day", Seal{"Have a\nnice day", 0xFFD60A, 0xF97316}, M::spin, {}, 2.0, S::corner, {},
         "ปิดคลิปแบบอบอุ่น อวยพรคนดู"},
        {"squiggle", "เส้นหยัก", Doodle{DoodleKind::squiggle, 0xFF4FA3}, M::none, {}, 2.0, S::bottom, {},
         "ตกแต่งใต้คำ เน้นแบบน่ารัก"},
    });
}

} // namespace rediv::MotionStickerTables
