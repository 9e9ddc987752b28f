#include "cut/run_progress.h"

#include <gtest/gtest.h>

#include "cut/agent_activity.h"

namespace rediv {
namespace {

void expectSeconds(const CutEstimate& estimate, const std::vector<double>& expected) {
    ASSERT_EQ(estimate.stepSeconds.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(estimate.stepSeconds[i], expected[i], 1e-9) << i;
}

TEST(CutEstimate, StepEstimatesFollowFootageAndOutput) {
    const CutEstimate empty = CutEstimate::of(0, 0, 0, false);
    expectSeconds(empty, {5.12, 150.4, 10, 10.05, 15.4});
    EXPECT_NEAR(empty.total(), 190.97, 1e-9);
    expectSeconds(CutEstimate::of(600, 45, 4, true), {92, 390, 10, 12.25, 60});
    expectSeconds(CutEstimate::of(100, 400, 1, true), {17, 190, 10, 15, 115});
}

TEST(CutEstimate, RemainingTime) {
    const CutEstimate e = CutEstimate::of(600, 45, 4, true); // 92, 390, 10, 12.25, 60
    struct Case {
        const char* name;
        CutRunStep step;
        double elapsed;
        std::optional<double> progress;
        RunRemaining expected;
    };
    const Case cases[] = {
        {"ProgressTrusted", CutRunStep::ai, 30, 0.25, {82.25 + 90, false, false}},
        {"ProgressTooSmall", CutRunStep::ai, 30, 0.04, {82.25 + 360, false, false}},
        {"TooEarly", CutRunStep::ai, 2, 0.5, {82.25 + 388, false, false}},
        {"Done", CutRunStep::ai, 30, 1.0, {82.25, false, false}},
        {"SoundOverran", CutRunStep::sound, 20, std::nullopt, {60, true, false}},
        {"OpenOverran", CutRunStep::open, 61, std::nullopt, {0, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunRemaining got = e.remaining(c.step, c.elapsed, c.progress);
        EXPECT_NEAR(got.seconds, c.expected.seconds, 1e-9);
        EXPECT_EQ(got.stepOverrun, c.expected.stepOverrun);
        EXPECT_EQ(got.lastStep, c.expected.lastStep);
    }
}

TEST(RedivFormat, ElapsedAndRemaining) {
    EXPECT_EQ(RedivFormat::elapsedAndRemaining(75, {200, false, false}), "ผ่านไป 1:15 · น่าจะอีกราว 3:20");
    EXPECT_EQ(RedivFormat::elapsedAndRemaining(75, {4.9, false, false}), "ผ่านไป 1:15 · ใกล้เสร็จแล้ว");
    EXPECT_EQ(RedivFormat::elapsedAndRemaining(75, {60, true, false}),
              "ผ่านไป 1:15 · ขั้นนี้นานกว่าที่ประเมินไว้ · ขั้นที่เหลืออีกราว 1:00");
    EXPECT_EQ(RedivFormat::elapsedAndRemaining(75, {60, true, true}), "ผ่านไป 1:15 · ขั้นนี้นานกว่าที่ประเมินไว้");
    EXPECT_EQ(RedivFormat::elapsedAndRemaining(75, {0.5, true, false}), "ผ่านไป 1:15 · ขั้นนี้นานกว่าที่ประเมินไว้");
}

TEST(DeepAnalyze, EstimateAndStatus) {
    EXPECT_EQ(DeepAnalyzeEstimate::seconds(2, 100.9), 391);
    EXPECT_EQ(DeepAnalyzeEstimate::seconds(0, 100), 0);
    EXPECT_EQ(DeepAnalyzeEstimate::seconds(3, -5), 330);
    EXPECT_EQ(DeepAnalyzeStatus::of(0, 0, 0, false, false),
              (DeepAnalyzeStatus{0, "กำลังถอดเสียง · เสร็จแล้ว 0/1 คลิป"}));
    EXPECT_EQ(DeepAnalyzeStatus::of(1, 1, 0, false, false).step, 1);
    EXPECT_EQ(DeepAnalyzeStatus::of(2, 2, 0, false, true).step, 3);
    EXPECT_EQ(DeepAnalyzeStatus::of(2, 2, 7, true, false),
              (DeepAnalyzeStatus{2, "กำลังดึงภาพนิ่งจากคลิป · ได้แล้ว 7 ภาพ"}));
    EXPECT_EQ(DeepAnalyzeStatus::of(2, 2, 7, false, false),
              (DeepAnalyzeStatus{3, "AI กำลังดูภาพนิ่ง 7 ภาพ แล้วสรุปแต่ละคลิป"}));
}

TEST(AgentActivity, FirstMatchingRowWins) {
    struct Case {
        const char* tool;
        const char* detail;
        const char* label;
    };
    const Case cases[] = {
        {"Bash", "python3 word_segment_vad.py --vad x", "AI กำลังตัดคำและแบ่งบรรทัดซับ"},
        {"Bash", "SILENCEdetect", "AI กำลังหาช่วงเงียบ"},
        {"mcp__x__download_asset", "", "AI กำลังหาเพลงและของประกอบ"},
        {"Read", "/p/cut/edl.json", "AI กำลังเขียนโครงสร้างการตัด"},
        {"Read", "/p/notes.txt", "AI กำลังอ่านข้อมูลของโปรเจกต์"},
        {"Edit", "/p/notes.txt", "AI กำลังเขียนผล"},
        {"TodoWrite", "plan", "AI กำลังทำงาน"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgentActivity::label(c.tool, c.detail), c.label) << c.tool << " " << c.detail;
    EXPECT_EQ(AgentActivity::team(3, 3), "ทีมซับเสร็จครบ 3 คน");
    EXPECT_EQ(AgentActivity::team(0, 0), "");
}

} // namespace
} // namespace rediv
