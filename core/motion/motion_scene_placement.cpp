#include "motion/motion_scene_placement.h"

#include <cstddef>
#include <string>

namespace rediv {

namespace {

struct Row {
    std::string_view raw;
    std::string_view label;
    MotionScenePlacements::Pose pose;
};

// In the order of MotionScenePlacement.
constexpr std::array<Row, 6> kRows{{
    {"corner_top_right", "มุมขวาบน", {0.45, 0.25, 0.27}},
    {"corner_top_left", "มุมซ้ายบน", {0.45, -0.25, 0.27}},
    {"top_half", "ครึ่งบน", {0.62, 0, 0.18}},
    {"lower_third", "แถบล่าง", {0.62, 0, -0.18}},
    {"center", "กลางจอ", {1, 0, 0}},
    {"full_cutaway", "เต็มจอ (แทรกภาพ)", {1, 0, 0}},
}};

const Row& row(MotionScenePlacement placement) { return kRows.at(static_cast<std::size_t>(placement)); }

} // namespace

std::string_view rawValue(MotionScenePlacement placement) { return row(placement).raw; }

std::string_view MotionScenePlacements::label(MotionScenePlacement placement) { return row(placement).label; }

MotionScenePlacements::Pose MotionScenePlacements::pose(MotionScenePlacement placement) { return row(placement).pose; }

std::string MotionScenePlacements::promptHint(MotionScenePlacement placement) {
    switch (placement) {
    case MotionScenePlacement::center:
        return "พื้นโปร่ง จัดองค์ประกอบไว้กลางเฟรม";
    case MotionScenePlacement::fullCutaway:
        return "เต็มเฟรม พื้นหลังทึบ (เป็นภาพแทรกแทนภาพคนพูดชั่วคราว)";
    default:
        return "พื้นโปร่ง จัดองค์ประกอบให้เต็มกรอบ — แอปจะย่อไปวางที่" + std::string(label(placement)) +
               " ของคลิป อย่าใส่รายละเอียดเล็กเกินจะอ่านไม่ออกเมื่อย่อ";
    }
}

} // namespace rediv
