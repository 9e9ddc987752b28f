#include "cut/quick_analyzer.h"

#include <cmath>

#include <gtest/gtest.h>

#include "base/json_value.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

RedivClip clip(const std::string& name, std::optional<double> seconds) {
    RedivClip c;
    c.url = "/clips/" + name + ".mp4";
    c.durationS = seconds;
    return c;
}

TEST(QuickAnalyzer, StillTimesFollowTheClipLength) {
    auto plans = QuickAnalyzer::plannedTimes({clip("a", 8), clip("b", 30), clip("c", 90), clip("d", std::nullopt),
                                              clip("e", 0.4)},
                                             48);
    ASSERT_EQ(plans.size(), 5u);
    EXPECT_EQ(plans[0], std::vector<double>{4});
    ASSERT_EQ(plans[1].size(), 2u);
    EXPECT_NEAR(plans[1][0], 9, 1e-9);
    EXPECT_NEAR(plans[1][1], 21.6, 1e-9);
    ASSERT_EQ(plans[2].size(), 3u);
    EXPECT_NEAR(plans[2][0], 16.2, 1e-9);
    EXPECT_NEAR(plans[2][2], 73.8, 1e-9);
    EXPECT_EQ(plans[3], std::vector<double>{0.5});
    EXPECT_EQ(plans[4], std::vector<double>{0.25});
    EXPECT_EQ(QuickAnalyzer::stillCount(11.9), 1);
    EXPECT_EQ(QuickAnalyzer::stillCount(59.9), 2);
    EXPECT_EQ(QuickAnalyzer::stillCount(NAN), 3);
}

TEST(QuickAnalyzer, TheCapThinsTheClipsWithTheMostStills) {
    std::vector<RedivClip> twenty(20, clip("long", 90));
    auto plans = QuickAnalyzer::plannedTimes(twenty, 48);
    for (std::size_t i = 0; i < plans.size(); ++i)
        EXPECT_EQ(plans[i].size(), i < 12 ? 2u : 3u) << i;
    std::vector<RedivClip> sixty(60, clip("short", 5));
    std::size_t total = 0;
    for (const auto& plan : QuickAnalyzer::plannedTimes(sixty, 48))
        total += plan.size();
    EXPECT_EQ(total, 60u);
}

TEST(QuickAnalyzer, TranscriptDigest) {
    test::TempDir dir;
    std::string long1401(1401, 'x');
    test::writeFile(dir / "context.json", R"({"transcript_words": [
        {"clip":"a","text":" สวัสดี ","start_ms":61999},
        {"clip":"a","text":"ครับ","start_ms":1500.7},
        {"clip":"a","text":"  "},
        {"clip":"b","text":"no time"},
        {"clip":"other","text":"left out","start_ms":0},
        {"clip":"long","text":")" + long1401.substr(5) + R"("}]})");
    EXPECT_EQ(QuickAnalyzer::transcriptDigest(dir / "context.json", {"a", "b", "silent"}),
              "## a\n[61s] สวัสดี [1s] ครับ\n\n## b\n[0s] no time\n\n## silent\n(ไม่มีเสียงพูด)");
    // "[0s] " and 1,396 letters: 1,401 characters, cut to 1,400.
    const std::string cut = QuickAnalyzer::transcriptDigest(dir / "context.json", {"long"});
    EXPECT_EQ(cut, "## long\n[0s] " + std::string(1395, 'x') + " …");
    EXPECT_EQ(QuickAnalyzer::transcriptDigest(dir / "missing.json", {"a"}), "(ไม่มีทรานสคริปต์)");
}

