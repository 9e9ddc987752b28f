#include "prompts/short_form_cut_rules.h"

#include <gtest/gtest.h>

#include "kit/app_data.h"
#include "prompts/prompt_text.h"
#include "prompts/shot_motion_cut.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using ShortFormRules::ContentGroup;

const std::string kMissing = std::string(PromptText::missingMarker);

// A data pack in a temporary folder, read through the app-data override.
class ShortFormCutRulesTest : public testing::Test {
protected:
    void SetUp() override {
        AppData::setOverrideFolder(m_pack.path());
        PromptText::resetCache();
        put("shortform-cut-rules.txt", "rules: {{titleTiers}}\nTitle floor: one a line\nB-roll: early by half a second, "
                                       "early again\nTitle floor: second\n");
        put("story-rules.txt", "story one\nstory two\n");
        put("shortform-group-talk.txt", "talk a\ntalk b\n");
        put("shortform-group-sell.txt", "sell\n");
    }
    void TearDown() override {
        AppData::setOverrideFolder(std::nullopt);
        PromptText::resetCache();
    }
    void put(const std::string& name, const std::string& text) { test::writeFile(m_pack / ("PromptText/" + name), text); }
    void putTrims(const std::string& brollTiming) {
        put("shortform-trims.json", R"({"titleFloorPrefix": "Title floor:", "titleFloorTrimmed": "Title floor: trimmed",
            "brollPrefix": "B-roll:", "brollTiming": ")" + brollTiming + R"(", "brollTimingAnchored": "on the word, early"})");
    }
    static std::vector<std::string> linesOf(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t from = 0;
        for (std::size_t feed; (feed = text.find('\n', from)) != std::string::npos; from = feed + 1)
            lines.push_back(text.substr(from, feed - from));
        lines.push_back(text.substr(from));
        return lines;
    }

    test::TempDir m_pack;
};

TEST_F(ShortFormCutRulesTest, TierListAndStoryRulesFollowTheBase) {
    putTrims("early");
    const std::vector<std::string> lines = linesOf(ShortFormRules::cutRules(ContentGroup::general, false, false));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_TRUE(lines[0].starts_with("rules: premium = " + std::string(ShortFormRules::hint(ShortFormRules::TitleTier::premium)) +
                                     " · mass = "));
    EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), '='), 6);
    // With both flags off the base lines pass unchanged although trims exist.
    EXPECT_EQ(lines[1], "Title floor: one a line");
    EXPECT_EQ(lines[2], "B-roll: early by half a second, early again");
    EXPECT_EQ(lines[4], "story one");
    EXPECT_EQ(lines[5], "story two");
}

TEST_F(ShortFormCutRulesTest, TrimsChangeOnlyTheirFirstLines) {
    putTrims("early");
    const std::vector<std::string> lines = linesOf(ShortFormRules::cutRules(ContentGroup::sell, true, true));
    EXPECT_EQ(lines[1], "Title floor: trimmed");
    EXPECT_EQ(lines[3], "Title floor: second");
    EXPECT_EQ(lines[2], "B-roll: on the word, early by half a second, on the word, early again");
    EXPECT_EQ(lines.back(), "sell");
}

TEST_F(ShortFormCutRulesTest, AnEmptyTimingTextReplacesNothing) {
    putTrims("");
    const std::vector<std::string> lines = linesOf(ShortFormRules::cutRules(ContentGroup::general, false, true));
    EXPECT_EQ(lines[2], "B-roll: early by half a second, early again");
}

TEST_F(ShortFormCutRulesTest, BrokenTrimsLeaveTheRulesAlone) {
    for (const std::string json : {"not json", R"({"titleFloorPrefix": "Title floor:"})", "[]",
                                   R"({"titleFloorPrefix": 1, "titleFloorTrimmed": "", "brollPrefix": "",
                                       "brollTiming": "", "brollTimingAnchored": ""})"}) {
        put("shortform-trims.json", json);
        EXPECT_FALSE(ShortFormRules::trims()) << json;
        EXPECT_EQ(linesOf(ShortFormRules::cutRules(ContentGroup::general, true, true))[1], "Title floor: one a line");
    }
}

