#include "cut/headless_step.h"

namespace rediv {
namespace {

struct Row {
    std::string_view raw;
    std::string_view label;
    std::string_view stage;
    int bar; // -1: none
};

constexpr std::string_view kSoundStage = "ปรับเสียงพูด · วางซับ · สร้างเลเยอร์";
constexpr std::string_view kListenStage = "ถอดเสียง + หาช่วงเงียบ";

constexpr Row kRows[] = {
    {"load", "เปิดโปรเจกต์", "เปิดโปรเจกต์", -1},
    {"transcribe", "ถอดเสียง", kListenStage, -1},
    {"analyze", "หาช่วงเงียบและจังหวะพูด", kListenStage, -1},
    {"summary", "AI สรุปแต่ละคลิป", "AI สรุปแต่ละคลิป", -1},
    {"proxy", "สร้างไฟล์ย่อ", "สร้างไฟล์ย่อ 540p", 0},
    {"cut", "AI ตัด", "AI ตัดบนไฟล์ย่อ", 1},
    {"captions", "วางซับ", kSoundStage, 2},
    {"voice", "ปรับเสียงพูด", kSoundStage, 3},
    {"music", "เพลงประกอบ", kSoundStage, 3},
    {"timeline", "เปิดผลตัดเป็นเลเยอร์", kSoundStage, 3},
    {"export", "ส่งออก", "ส่งออกจากไฟล์ต้นฉบับ", 4},
};

const Row& row(HeadlessAICut::Step step) { return kRows[static_cast<int>(step)]; }

} // namespace

std::string_view HeadlessAICut::rawValue(Step step) { return row(step).raw; }

std::optional<HeadlessAICut::Step> HeadlessAICut::stepFromRaw(std::string_view raw) {
    for (Step step : allSteps)
        if (rawValue(step) == raw)
            return step;
    return std::nullopt;
}

std::string_view HeadlessAICut::label(Step step) { return row(step).label; }

std::string_view HeadlessAICut::stageText(Step step) { return row(step).stage; }

std::optional<int> HeadlessAICut::bar(Step step) {
    if (row(step).bar < 0)
        return std::nullopt;
    return row(step).bar;
}

} // namespace rediv
