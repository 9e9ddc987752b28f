#include "looks/title_repeats.h"

#include <gtest/gtest.h>

namespace rediv {
namespace {

std::vector<JSONValue> titles(const char* json) { return parseJSON(json)->asArray(); }

TEST(TitleRepeats, Keys) {
    EXPECT_EQ(TitleRepeats::key("SALE 50%"), "sale50");
    EXPECT_EQ(TitleRepeats::key("Sale 50"), "sale50");
    EXPECT_EQ(TitleRepeats::key("ร้านป้าแดง!"), "ร้านป้าแดง");
    EXPECT_EQ(TitleRepeats::key("🔥 ..."), "");
}

TEST(TitleRepeats, Drop) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"RepeatedLineLeaves",
         R"([{"text": "ร้านป้าแดง|เปิด 8 โมง", "target_start_ms": 1000},
             {"text": "ร้านป้าแดง|ก๋วยเตี๋ยวเรือ", "target_start_ms": 5000, "style": "box"}])",
         R"([{"text": "ร้านป้าแดง|เปิด 8 โมง", "target_start_ms": 1000},
             {"text": "ก๋วยเตี๋ยวเรือ", "target_start_ms": 5000, "style": "box"}])",
         {"ตัดบรรทัดซ้ำ “ร้านป้าแดง” ออกจากไตเติล “ก๋วยเตี๋ยวเรือ”"}},
        {"WholeTitleRemoved",
         R"([{"text": "ร้านป้าแดง|เปิด 8 โมง", "target_start_ms": 1000}, {"text": "ร้านป้าแดง!", "target_start_ms": 5000}])",
         R"([{"text": "ร้านป้าแดง|เปิด 8 โมง", "target_start_ms": 1000}])",
         {"ตัดไตเติลซ้ำ “ร้านป้าแดง!” — ขึ้นไปแล้วก่อนหน้า"}},
        {"CaseAndPunctuation",
         R"([{"text": "Sale 50", "target_start_ms": 0}, {"text": "SALE 50%\nใหม่ล่าสุด", "target_start_ms": 1}])",
         R"([{"text": "Sale 50", "target_start_ms": 0}, {"text": "ใหม่ล่าสุด", "target_start_ms": 1}])",
         {"ตัดบรรทัดซ้ำ “SALE 50%” ออกจากไตเติล “ใหม่ล่าสุด”"}},
        {"StartDecidesNotPosition",
         R"([{"text": "ร้านป้าแดง|เมนูใหม่", "target_start_ms": "9000"}, {"text": "ร้านป้าแดง", "target_start_ms": 100}])",
         R"([{"text": "เมนูใหม่", "target_start_ms": "9000"}, {"text": "ร้านป้าแดง", "target_start_ms": 100}])",
         {"ตัดบรรทัดซ้ำ “ร้านป้าแดง” ออกจากไตเติล “เมนูใหม่”"}},
        {"UnusableStartsGoLast",
         R"([{"text": "ร้านป้าแดง|หนึ่ง"}, {"text": "ร้านป้าแดง|สอง", "target_start_ms": "nan"},
             {"text": "ร้านป้าแดง|สาม", "target_start_ms": "1e999"}, {"text": "ร้านป้าแดง", "target_start_ms": "12x"},
             {"text": "ร้านป้าแดง|สี่", "target_start_ms": 50}])",
         R"([{"text": "หนึ่ง"}, {"text": "สอง", "target_start_ms": "nan"}, {"text": "สาม", "target_start_ms": "1e999"},
             {"text": "ร้านป้าแดง|สี่", "target_start_ms": 50}])",
         {"ตัดบรรทัดซ้ำ “ร้านป้าแดง” ออกจากไตเติล “หนึ่ง”", "ตัดบรรทัดซ้ำ “ร้านป้าแดง” ออกจากไตเติล “สอง”",
          "ตัดบรรทัดซ้ำ “ร้านป้าแดง” ออกจากไตเติล “สาม”", "ตัดไตเติลซ้ำ “ร้านป้าแดง” — ขึ้นไปแล้วก่อนหน้า"}},
        {"ShortKeysNeverRepeat",
         R"([{"text": "ลด|OK|50", "target_start_ms": 0}, {"text": "ลด|OK|50", "target_start_ms": 1}])",
         R"([{"text": "ลด|OK|50", "target_start_ms": 0}, {"text": "ลด|OK|50", "target_start_ms": 1}])",
         {}},
        {"SameLineTwiceInOneTitle",
         R"([{"text": "อร่อยมาก|อร่อยมาก", "target_start_ms": 0}])",
         R"([{"text": "อร่อยมาก|อร่อยมาก", "target_start_ms": 0}])",
         {}},
        {"SymbolOnlyLineIsNoContent",
         R"([{"text": "ร้านป้าแดง", "target_start_ms": 0}, {"text": "ร้านป้าแดง|🔥", "target_start_ms": 1}])",
         R"([{"text": "ร้านป้าแดง", "target_start_ms": 0}])",
         {"ตัดไตเติลซ้ำ “ร้านป้าแดง 🔥” — ขึ้นไปแล้วก่อนหน้า"}},
        {"EmptyLinesDroppedFromRewrites",
         R"([{"text": "ร้านป้าแดง", "target_start_ms": 0}, {"text": "ร้านป้าแดง||เมนูใหม่", "target_start_ms": 1},
             {"text": "อื่น||!!", "target_start_ms": 2}])",
         R"([{"text": "ร้านป้าแดง", "target_start_ms": 0}, {"text": "เมนูใหม่", "target_start_ms": 1},
             {"text": "อื่น||!!", "target_start_ms": 2}])",
         {"ตัดบรรทัดซ้ำ “ร้านป้าแดง” ออกจากไตเติล “เมนูใหม่”"}},
        {"BarsWinOverLineFeeds",
         R"([{"text": "ร้านป้าแดง", "target_start_ms": 0}, {"text": "ร้านป้าแดง|เมนู\nใหม่", "target_start_ms": 1}])",
         R"([{"text": "ร้านป้าแดง", "target_start_ms": 0}, {"text": "เมนู\nใหม่", "target_start_ms": 1}])",
         {"ตัดบรรทัดซ้ำ “ร้านป้าแดง” ออกจากไตเติล “เมนู\nใหม่”"}},
        {"NonTextTitlesLeftAlone",
         R"([{"text": 5, "target_start_ms": 0}, {"target_start_ms": 1}, "ร้านป้าแดง", {"text": "ร้านป้าแดง"}])",
         R"([{"text": 5, "target_start_ms": 0}, {"target_start_ms": 1}, "ร้านป้าแดง", {"text": "ร้านป้าแดง"}])",
         {}},
        {"Empty", "[]", "[]", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<JSONValue> list = titles(c.before);
        EXPECT_EQ(TitleRepeats::drop(list), c.notes);
        EXPECT_EQ(JSONValue(list), JSONValue(titles(c.after)));
    }
}

TEST(MusicRequest, BriefAsksForMusic) {
    struct Case {
        const char* brief;
        bool asks;
    };
    const Case cases[] = {
        {"ขอเพลงสนุกๆ", true},
        {"ใส่เพลงประกอบด้วย", true},
        {"Add some BGM", true},
        {"ไม่เอาเพลง", false},
        {"ไม่ต้องใส่เพลง", false},
        {"ห้ามใช้เพลง", false},
        {"งดเพลง", false},
        {"ปิดเพลง", false},
        {"ไร้ เพลง", false},
        {"ไม่เอาเพลงเดิม ขอเพลงใหม่", true},
        {"ห้ามใส่เพลงที่มีลิขสิทธิ์", true},
        {"No music", false},
        {"without background music", false},
        {"without\u00A0music", false},
        {"I love this song", true},
        {"a musical mood", false},
        // A Thai mark before a Latin word is no word boundary.
        {"ไม่music", false},
        {"ตัดให้กระชับ music", true},
        {"", false},
        {"ตัดให้สั้นลง", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(briefAsksForMusic(c.brief), c.asks) << c.brief;
}

} // namespace
} // namespace rediv