TEST_F(ShortFormCutRulesTest, GroupsAppendTheirOwnText) {
    const std::string teach = ShortFormRules::cutRules(ContentGroup::teach, false, false);
    EXPECT_TRUE(teach.ends_with("story two\ntalk a\ntalk b")) << teach;
    EXPECT_TRUE(ShortFormRules::cutRules(ContentGroup::general, false, false).ends_with("story two"));
    EXPECT_TRUE(ShortFormRules::cutRules(ContentGroup::food, false, false)
                    .ends_with("story two\n" + kMissing + "(shortform-group-food)"));
}

TEST_F(ShortFormCutRulesTest, MissingTextsCarryTheMarker) {
    std::filesystem::remove(m_pack / "PromptText/shortform-cut-rules.txt");
    std::filesystem::remove(m_pack / "PromptText/story-rules.txt");
    PromptText::resetCache();
    EXPECT_EQ(ShortFormRules::cutRules(ContentGroup::general, true, true),
              kMissing + "(shortform-cut-rules)\n" + kMissing + "(story-rules)");
    EXPECT_EQ(ShortFormRules::musicChoiceRules("cut/music.json"), kMissing + "(music-choice)");
    EXPECT_EQ(ShotMotion::cutSection("cut/motion.json"), kMissing + "(shot-motion-cut)");
    put("music-choice.txt", "write {{musicFile}} and {{musicFile}}");
    put("shot-motion-cut.txt", "rows into {{path}}");
    EXPECT_EQ(ShortFormRules::musicChoiceRules("m.json"), "write m.json and m.json");
    EXPECT_EQ(ShotMotion::cutSection("cut/motion.json"), "rows into cut/motion.json");
}

// The shipped texts: the trims' prefixes start lines of the base rules, and
// the b-roll timing words lie inside the b-roll line.
TEST(ShortFormRulesPack, TrimsFitTheShippedBaseRules) {
    const std::filesystem::path folder = test::sourceDir() / "kit" / "data" / "PromptText";
    AppData::setOverrideFolder(folder.parent_path());
    PromptText::resetCache();
    const std::optional<ShortFormRules::Trims> trims = ShortFormRules::trims();
    ASSERT_TRUE(trims);
    const std::string base = test::readFile(folder / "shortform-cut-rules.txt");
    EXPECT_NE(base.find("{{titleTiers}}"), std::string::npos);
    for (const std::string* prefix : {&trims->titleFloorPrefix, &trims->brollPrefix}) {
        EXPECT_FALSE(prefix->empty());
        EXPECT_TRUE(base.starts_with(*prefix) || base.find("\n" + *prefix) != std::string::npos) << *prefix;
    }
    const std::size_t broll = base.find("\n" + trims->brollPrefix);
    ASSERT_NE(broll, std::string::npos);
    const std::string line = base.substr(broll + 1, base.find('\n', broll + 1) - broll - 1);
    EXPECT_NE(line.find(trims->brollTiming), std::string::npos);
    EXPECT_FALSE(trims->brollTiming.empty());

    const std::string rules = ShortFormRules::cutRules(ContentGroup::teach, true, true);
    EXPECT_EQ(rules.find(PromptText::missingMarker), std::string::npos);
    EXPECT_NE(rules.find(trims->titleFloorTrimmed), std::string::npos);
    EXPECT_NE(rules.find(trims->brollTimingAnchored), std::string::npos);
    EXPECT_NE(ShotMotion::cutSection("cut/motion.json").find("cut/motion.json"), std::string::npos);
    AppData::setOverrideFolder(std::nullopt);
    PromptText::resetCache();
}

} // namespace
} // namespace rediv
