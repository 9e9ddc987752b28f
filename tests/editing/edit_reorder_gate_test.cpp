#include <gtest/gtest.h>

#include "editing/edit_reorder_gate.h"

namespace rediv {
namespace {

TEST(EditReorderGate, AsksReorder) {
    struct Row {
        const char* command;
        bool asks;
    };
    const Row rows[] = {
        {"เรียงใหม่ให้หน่อย", true},
        {"ช่วยเรียบเรียงคำในซับ", false},
        {"ช่วยเรียบเรียงแล้วเรียงช็อต", true},
        {"ย้ายช็อตสองขึ้นก่อน", true},
        {"ย้ายอันนี้ไปตอนท้าย", true},
        {"ไปเอาเพลงมาแล้วย้ายซับ", false},
        {"add hooks please", true},
        {"swapping shots", true},
        {"MOVE the intro", true},
        {"remove the intro", false},
        {"ตรงนี้move", false},
        {"ไม่move", false},
        {"ที่ move นะ", true},
        {"move", true},
        {"moves", false},
        {"", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(EditReorderGate::asksReorder(row.command), row.asks) << row.command;
}

TEST(EditReorderGate, GatesDecodedAndRawOperations) {
    EditCommandBrief::Result answer;
    answer.summary = "s";
    answer.ops = std::vector<EditCommandBrief::Op>(3);
    (*answer.ops)[0].op = "reorder";
    (*answer.ops)[1].op = "add_title";
    (*answer.ops)[2].op = "move_shot";
    auto [kept, dropped] = EditReorderGate::gate(answer, "ใส่ไตเติล");
    EXPECT_EQ(dropped, 2u);
    ASSERT_EQ(kept.ops->size(), 1u);
    EXPECT_EQ(kept.ops->front().op, "add_title");
    EXPECT_EQ(kept.summary, "s");
    auto [same, none] = EditReorderGate::gate(answer, "สลับช็อต");
    EXPECT_EQ(none, 0u);
    EXPECT_EQ(same, answer);

    std::vector<JSONValue> raw{JSONValue::Object{{"op", "Reorder"}}, JSONValue::Object{{"op", "reorder"}}, JSONValue(3),
                               JSONValue::Object{{"op", 5}}};
    auto [rawKept, rawDropped] = EditReorderGate::gate(raw, "");
    EXPECT_EQ(rawDropped, 1u);
    EXPECT_EQ(rawKept.size(), 3u);
    EXPECT_EQ(EditReorderGate::note(2),
              "ข้าม 2 งานย้ายลำดับช็อต (คำสั่งนี้ไม่ได้ขอเรียงใหม่ \u00B7 พิมพ์ \u201Cเรียงใหม่\u201D ถ้าต้องการ)");
    EXPECT_EQ(EditReorderGate::reorderWords().size(), 24u);
}

} // namespace
} // namespace rediv
