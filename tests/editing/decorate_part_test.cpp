#include <gtest/gtest.h>

#include <cmath>

#include "editing/decorate_part.h"
#include "editing/speed_text.h"

namespace rediv {
namespace {

using namespace DecorateParts;

const std::string kFirst = "ตกแต่งคลิปนี้ \u2014 เนื้อหา ลำดับ และความยาว ผู้ใช้อนุมัติแล้ว **ห้ามใช้ cut หรือ restore** "
                           "ใส่เฉพาะสิ่งที่ขอด้านล่าง:";

TEST(DecoratePart, LimitsFollowTheClipLength) {
    struct Row {
        double seconds;
        const char* titles;
        const char* sfx;
    };
    const Row rows[] = {{10, "2", "3"}, {45, "2", "5"},  {60, "3", "6"},          {90, "5", "9"},
                        {180, "9", "18"}, {0, "2", "3"}, {-30, "2", "3"}, {std::nan(""), "2", "3"},
                        {HUGE_VAL, "2", "3"}};
    for (const Row& row : rows) {
        const std::string text = instruction({DecoratePart::titles, DecoratePart::sfx}, row.seconds, std::nullopt);
        EXPECT_NE(text.find("รวมไม่เกิน " + std::string(row.titles) + " อัน"), std::string::npos) << row.seconds;
        EXPECT_NE(text.find("ไม่เกิน " + std::string(row.sfx) + " จุด"), std::string::npos) << row.seconds;
    }
}

TEST(DecoratePart, LinesInCaseOrder) {
    EXPECT_EQ(instruction({}, 30, std::nullopt), kFirst);
    const std::string text =
        instruction({DecoratePart::captions, DecoratePart::keywords, DecoratePart::transitions}, 30,
                    std::string("ใส่คำเด็ด{{fileClause}}{{ fileClause }}{{other}}"));
    EXPECT_EQ(text, kFirst +
                        "\n- ใส่คำเด็ด{{other}} · ใช้ add_title"
                        "\n- ทรานซิชัน (set_transition): เลือกตามความหมายของแต่ละรอยต่อ · รอยต่อธรรมดาปล่อยตัดตรง · "
                        "แบบกระแทกไม่เกิน 2 ครั้ง"
                        "\n- ซับ (edit_caption): แก้เฉพาะคำที่มั่นใจว่าผิด \u2014 ชื่อเฉพาะ ตัวเลข คำอังกฤษ คำที่ถอดเสียงผิด "
                        "· คำที่ไม่แน่ใจปล่อยไว้แล้วเขียนลง unsupported");
    EXPECT_EQ(instruction({DecoratePart::keywords}, 30, std::nullopt),
              kFirst + "\n- \u27E6DIZEZOV-PROMPT-TEXT-MISSING\u27E7(keyword-headline) · ใช้ add_title");
}

TEST(DecoratePart, RawValuesAreExact) {
    EXPECT_EQ(fromRaw("sfx"), DecoratePart::sfx);
    EXPECT_FALSE(fromRaw("SFX"));
    EXPECT_FALSE(fromRaw("sfx "));
    EXPECT_EQ(label(DecoratePart::titles), "หัวข้อ / Headline");
    EXPECT_EQ(icon(DecoratePart::captions), "captions.bubble");
}

TEST(SpeedText, Multiplier) {
    const std::pair<double, const char*> rows[] = {
        {2, "2\u00D7"}, {0.5, "0.5\u00D7"}, {1.25, "1.25\u00D7"}, {0.333, "0.33\u00D7"}, {1.999, "2\u00D7"}};
    for (const auto& [value, text] : rows)
        EXPECT_EQ(SpeedText::multiplier(value), text) << value;
}

} // namespace
} // namespace rediv
