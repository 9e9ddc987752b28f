#include "project/split_feasibility.h"

#include "support/test_support.h"

namespace rediv {
namespace {

// A stored recipe: without "targetSeconds" it has no target.
EditRecipe recipe(const std::string& text = "{}") { return *JSONCoding<EditRecipe>::decode(*parseJSON(text), {}); }

EditRecipe targeting(std::int64_t target, std::int64_t tolerance = 0) {
    EditRecipe out;
    out.targetSeconds = target;
    out.targetToleranceSeconds = tolerance;
    return out;
}

VariantPick pick(const std::string& clip, double startS, double endS) {
    return VariantPick{UUID::random(), clip, startS * 1000, endS * 1000, ""};
}

VariantWire wire(const std::string& title, const std::vector<VariantPick>& picks) {
    VariantWire out{title, std::nullopt, std::nullopt, {}};
    for (const VariantPick& p : picks)
        out.picks.push_back({p.clip, p.sourceStartMS, p.sourceEndMS, std::nullopt});
    return out;
}

TEST(SplitFeasibility, MinimumLength) {
    EXPECT_EQ(SplitFeasibility::minClipSeconds(recipe()), 15);
    EXPECT_EQ(SplitFeasibility::minClipSeconds(recipe(R"({"targetSeconds":40,"targetToleranceSeconds":10})")), 30);
    EXPECT_EQ(SplitFeasibility::minClipSeconds(recipe(R"({"targetSeconds":8,"targetToleranceSeconds":5})")), 5);
    EXPECT_EQ(SplitFeasibility::minClipSeconds(recipe(R"({"targetSeconds":40,"targetToleranceSeconds":-3})")), 40);
}

// Stored numbers at the ends of the range saturate instead of overflowing.
TEST(SplitFeasibility, ExtremeStoredNumbersSaturate) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(SplitFeasibility::minClipSeconds(targeting(kMin, 10)), 5);
    EXPECT_EQ(SplitFeasibility::minClipSeconds(targeting(kMin, kMax)), 5);
    auto huge = SplitFeasibility::check(3, 100, false, targeting(kMax));
    EXPECT_TRUE(huge.impossible());
    EXPECT_TRUE(huge.note().has_value());
    auto many = SplitFeasibility::check(3, 1e300, false, recipe());
    EXPECT_EQ(many.fits, std::numeric_limits<std::int64_t>::max());
}

TEST(SplitFeasibility, TopicsThatFitAndThatFallShort) {
    auto five = SplitFeasibility::check(5, 100, false, recipe());
    EXPECT_TRUE(five.ok());
    EXPECT_FALSE(five.note());
    auto eight = SplitFeasibility::check(8, 100, true, recipe());
    EXPECT_EQ(eight.fits, 6);
    EXPECT_EQ(eight.suggestedCount(), 6);
    EXPECT_EQ(eight.setLabel(), "ตั้งเป็น 6 คลิป");
    EXPECT_EQ(eight.note(), "เนื้อพูดในฟุตเทจราว 1:40 นาที · คลิปละอย่างน้อย 15 วินาที ได้ราว 6 คลิป ไม่ถึง 8");
    auto short_ = SplitFeasibility::check(3, 20, false, recipe());
    EXPECT_EQ(short_.fits, 1);
    EXPECT_TRUE(short_.impossible());
    EXPECT_FALSE(short_.suggestedCount());
    EXPECT_EQ(short_.note(), "ฟุตเทจยาวราว 20 วินาที · คลิปละอย่างน้อย 15 วินาที ได้ไม่ถึง 2 คลิป — "
                             "ลดความยาวต่อคลิป หรือตัดเป็นคลิปเดียว");
    EXPECT_EQ(short_.blockTitle(), "ฟุตเทจสั้นเกินกว่าจะแตกเป็นหลายคลิป");
    EXPECT_EQ(SplitFeasibility::check(2, -5, false, recipe()).contentSeconds, 0);
}

TEST(SplitFeasibility, VersionsNeedOnlyOneLength) {
    EditRecipe thirty = recipe(R"({"targetSeconds":30,"targetToleranceSeconds":0})");
    auto four = SplitFeasibility::check(4, 35, false, thirty, SplitMode::versions);
    EXPECT_EQ(four.fits, 4);
    EXPECT_TRUE(four.ok());
    auto none = SplitFeasibility::check(4, 20, false, thirty, SplitMode::versions);
    EXPECT_EQ(none.fits, 0);
    EXPECT_TRUE(none.impossible());
    EXPECT_EQ(none.note(), "ฟุตเทจยาวราว 20 วินาที · สั้นกว่าความยาวต่อเวอร์ชัน 30 วินาที — ลดความยาวต่อคลิป");
    EXPECT_EQ(none.blockTitle(), "ฟุตเทจสั้นกว่าความยาวต่อเวอร์ชัน");
}

TEST(SplitFeasibility, ContentFallsBackToClipDurations) {
    test::TempDir dir;
    auto [seconds, fromSpeech] = SplitFeasibility::content(
        dir / "analyze/context.json", {{"a", 12.5, false}, {"b", std::nullopt, false}, {"c", 3, true}});
    EXPECT_EQ(seconds, 15.5);
    EXPECT_FALSE(fromSpeech);
}

TEST(SplitMode, RawValuesAndTexts) {
    EXPECT_EQ(splitModeFromRawValue("versions"), SplitMode::versions);
    EXPECT_FALSE(splitModeFromRawValue("Versions"));
    EXPECT_EQ(splitModePromptName(SplitMode::versions), "variants-versions");
    EXPECT_EQ(splitModeUnit(SplitMode::topics), "คลิป");
}

TEST(SplitVersions, PlayedHalfSecondBuckets) {
    EXPECT_EQ(SplitVersions::played({pick("x", 10, 12)}),
              (std::vector<std::string>{"x#20", "x#21", "x#22", "x#23"}));
    EXPECT_TRUE(SplitVersions::played({pick("x", 10.1, 10.2)}).empty());
    // A wild range from the agent ends at the limit instead of running on.
    EXPECT_EQ(SplitVersions::played({pick("x", 0, 1e300)}).size(), SplitVersions::playedLimit);
    EXPECT_EQ(SplitVersions::played({pick("x", 1e300, 2e300)}).size(), SplitVersions::playedLimit);
}

TEST(SplitVersions, SameOpeningIsDropped) {
    auto result = SplitVersions::distinct(
        {wire("หนึ่ง", {pick("a", 10, 20)}), wire("สอง", {pick("a", 12, 19), pick("b", 0, 30)})});
    ASSERT_EQ(result.kept.size(), 1u);
    ASSERT_EQ(result.dropped.size(), 1u);
    EXPECT_EQ(result.dropped[0], (std::pair<std::string, std::string>{"สอง", "ท่อนเปิดซ้ำกับเวอร์ชัน 1"}));
}

TEST(SplitVersions, SameMaterialInTheSameOrderIsDropped) {
    std::vector<VariantPick> kept{pick("x", 0, 10), pick("y", 0, 10)};
    std::vector<VariantPick> next{pick("z", 0, 1), pick("x", 0, 10), pick("y", 0, 10)};
    EXPECT_DOUBLE_EQ(SplitVersions::orderSimilarity(next, kept), 40.0 / 42.0);
    auto result = SplitVersions::distinct({wire("a", kept), wire("b", next), wire("c", {pick("y", 0, 10)})});
    ASSERT_EQ(result.dropped.size(), 1u);
    EXPECT_EQ(result.dropped[0].second, "เก็บช่วงเดิมเรียงลำดับเดิมกับเวอร์ชัน 1 ถึง 95 %");
    EXPECT_EQ(result.kept.size(), 2u);
}

TEST(SplitVersions, TopicsPassUnchanged) {
    std::vector<VariantWire> same{wire("a", {pick("x", 0, 10)}), wire("a", {pick("x", 0, 10)})};
    auto result = SplitVersions::filter(same, SplitMode::topics);
    EXPECT_EQ(result.kept, same);
    EXPECT_TRUE(result.dropped.empty());
    EXPECT_EQ(SplitVersions::filter(same, SplitMode::versions).kept.size(), 1u);
    // A version without usable picks is never dropped.
    EXPECT_FALSE(SplitVersions::same({}, {{pick("x", 0, 10)}}));
}

} // namespace
} // namespace rediv
