#include "prompts/prompt_text.h"

#include <gtest/gtest.h>

#include "kit/app_data.h"
#include "support/test_support.h"

namespace rediv {
namespace {

class PromptTextTest : public testing::Test {
protected:
    void SetUp() override {
        AppData::setOverrideFolder(m_pack.path());
        PromptText::resetCache();
    }
    void TearDown() override {
        AppData::setOverrideFolder(std::nullopt);
        PromptText::resetCache();
    }
    void put(const std::string& name, const std::string& text) { test::writeFile(m_pack / ("PromptText/" + name + ".txt"), text); }

    test::TempDir m_pack;
};

TEST_F(PromptTextTest, ReadsWithoutOneTrailingLineFeed) {
    put("one", "a\nb\n");
    put("two", "a\n\n");
    put("empty", "");
    EXPECT_EQ(PromptText::raw("one"), "a\nb");
    EXPECT_EQ(PromptText::raw("two"), "a\n");
    EXPECT_EQ(PromptText::raw("empty"), "");
    EXPECT_EQ(PromptText::text("empty", {{"x", "y"}}), "");
    put("mid", "a\n\nb");
    EXPECT_EQ(PromptText::lines("mid"), (std::vector<std::string>{"a", "", "b"}));
}

TEST_F(PromptTextTest, FillsEveryOccurrenceAndLeavesUnknownKeys) {
    put("t", "{{a}}-{{a}}-{{b}}");
    EXPECT_EQ(PromptText::text("t", {{"a", "1"}}), "1-1-{{b}}");
}

TEST_F(PromptTextTest, FoundTextsAreCachedAndMissesAreNot) {
    EXPECT_EQ(PromptText::text("late"), "⟦DIZEZOV-PROMPT-TEXT-MISSING⟧(late)");
    EXPECT_EQ(PromptText::lines("late"), (std::vector<std::string>{"⟦DIZEZOV-PROMPT-TEXT-MISSING⟧(late)"}));
    put("late", "here");
    EXPECT_EQ(PromptText::raw("late"), "here");
    put("late", "changed");
    EXPECT_EQ(PromptText::raw("late"), "here");
    PromptText::resetCache();
    EXPECT_EQ(PromptText::raw("late"), "changed");
    test::writeFile(m_pack / "PromptText/bad.txt", "\xff\xfe");
    EXPECT_FALSE(PromptText::raw("bad"));
}

TEST_F(PromptTextTest, CheckRefusesAPromptWithTheMarker) {
    EXPECT_OK(PromptText::check("a clean prompt"));
    const std::string prompt = "x" + PromptText::text("first") + PromptText::text("second");
    Result<void> checked = PromptText::check(prompt);
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().message,
              "ข้อความคำสั่งของแอปอ่านไม่ได้ — ลากแอป Dizezov ตัวใหม่ไปทับใน Applications");
}

// Every text of the app's pack uses exactly the placeholders its callers fill.
TEST(PromptTextPack, TextsUseTheirCallersPlaceholders) {
    const std::map<std::string, std::vector<std::string>> expected = {
        {"cut-outputs", {"brollAnchorNote", "titleCatalog", "titlePlacementRule", "workDir"}},
        {"full-frame-review", {"workDir"}},
        {"title-placement", {}},
        {"title-placement-trimmed", {}},
        {"title-catalog", {}},
        {"cut-broll-anchor-note", {}},
        {"shot-motion-cut", {"path"}},
        {"music-choice", {"musicFile"}},
        {"keyword-headline", {"fileClause"}},
        {"broll-craft", {}},
        {"voiceover-direction", {"wish"}},
        {"voiceover-rules-full", {}},
        {"voiceover-rules-gaps", {"maxLines"}},
        {"cut-knowledge-header", {"rules"}},
        {"cut-knowledge-global-header", {}},
        {"cut-knowledge-family-food", {}},
        {"cut-knowledge-family-tutorial", {}},
        {"cut-knowledge-family-natural", {}},
        {"cut-story-first", {"hookLine", "sentences"}},
        {"transitions-cut", {"meanings", "path"}},
        {"effects-global-trims", {}},
        {"effects-global-timeline", {}},
        {"effects-cut", {"effectsPath", "globalRules", "table"}},
        {"effects-cut-candidates", {"candidates", "effectsPath", "globalRules"}},
        {"effects-edit", {"globalRules", "sfxRules", "table"}},
        {"shortform-group-talk", {}},
        {"shortform-group-food", {}},
        {"shortform-group-sell", {}},
        {"shortform-group-travel", {}},
        {"story-rules", {}},
        {"shortform-cut-rules", {"titleTiers"}},
    };
    const std::filesystem::path folder = test::sourceDir() / "kit" / "data" / "PromptText";
    for (const auto& [name, keys] : expected) {
        SCOPED_TRACE(name);
        const std::filesystem::path file = folder / (name + ".txt");
        ASSERT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(PromptText::placeholders(test::readFile(file)), keys);
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".txt") {
            EXPECT_TRUE(expected.contains(entry.path().stem().string())) << "no caller for " << entry.path();
        }
    }
}

} // namespace
} // namespace rediv