TEST(QuickAnalyzer, MergePutsTheAnswerIntoTheContext) {
    test::TempDir dir;
    test::writeFile(dir / "context.json", R"({"video_metadata": {"fps": 30},
        "per_clip": [{"name":"a","summary":"old a"},{"name":"b","summary":"old b"}],
        "take_comparison": [{"phrase":"x"}], "notes": ["first"], "keep": 1})");
    test::writeFile(dir / "fill.json", R"({"overall_mood":"warm","pacing_speed":"Fast",
        "clips": [{"name":"a","summary":null,"role_hint":"hook"},{"name":"b","summary":""},
                  {"name":"new","quality_hint":"ok"},{"summary":"no name"}],
        "frames": [{"id":"F01","visual_description":"a face"},{"path":"/x/b-0.jpg","visual_description":"a car"}],
        "take_comparison": [], "notes": ["agent"]})");
    std::vector<QuickAnalyzer::Still> stills = {{"a", 1000, dir / "a-1000.jpg", "F01"},
                                                {"b", 0, dir / "b-0.jpg", "F02"},
                                                {"b", 500, dir / "b-500.jpg", "F03"}};
    auto count = QuickAnalyzer::merge(dir / "fill.json", dir / "context.json", stills);
    ASSERT_OK(count);
    EXPECT_EQ(*count, 3);
    JSONValue context = *parseJSON(test::readFile(dir / "context.json"));
    EXPECT_EQ(context["video_metadata"], *parseJSON(R"({"fps":30,"overall_mood":"warm","pacing_speed":"Fast"})"));
    EXPECT_EQ(context["per_clip"], *parseJSON(R"([{"name":"a","summary":"old a","role_hint":"hook"},
        {"name":"b","summary":""},{"name":"new","quality_hint":"ok"}])"));
    auto frames = context["frames"].asArray();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0]["visual_description"], JSONValue("a face"));
    EXPECT_EQ(frames[1]["visual_description"], JSONValue("a car"));
    EXPECT_TRUE(frames[2]["visual_description"].isNull());
    EXPECT_EQ(frames[2]["source"], JSONValue("rediv-quick"));
    EXPECT_EQ(context["take_comparison"], *parseJSON(R"([{"phrase":"x"}])"));
    const auto& notes = context["notes"].asArray();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_TRUE(notes[1].asString().starts_with("rediv_quick_mode: สรุปจากทรานสคริปต์ + ภาพนิ่ง 3 เฟรม"));
    EXPECT_EQ(notes[2], JSONValue("agent"));
    EXPECT_EQ(context["keep"], JSONValue(1));
}

TEST(QuickAnalyzer, MergeFailures) {
    test::TempDir dir;
    test::writeFile(dir / "context.json", "[]");
    test::writeFile(dir / "fill.json", "{}");
    EXPECT_EQ(QuickAnalyzer::merge(dir / "none.json", dir / "context.json", {}).error().message,
              "AI ตอบกลับแต่ไม่ได้เขียนไฟล์สรุป (quick-fill.json)");
    EXPECT_EQ(QuickAnalyzer::merge(dir / "fill.json", dir / "context.json", {}).error().message,
              "AI ตอบกลับแต่ไม่ได้เขียนไฟล์สรุป (quick-fill.json)");
    EXPECT_EQ(test::readFile(dir / "context.json"), "[]");
    test::writeFile(dir / "broken.json", "{");
    EXPECT_FALSE(QuickAnalyzer::merge(dir / "fill.json", dir / "broken.json", {}));
    EXPECT_EQ(test::readFile(dir / "broken.json"), "{");
}

TEST(QuickAnalyzer, ScriptArgumentsFallBackToTheKitsScript) {
    test::TempDir dir;
    test::ScopedEnv noApp("REDIV_HOUSE_SCRIPTS_DIR", (dir / "no-app").string());
    auto args = QuickAnalyzer::scriptArguments(dir.path(), {"/c/a.mp4", "/c/b.mp4"}, "/p/analyze");
    const std::string script = (dir / ".agents/skills/do40-analyze/scripts/analyze_context.py").string();
    EXPECT_EQ(args, (std::vector<std::string>{script, "--fast", "--no-understand", "--kit-root", dir.path().string(),
                                              "--output-dir", "/p/analyze", "--clips", "/c/a.mp4", "/c/b.mp4"}));
    EXPECT_EQ(QuickAnalyzer::missingScripts(dir.path()).size(), 1u);
    EXPECT_EQ(QuickAnalyzer::sheetLabel({"take2", 14500, "/x.jpg", "F03"}), "F03 take2 14s");
}

} // namespace
} // namespace rediv
