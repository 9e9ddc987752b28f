#include <gtest/gtest.h>

#include "editing/edit_command_context.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using EditCommandBrief::Op;

TEST(EditCommandContext, PromptBlock) {
    EXPECT_TRUE(EditCommandContext{}.isEmpty());
    EXPECT_EQ(EditCommandContext{}.promptBlock(), "");
    EditCommandContext report;
    report.soundReport = "เสียงดัง -14 LUFS";
    EXPECT_FALSE(report.isEmpty());
    EXPECT_EQ(report.promptBlock(), "เสียงดัง -14 LUFS");

    EditCommandContext context{12.3456, {"ซับ 2", "ช็อต [3]"}, TimeRange{1.5, 4.0}, true, "รายงาน"};
    EXPECT_EQ(context.promptBlock(),
              "สิ่งที่ผู้ใช้ชี้อยู่ตอนพิมพ์ (ใช้ตีความคำว่า \"ตรงนี้\" \"อันนี้\" \"ซับนี้\" \"ช็อตนี้\"):\n"
              "- หัวอ่านอยู่ที่ 12346 ms\n"
              "- เลือกอยู่: ซับ 2\n"
              "- เลือกอยู่: ช็อต [3]\n"
              "- **ขอบเขต: แก้เฉพาะช่วง 1500\u20134000 ms เท่านั้น** ห้ามเสนออะไรนอกช่วงนี้ (ห้าม reorder / all_cuts) "
              "\u2014 ข้อเสนอที่อยู่นอกช่วงแอปจะทิ้งเอง\n"
              "\n"
              "รายงาน");
    context.onlyInRange = false;
    context.soundReport.reset();
    context.focus.clear();
    context.playhead = 1e300;
    EXPECT_EQ(context.promptBlock(),
              "สิ่งที่ผู้ใช้ชี้อยู่ตอนพิมพ์ (ใช้ตีความคำว่า \"ตรงนี้\" \"อันนี้\" \"ซับนี้\" \"ช็อตนี้\"):\n"
              "- หัวอ่านอยู่ที่ 9223372036854775807 ms\n"
              "- ช่วงที่ผู้ใช้เลือกไว้: 1500\u20134000 ms");
}

// Main shots: [1] 0–10 s, [2] 10–14 s, [3] ignored, [4] 14–20 s.
TimelineDocument shots() {
    TimelineDocument doc;
    TimelineTrack main;
    main.kind = TrackKind::primaryVideo;
    auto add = [&](double start, double duration, SegmentState state) {
        TimelineSegment s;
        s.timelineStart = start;
        s.duration = duration;
        s.state = state;
        main.segments.push_back(s);
    };
    add(0, 10, SegmentState::active);
    add(10, 4, SegmentState::active);
    add(14, 2, SegmentState::ignored);
    add(14, 6, SegmentState::active);
    doc.tracks = {main};
    return doc;
}

Op op(std::string name) {
    Op out;
    out.op = std::move(name);
    return out;
}

TEST(EditCommandBriefLimited, DropsWhatLeavesTheRange) {
    const TimelineDocument doc = shots();
    struct Row {
        const char* name;
        Op op;
        TimeRange range;
        std::optional<std::string> note; // absent: kept
    };
    Op shot2 = op("set_speed");
    shot2.shot = 2;
    Op inside = op("add_title");
    inside.at_ms = 4050;
    Op outside = op("add_title");
    outside.start_ms = 1000;
    outside.end_ms = 4051;
    Op allCaps = op("text_motion");
    allCaps.target = "ALL_CAPTIONS";
    Op music = op("add_music");
    music.at_ms = 2000;
    Op stabilize = op("stabilize");
    stabilize.shot = 2;
    stabilize.order = std::vector<std::int64_t>{5};
    Op ignored = op("auto_color");
    ignored.order = std::vector<std::int64_t>{3};
    Op free = op("level_speech_now");
    Op allFlag = op("set_color");
    allFlag.all = true;
    allFlag.at_ms = 12000;
    Op farAway = op("add_title");
    farAway.at_ms = 1e300;
    Op hugeShot = op("set_speed");
    hugeShot.shot = INT64_MAX;
    const Row rows[] = {
        {"WholeClipWithoutPlace", op("set_speed"), {12, 20}, "set_speed (ทั้งคลิป)"},
        {"ShotMostlyInside", shot2, {12, 20}, std::nullopt},
        {"ShotMostlyOutside", shot2, {12.1, 20}, "set_speed [2] (นอกช่วง)"},
        {"PositionAtEdge", inside, {0, 4}, std::nullopt},
        {"PositionPastEdge", outside, {0, 4}, "add_title @1.0 วิ"},
        {"AlwaysWholeClip", music, {0, 4}, "add_music (ทั้งคลิป)"},
        {"TargetAllInCapitals", allCaps, {0, 4}, "text_motion (ทั้งคลิป)"},
        {"EveryShotListed", stabilize, {10, 14}, "stabilize [2] [5] (นอกช่วง)"},
        {"IgnoredShot", ignored, {0, 20}, "auto_color [3] (นอกช่วง)"},
        {"UnknownWithoutPlace", free, {0, 1}, std::nullopt},
        {"AllFlag", allFlag, {0, 20}, "set_color (ทั้งคลิป)"},
        {"HugeShotNumber", hugeShot, {0, 20}, "set_speed [9223372036854775807] (นอกช่วง)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditCommandBrief::Result answer{"สรุป", std::vector<Op>{row.op}, std::vector<std::string>{"x"}};
        auto [kept, dropped] = EditCommandBrief::limited(answer, row.range, &doc);
        EXPECT_EQ(kept.summary, answer.summary);
        EXPECT_EQ(kept.unsupported, answer.unsupported);
        if (row.note) {
            EXPECT_EQ(dropped, std::vector<std::string>{*row.note});
            EXPECT_EQ(kept.ops, std::vector<Op>{});
        } else {
            EXPECT_TRUE(dropped.empty()) << dropped.front();
            EXPECT_EQ(kept.ops, std::vector<Op>{row.op});
        }
    }
    auto [far, farNotes] = EditCommandBrief::limited({std::nullopt, std::vector<Op>{farAway}, std::nullopt}, {0, 20}, &doc);
    ASSERT_EQ(farNotes.size(), 1u);
    EXPECT_TRUE(farNotes[0].starts_with("add_title @1") && farNotes[0].ends_with(".0 วิ")) << farNotes[0];
    EXPECT_GT(farNotes[0].size(), 290u);
    // Without a document shot numbers are not checked.
    auto [kept, dropped] = EditCommandBrief::limited({std::nullopt, std::vector<Op>{shot2}, std::nullopt}, {12.1, 20},
                                                     nullptr);
    EXPECT_TRUE(dropped.empty());
    auto [none, notes] = EditCommandBrief::limited({}, {0, 1}, &doc);
    EXPECT_EQ(none.ops, std::vector<Op>{});
    EXPECT_TRUE(notes.empty());
}

} // namespace
} // namespace rediv
