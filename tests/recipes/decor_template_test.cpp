#include "recipes/decor_template.h"

#include "recipes/edit_recipe.h"
#include "recipes/recipes_fixture.h"

namespace rediv {
namespace {

// The fixture writes a title line as "ไตเติล {style}"; the style's Thai label goes in.
std::string withStyleLabel(std::string line) {
    std::size_t open = line.find('{');
    if (open == std::string::npos)
        return line;
    std::size_t close = line.find('}', open);
    std::string name = line.substr(open + 1, close - open - 1);
    return line.substr(0, open) + std::string(label(*enumFromRaw<TitleStyle>(name)));
}

TEST(DecorTemplate, FactsAndKeyFactsOfAllThirteen) {
    const JSONValue golden = test::recipeFixture("template_texts.json");
    ASSERT_EQ(DecorTemplate::all().size(), 13u);
    ASSERT_EQ(golden.asObject().size(), 13u);
    for (const DecorTemplate& t : DecorTemplate::all()) {
        SCOPED_TRACE(t.id);
        const JSONValue* texts = golden.find(t.id);
        ASSERT_NE(texts, nullptr);
        std::vector<std::string> facts;
        for (const JSONValue& line : texts->find("facts")->asArray())
            facts.push_back(withStyleLabel(line.asString()));
        EXPECT_EQ(t.facts(), facts);
        EXPECT_EQ(t.keyFacts(), texts->find("keyFacts")->asString());
    }
}

TEST(DecorTemplate, TableOrderAndLookup) {
    std::vector<std::string> ids;
    for (const DecorTemplate& t : DecorTemplate::all())
        ids.push_back(t.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"talk.note-card", "talk.sticky-list", "talk.letterbox", "talk.gold-keyword",
                                             "food.review-fast", "food.pakin", "food.info-card", "food.asmr",
                                             "trip.beat-list", "trip.event-recap", "trip.vlog-ramp", "teach.top-panel",
                                             "teach.step"}));
    EXPECT_EQ(DecorTemplate::named("talk.letterbox")->name, "กรอบดำ + ซับเซอริฟ");
    for (const char* miss : {"TALK.LETTERBOX", " talk.letterbox", ""})
        EXPECT_EQ(DecorTemplate::named(miss), std::nullopt) << miss;
    EXPECT_EQ(enumFromRaw<DecorTemplate::Group>("trip"), DecorTemplate::Group::trip);
    EXPECT_EQ(enumFromRaw<DecorTemplate::Group>("travel"), std::nullopt);
    EXPECT_EQ(DecorTemplate::named("trip.beat-list")->contentGroup(), ShortFormRules::ContentGroup::travel);
    EXPECT_EQ(label(DecorTemplate::Group::food), "อาหาร / สินค้า");
    EXPECT_EQ(DecorTemplate::named("food.pakin")->source, "จากแผนวิจัยเดิม \u2014 ยังไม่ได้ตรวจซ้ำ");
    EXPECT_EQ(*DecorTemplate::named("trip.vlog-ramp")->musicMood, "สนุก 100\u2013110 bpm");
}

TEST(DecorTemplate, ApplyWritesItsChoicesAndReplacesTheDecor) {
    EditRecipe recipe;
    recipe.music = {true, "ร็อก", 3, "/music/pinned.mp3"};
    recipe.targetToleranceSeconds = 7;
    recipe.hookFirst = false;
    recipe.decor.transitions = {TransitionPlan::Mode::custom, {TransitionKind::flip}, 0.3};
    recipe.decor.titles.fillHex = "FF0000";
    recipe.decor.panelDesign = "night-neon";
    DecorTemplate::named("talk.letterbox")->apply(recipe);
    EXPECT_FALSE(recipe.music.enabled);
    EXPECT_EQ(recipe.music.mood, "");
    EXPECT_EQ(recipe.music.duckDB, 0);
    EXPECT_EQ(recipe.music.trackPath, "/music/pinned.mp3");
    EXPECT_EQ(recipe.targetSeconds, 60);
    EXPECT_EQ(recipe.targetToleranceSeconds, 7);
    EXPECT_FALSE(recipe.hookFirst);
    EXPECT_EQ(recipe.captions.fontName, "Trirong");
    EXPECT_TRUE(recipe.captions.bilingual);
    EXPECT_EQ(recipe.decor.punchIn, false);
    EXPECT_EQ(recipe.decor.topPanel, std::nullopt);
    EXPECT_EQ(recipe.decor.templateID, "talk.letterbox");
    EXPECT_EQ(recipe.decor.transitions, (TransitionPlan{TransitionPlan::Mode::cutOnly, {}, std::nullopt}));
    EXPECT_EQ(recipe.decor.titles, (TitlePlan{"Trirong", std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(recipe.decor.panelDesign, std::nullopt);

    EditRecipe panel;
    DecorTemplate::named("teach.top-panel")->apply(panel);
    EXPECT_EQ(panel.captions.verticalPct, 35);
    EXPECT_EQ(panel.decor.topPanel, true);
    EXPECT_EQ(panel.decor.titles.style, std::nullopt);
    EXPECT_EQ(panel.decor.titles.fontName, "Anuphan");

    EditRecipe fast;
    DecorTemplate::named("food.review-fast")->apply(fast);
    EXPECT_EQ(fast.decor.sfx.perTenSeconds, 3.0);
    EXPECT_EQ(fast.targetSeconds, 30);
    EXPECT_EQ(fast.music.mood, "สนุก 100\u2013110 bpm");
    EditRecipe note;
    DecorTemplate::named("talk.note-card")->apply(note);
    EXPECT_EQ(note.decor.sfx.perTenSeconds, std::nullopt);
    EXPECT_EQ(note.decor.hook.seconds, 5.0);
    EXPECT_EQ(note.decor.overlays, (OverlayPlan{true, false, false, false}));
}

} // namespace
} // namespace rediv
