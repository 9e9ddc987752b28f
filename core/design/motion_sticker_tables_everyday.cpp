#include "design/motion_sticker_tables.h"

namespace rediv::MotionStickerTables {

std::vector<MotionSticker> pets() {
    return table("anim-pet", {
        {"cat-shy", "แมวเขิน", Emoji{"🐱"}, M::sway, {F::blush, F::hearts}, 2.0, S::side, {}, "แมว เขิน น่ารัก อ้อน"},
        {"dog-happy", "หมาดีใจ", Emoji{"🐶"}, M::bounce, {F::sparkles}, 2.0, S::side, {}, "หมา ดีใจ ตื่นเต้น เจอเจ้าของ"},
        {"cat-sleep", "แมวง่วง", Emoji{"🐱"}, M::floating, {F::zzz}, 2.0, S::side, {}, "ง่วง นอน ขี้เกียจ พักผ่อน"},
        {"dog-love", "หมารักเลย", Emoji{"🐶"}, M::heartbeat, {F::orbitHearts}, 2.0, S::side, {}, "รักมาก ชอบมาก อ้อน"},
        {"cat-peek", "แมวโผล่", Emoji{"🐱"}, M::peek, {}, 2.0, S::bottom, {}, "แอบดู อยากรู้ ลุ้น"},
        {"dog-wiggle", "หมาส่ายหัว", Emoji{"🐕"}, M::shake, {}, 2.0, S::side, {}, "ไม่เอา ปฏิเสธ ไม่ใช่แบบนี้"},
        {"paws", "รอยเท้า", Emoji{""}, M::none, {F::paws}, 2.0, S::bottom, {}, "สัตว์เลี้ยงเดินผ่าน ตามรอย"},
        {"fish", "ปลาว่าย", Emoji{"🐟"}, M::sway, {F::waves}, 2.0, S::side, {}, "ปลา ทะเล ว่ายน้ำ ของสด"},
        {"bone", "กระดูก", Emoji{"🦴"}, M::spin, {}, 2.0, S::side, {}, "ขนมหมา ของเล่นสัตว์เลี้ยง"},
        {"hamster", "แฮมสเตอร์", Emoji{"🐹"}, M::hop, {}, 2.0, S::side, {}, "น่ารัก ตัวเล็ก กินเก่ง"},
        {"bunny", "กระต่ายกระโดด", Emoji{"🐰"}, M::hop, {}, 2.0, S::side, {}, "ร่าเริง กระโดด ดีใจ"},
        {"chick", "ลูกเจี๊ยบ", Emoji{"🐥"}, M::bounce, {F::notes}, 2.0, S::side, {}, "น่ารัก สดใส อารมณ์ดี"},
    });
}

std::vector<MotionSticker> things() {
    return table("anim-thing", {
        {"gift", "ของขวัญ", Emoji{"🎁"}, M::bounce, {F::sparkles}, 2.0, S::side, {}, "แกะของ ของขวัญ แจกของ"},
        {"coffee", "กาแฟร้อน", Emoji{"☕"}, M::none, {F::steam}, 2.0, S::side, {}, "กาแฟ เช้าๆ พักเบรก คาเฟ่"},
        {"phone", "โทรศัพท์สั่น", Emoji{"📱"}, M::shake, {F::ring}, 2.0, S::side, {}, "มีสายเข้า แจ้งเตือน ข้อความใหม่"},
        {"camera", "กล้องแฟลช", Emoji{"📸"}, M::pop, {F::flash}, 2.0, S::side, {}, "ถ่ายรูป แชะ เก็บภาพ"},
        {"alarm", "นาฬิกาปลุก", Emoji{"⏰"}, M::shake, {F::ring}, 2.0, S::side, {}, "ตื่นสาย รีบ ใกล้หมดเวลา"},
        {"idea", "ไอเดีย", Emoji{"💡"}, M::pulse, {F::glow}, 2.0, S::side, {}, "คิดออก ไอเดียใหม่ ทริค"},
        // U+1F6CD and U+1F3F7 carry the emoji selector U+FE0F.
        {"bag", "ถุงช้อปปิ้ง", Emoji{"\U0001F6CD\uFE0F"}, M::swing, {}, 2.0, S::side, {}, "ช้อปปิ้ง ได้ของมา ซื้อของ"},
        {"tag", "ป้ายราคา", Emoji{"\U0001F3F7\uFE0F"}, M::swing, {}, 2.0, S::point, {}, "บอกราคา ป้ายสินค้า"},
        {"cart", "รถเข็นวิ่ง", Emoji{"🛒"}, M::roll, {F::speedLines}, 2.0, S::bottom, {}, "ช้อปปิ้ง ใส่ตะกร้า สั่งของ"},
        {"lipstick", "ลิปสติก", Emoji{"💄"}, M::wiggle, {F::shine}, 2.0, S::point, {}, "แต่งหน้า บิวตี้ รีวิวลิป"},
        {"money", "เงินบิน", Emoji{"💸"}, M::floating, {F::coins}, 2.0, S::side, {}, "เสียเงิน ช้อปหนัก ค่าใช้จ่าย"},
        {"box", "พัสดุมาแล้ว", Emoji{"📦"}, M::bounce, {}, 2.0, S::side, {}, "ของมาส่ง แกะกล่อง unbox"},
    });
}

std::vector<MotionSticker> festivals() {
    return table("anim-fest", {
        {"xmas-tree", "ต้นคริสต์มาส", Emoji{"🎄"}, M::sway, {F::snow}, 2.0, S::side, Z::xmas, "แต่งต้นคริสต์มาส เทศกาล"},
        {"santa", "ซานต้า", Emoji{"🎅"}, M::bounce, {F::snow}, 2.0, S::side, Z::xmas, "ซานต้า แจกของขวัญ"},
        {"snowman", "ตุ๊กตาหิมะ", Emoji{"⛄"}, M::sway, {F::snow}, 2.0, S::side, Z::xmas, "หน้าหนาว หิมะ คริสต์มาส"},
        {"fireworks", "พลุ", Emoji{""}, M::none, {F::fireworks}, 2.0, S::top, {}, "ฉลอง งานใหญ่ ความสำเร็จ"},
        {"party", "ปาร์ตี้", Emoji{"🥳"}, M::bounce, {F::confetti}, 2.0, S::side, {}, "ปาร์ตี้ วันเกิด ฉลอง"},
        {"lantern", "โคมแดง", Emoji{"🏮"}, M::sway, {F::glow}, 2.0, S::corner, Z::cny, "ตรุษจีน ไหว้เจ้า ขอพร"},
        {"angpao", "อั่งเปา", Emoji{"🧧"}, M::bounce, {F::coins}, 2.0, S::side, Z::cny, "แจกอั่งเปา ตรุษจีน โชคลาภ"},
        {"krathong", "ลอยกระทง", Emoji{"🪷"}, M::floating, {F::waves}, 2.0, S::bottom, Z::krathong,
         "ลอยกระทง ขอขมาแม่น้ำ คืนวันเพ็ญ"},
        {"songkran", "สงกรานต์", Emoji{"💦"}, M::bounce, {F::drops}, 2.0, S::side, Z::songkran, "เล่นน้ำ สงกรานต์ หน้าร้อน"},
        {"cake", "เค้กวันเกิด", Emoji{"🎂"}, M::none, {F::sparkles}, 2.0, S::side, {}, "วันเกิด อวยพร เป่าเค้ก"},
        {"valentine", "วาเลนไทน์", Emoji{"💝"}, M::heartbeat, {F::hearts}, 2.0, S::side, Z::valentine,
         "วาเลนไทน์ ของขวัญคนรัก บอกรัก"},
        {"pumpkin", "ฟักทองฮาโลวีน", Emoji{"🎃"}, M::wiggle, {}, 2.0, S::side, Z::halloween, "ฮาโลวีน แต่งผี ของหลอน"},
    });
}

std::vector<MotionSticker> words() {
    return table("anim-text", {
        {"wow", "ปังมาก", Badge{"ปังมาก", 0xFF4FA3, 0xDB2777, 0xFFFFFF}, M::pulse, {F::sparkles}, 1.4, S::side, {},
         "ชมว่าปัง ผลลัพธ์ดีมาก ของเด็ด"},
        {"dont-miss", "ห้ามพลาด", Badge{"ห้ามพลาด", 0xE11D48, 0x9F1239, 0xFFFFFF}, M::pulse, {F::flash}, 1.4, S::top, {},
         "ของดีห้ามพลาด โปรสำคัญ จุดเด็ดของคลิป"},
        {"sale50", "ลด 50%", Burst{"ลด 50%", 0xFF2D55, 0xFFFFFF}, M::pulse, {F::rays}, 1.4, S::corner, {},
         "ลดครึ่งราคา (เฉพาะที่ลด 50% จริง)"},
        {"new", "ใหม่!", Burst{"ใหม่!", 0xFFD60A, 0x1B1B1B}, M::pulse, {F::sparkles}, 1.4, S::corner, {},
         "ของใหม่ เพิ่งมา เปิดตัวสินค้า"},
        {"yummy", "อร่อยมาก", Word{"อร่อยมาก", 0xFFB020}, M::wiggle, {F::hearts}, 1.4, S::side, {},
         "ชิมแล้วอร่อย คำแรก ฟินอาหาร"},
        {"newyear", "สวัสดีปีใหม่", Badge{"สวัสดีปีใหม่ 🎉", 0xFFD60A, 0xD62828, 0xFFFFFF}, M::pulse, {F::confetti}, 1.4,
         S::top, Z::newyear, "อวยพรปีใหม่ ต้นปี"},
        {"xmas", "Merry Christmas", Badge{"Merry Christmas 🎄", 0xD62828, 0x1B7F3B, 0xFFFFFF}, M::pulse, {F::snow}, 1.4,
         S::top, Z::xmas, "อวยพรคริสต์มาส"},
        {"fin", "ฟินมาก", Word{"ฟินมาก", 0xFF4FA3}, M::wiggle, {F::hearts}, 1.4, S::side, {}, "ฟิน มีความสุข ชอบมาก"},
        {"follow", "กดติดตาม", Badge{"กดติดตาม", 0xE11D48, 0x9F1239, 0xFFFFFF}, M::pulse, {}, 1.4, S::bottom, {},
         "ชวนกดติดตาม ท้ายคลิป"},
        {"review", "รีวิวจริง", Badge{"รีวิวจริง", 0x2563EB, 0x1E3A8A, 0xFFFFFF}, M::pulse, {}, 1.4, S::top, {},
         "ใช้จริง รีวิวจากประสบการณ์ (เฉพาะที่ใช้จริง)"},
        {"bestseller", "ขายดี", Badge{"ขายดี 🔥", 0xF97316, 0xC2410C, 0xFFFFFF}, M::pulse, {F::flame}, 1.4, S::corner, {},
         "สินค้าขายดี (เฉพาะที่ขายดีจริง)"},
        {"omg", "WOW", Burst{"WOW", 0xFFD60A, 0xFF2D55}, M::pulse, {F::rays}, 1.4, S::center, {},
         "ว้าว ตกใจ เกินคาด"},
    });
}

} // namespace rediv::MotionStickerTables
