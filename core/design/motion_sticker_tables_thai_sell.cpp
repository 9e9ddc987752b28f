#include "design/motion_sticker_tables.h"

namespace rediv::MotionStickerTables {

namespace {

using namespace StickerArt;
using M = MotionSticker::Move;
using F = MotionSticker::FX;
using S = MotionSticker::Spot;

} // namespace

std::vector<MotionSticker> thai() {
    return table("anim-thai", {
        {"tag-pang", "ป้าย HELLO ขอให้ปัง", NameTag{"ขอให้ปัง", 0xD62828}, M::swing, {F::sparkles}, 2.0, S::corner, {},
         "อวยพร เปิดร้าน เริ่มงานใหม่ ปิดคลิปแบบให้กำลังใจ"},
        {"tag-keng", "ป้าย HELLO คนเก่ง", NameTag{"คนเก่ง", 0x2563EB}, M::swing, {F::sparkles}, 2.0, S::corner, {},
         "ชมตัวเอง ทำสำเร็จ ให้กำลังใจคนดู"},
        {"tag-saikin", "ป้าย HELLO สายกิน", NameTag{"สายกิน", 0xF97316}, M::swing, {F::hearts}, 2.0, S::corner, {},
         "รีวิวอาหาร กินเก่ง ตะลุยร้านอร่อย"},
        {"tag-tuateung", "ป้าย HELLO ตัวตึง", NameTag{"ตัวตึง", 0x7C3AED}, M::swing, {F::sparkles}, 2.0, S::corner, {},
         "อวดฝีมือ มั่นใจ ตัวจริงเรื่องนี้"},
        {"tag-owner", "ป้าย HELLO เจ้าของร้าน", NameTag{"เจ้าของร้าน", 0x059669}, M::swing, {}, 2.0, S::corner, {},
         "แนะนำตัว เจ้าของร้าน เล่าเรื่องร้าน"},
        {"sign-newbie", "ป้ายขออภัย มือใหม่", RoadSign{"ขออภัย", "มือใหม่หัดทำคลิป"}, M::wiggle, {}, 1.8, S::corner, {},
         "คลิปแรก ทำพลาด เขิน พูดติดขัด ลองทำครั้งแรก"},
        {"sign-hungry", "ป้ายระวังคนหิว", RoadSign{"ระวัง", "คนหิวกำลังผ่าน"}, M::wiggle, {}, 1.8, S::corner, {},
         "หิวมาก ก่อนกิน รอของกิน"},
        {"sign-watch", "ป้ายดูให้จบก่อน", RoadSign{"คำเตือน", "ดูให้จบก่อนนะ"}, M::wiggle, {}, 1.8, S::corner, {},
         "ต้นคลิป มีเฉลยท้ายคลิป ชวนดูต่อ"},
        {"sign-nostress", "ป้ายโซนห้ามเครียด", RoadSign{"โซนนี้", "ห้ามเครียด"}, M::wiggle, {}, 1.8, S::corner, {},
         "พักผ่อน ชิลๆ คลายเครียด"},
        {"post-trip", "ป้ายทาง ทำงาน/ไปเที่ยว", Signpost{"ทำงาน", "ไปเที่ยว"}, M::none, {}, 1.6, S::side, {},
         "ลางาน ไปเที่ยว เลือกพักผ่อน วันหยุดยาว"},
        {"post-diet", "ป้ายทาง ลดน้ำหนัก/ชาบู", Signpost{"ลดน้ำหนัก", "ชาบู"}, M::none, {}, 1.6, S::side, {},
         "ลังเลเรื่องกิน ไดเอตแต่อยากกิน"},
        {"post-sleep", "ป้ายทาง ตื่นเช้า/นอนต่อ", Signpost{"ตื่นเช้า", "นอนต่อ"}, M::none, {}, 1.6, S::side, {},
         "ตื่นเช้า ขี้เกียจ วันหยุด เลือกนอนต่อ"},
        {"hash-musthave", "#ของมันต้องมี", Hashtag{"ของมันต้องมี", 0xFFD60A, 0x1B1B1B}, M::floating, {}, 2.0, S::top, {},
         "ป้ายยา แนะนำสินค้าที่ชอบมาก ของจำเป็น"},
        {"hash-paiya", "#ป้ายยา", Hashtag{"ป้ายยา", 0xFF4FA3, 0xFFFFFF}, M::floating, {}, 2.0, S::top, {},
         "ป้ายยาของดี ชวนซื้อตาม"},
        {"hash-trend", "#ติดเทรนด์", Hashtag{"ติดเทรนด์", 0x22D3EE, 0x1B1B1B}, M::floating, {}, 2.0, S::top, {},
         "ของฮิต กระแสมาแรง เทรนด์ตอนนี้"},
        {"hash-eatwhat", "#วันนี้กินอะไรดี", Hashtag{"วันนี้กินอะไรดี", 0xFFB020, 0x1B1B1B}, M::floating, {}, 2.0,
         S::top, {}, "เลือกเมนู คิดไม่ออกว่าจะกินอะไร"},
        {"big-teung", "ตึงมาก", Chunky{"ตึงมาก", 0xFF4FA3, 0xC6FF3D, Face::kanit}, M::slam, {F::flash}, 1.8, S::center,
         {}, "โชว์ของเด็ด เก่งมาก แรงมาก ผลลัพธ์สุด"},
        {"big-kern", "เกินต้าน", Chunky{"เกินต้าน", 0xFFD60A, 0xD62828, Face::kanit}, M::slam, {F::flash}, 1.8,
         S::center, {}, "ของดีจนห้ามใจไม่ไหว น่ารักเกินไป"},
        {"big-pang", "ปังปุริเย่", Chunky{"ปังปุริเย่", 0x22D3EE, 0xFF2D55, Face::kanit}, M::slam, {F::sparkles}, 1.8,
         S::center, {}, "ผลงานปัง สำเร็จเกินคาด ฉลองความปัง"},
        {"big-cham", "ฉ่ำมาก", Chunky{"ฉ่ำมาก", 0x38BDF8, 0xFFFFFF, Face::kanit}, M::slam, {F::drops}, 1.8, S::center,
         {}, "ความฉ่ำ ผิวฉ่ำ เครื่องดื่มเย็นๆ ซอสเยิ้ม"},
    });
}

std::vector<MotionSticker> sell() {
    return table("anim-sell", {
        {"free-ship", "ส่งฟรี", Badge{"ส่งฟรี 🚚", 0x10B981, 0x059669, 0xFFFFFF}, M::roll, {F::speedLines}, 1.2,
         S::corner, {}, "บอกส่งฟรี ไม่มีค่าส่ง โปรค่าส่ง"},
        {"ready", "พร้อมส่ง", Seal{"พร้อม\nส่ง", 0x10B981, 0x065F46}, M::none, {}, 2.0, S::corner, {},
         "มีของพร้อมส่ง สั่งวันนี้ได้ของเร็ว"},
        // The text ends with a woman raising a hand: U+1F64B, U+200D, U+2640, U+FE0F.
        {"cf", "CF ค่ะ", Chat{"CF ค่ะ \U0001F64B\u200D\u2640\uFE0F", ChatKind::message}, M::none, {}, 1.8, S::side, {},
         "ไลฟ์ขายของ ลูกค้าจอง คอมเมนต์สั่งซื้อ"},
        {"price-cut", "ป้ายราคาลด", Price{"฿199", "฿299"}, M::swing, {}, 2.0, S::point, {},
         "บอกราคา ลดราคา ถูกกว่าปกติ (ตัวเลขเป็นตัวอย่าง ไม่ใช่ราคาจริง)"},
        {"genuine", "ของแท้ 100%", Seal{"ของแท้\n100%", 0x2563EB, 0x1E3A8A}, M::none, {}, 2.0, S::corner, {},
         "ยืนยันของแท้ มีใบรับรอง (เฉพาะที่แท้จริง)"},
        {"soldout", "สินค้าหมด", Rubber{"สินค้าหมด", 0xE11D48}, M::slam, {}, 2.0, S::center, {},
         "ของหมด ขายหมดเกลี้ยง ปิดรับออเดอร์"},
        {"lastfew", "เหลือไม่กี่ชิ้น", Rubber{"เหลือไม่กี่ชิ้น", 0xF97316}, M::slam, {}, 2.0, S::center, {},
         "ของใกล้หมด สต็อกน้อย เร่งตัดสินใจ (เฉพาะที่เหลือน้อยจริง)"},
        {"today-only", "โปรวันนี้วันเดียว", Ticket{"โปรวันนี้วันเดียว", 0xFFD60A, 0xC1121F}, M::pulse, {}, 1.4, S::top, {},
         "โปรจำกัดเวลา หมดเขตวันนี้"},
        {"chat-us", "ทักแชทเลย", Chat{"ทักแชทเลย 💬", ChatKind::message}, M::none, {}, 1.8, S::side, {},
         "ชวนทักแชท สอบถามเพิ่ม สั่งผ่านแชท"},
        {"add-cart", "กดใส่ตะกร้า", Tap{"ใส่ตะกร้า", TapKind::cart}, M::none, {}, 2.2, S::bottom, {},
         "ชวนกดสั่ง กดตะกร้า ตอนโชว์สินค้า"},
        {"buy1get1", "1 แถม 1", Burst{"1 แถม 1", 0xFF2D55, 0xFFFFFF}, M::pulse, {F::rays}, 1.4, S::corner, {},
         "โปรซื้อ 1 แถม 1 ซื้อคู่คุ้ม"},
        {"wholesale", "ราคาส่ง", Ticket{"ราคาส่ง", 0x10B981, 0x065F46}, M::pulse, {}, 1.4, S::top, {},
         "ขายส่ง ซื้อเยอะลดเยอะ สำหรับร้านค้า"},
        {"link-bio", "ลิงก์ในไบโอ", Badge{"ลิงก์ในไบโอ 🔗", 0x7C3AED, 0x5B21B6, 0xFFFFFF}, M::roll, {}, 1.2, S::corner,
         {}, "บอกช่องทางสั่งซื้อ ลิงก์อยู่ในโปรไฟล์"},
        {"five-star", "รีวิว 5 ดาว", Rating{}, M::none, {}, 2.0, S::bottom, {},
         "รีวิวดี ลูกค้าชม คะแนนเต็ม (เฉพาะที่รีวิวดีจริง)"},
        {"no1", "ขายดีอันดับ 1", Seal{"ขายดี\nอันดับ 1", 0xFFD60A, 0xB45309}, M::none, {F::shine}, 2.0, S::corner, {},
         "สินค้าขายดีที่สุดของร้าน (เฉพาะที่ขายดีจริง)"},
        {"flash-sale", "Flash Sale", Burst{"Flash Sale", 0xFFD60A, 0xC1121F}, M::pulse, {F::flash}, 1.4, S::corner, {},
         "โปรแฟลชเซล ลดแรงช่วงสั้นๆ"},
        {"coupon", "เก็บโค้ดส่วนลด", Ticket{"เก็บโค้ดส่วนลด", 0xFF4FA3, 0xFFFFFF}, M::pulse, {}, 1.4, S::top, {},
         "แจกโค้ด คูปองส่วนลด ชวนกดเก็บโค้ด"},
        {"live-now", "LIVE", Live{}, M::none, {}, 2.0, S::corner, {}, "กำลังไลฟ์ ตัดจากไลฟ์ ชวนเข้าไลฟ์"},
    });
}

} // namespace rediv::MotionStickerTables
