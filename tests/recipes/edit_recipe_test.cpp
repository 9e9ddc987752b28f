#include "recipes/edit_recipe.h"

#include <random>

#include "recipes/recipes_fixture.h"
#include "timeline/overlay_item.h"

namespace rediv {
namespace {

using test::json;
using test::recipeFixture;

Result<EditRecipe> decode(const JSONValue& value) { return JSONCoding<EditRecipe>::decode(value, {}); }
JSONValue written(const EditRecipe& recipe) { return JSONCoding<EditRecipe>::encode(recipe); }

JSONValue withKey(JSONValue object, const std::string& key, const JSONValue& value) {
    object[key] = value;
    return object;
}

// Every key of the recipe missing, null, of the wrong type and well formed:
// a missing or null key and a lenient key's bad value write what a stored
// recipe without that key writes; a strict key's bad value makes the recipe
// unreadable.
TEST(EditRecipe, EveryKeyMissingNullWrongAndGood) {
    const JSONValue table = recipeFixture("recipe_keys.json");
    const JSONValue& stored = *table.find("stored");
    ASSERT_EQ(written(*decode(JSONValue::object())), stored);
    ASSERT_EQ(table.find("keys")->asArray().size(), 28u);
    for (const JSONValue& row : table.find("keys")->asArray()) {
        const std::string key = row.find("key")->asString();
        SCOPED_TRACE(key);
        Result<EditRecipe> missing = decode(JSONValue::object());
        Result<EditRecipe> null = decode(withKey(JSONValue::object(), key, JSONValue()));
        ASSERT_OK(null);
        EXPECT_EQ(*null, *missing);
        Result<EditRecipe> wrong = decode(withKey(JSONValue::object(), key, *row.find("wrong")));
        if (row.find("group")->asString() == "strict") {
            EXPECT_FALSE(wrong.ok());
        } else {
            ASSERT_OK(wrong);
            EXPECT_EQ(written(*wrong), stored);
        }
        Result<EditRecipe> good = decode(withKey(JSONValue::object(), key, *row.find("good")));
        ASSERT_OK(good);
        EXPECT_EQ(written(*good), withKey(stored, key, *row.find("good")));
        EXPECT_EQ(decode(written(*good)).value(), *good);
    }
}

TEST(EditRecipe, CaptionMusicAndDecorCases) {
    const JSONValue base = recipeFixture("recipe_keys.json").find("stored")->asObject();
    const JSONValue cases = recipeFixture("recipe_cases.json");
    for (const JSONValue& row : cases.asArray()) {
        SCOPED_TRACE(row.find("name")->asString());
        Result<EditRecipe> read = decode(*row.find("input"));
        if (row.find("result")->asString() == "unreadable") {
            EXPECT_FALSE(read.ok());
            continue;
        }
        ASSERT_OK(read);
        JSONValue out = written(*read);
        JSONValue expected = base;
        for (const auto& [key, value] : row.find("written")->asObject())
            expected[key] = value;
        EXPECT_EQ(out, expected);
    }
}

TEST(EditRecipe, DefaultRecipeWritesItsTwentyOneKeys) {
    const JSONValue golden = *recipeFixture("recipe_keys.json").find("default");
    const JSONValue out = written(EditRecipe::defaults());
    EXPECT_EQ(out.asObject().size(), 21u);
    EXPECT_EQ(out, golden);
    EXPECT_EQ(out.find("captions")->asObject().size(), 16u);
    EXPECT_EQ(out.find("music")->asObject().size(), 3u);
    EXPECT_EQ(out.find("decor")->asObject().size(), 5u);
    EXPECT_EQ(EditRecipe(), EditRecipe::defaults());
    // A new recipe and a stored one differ in two defaults, and both round-trip.
    EXPECT_EQ(decode(out).value(), EditRecipe::defaults());
}

// Recipes with every field drawn at random come back equal from their JSON.
TEST(EditRecipe, GeneratedRecipesRoundTrip) {
    std::mt19937 random(29);
    auto coin = [&] { return random() % 2 == 0; };
    auto pick = [&](auto& values) { return values[random() % std::size(values)]; };
    const std::string texts[] = {"", "Kanit", "สนุก", " ", "a\"b"};
    for (int i = 0; i < 200; ++i) {
        EditRecipe r;
        r.style = pick(EnumCases<ClipStyle>::all);
        r.targetSeconds = coin() ? std::optional<std::int64_t>(random() % 600) : std::nullopt;
        r.targetToleranceSeconds = static_cast<std::int64_t>(random() % 30) - 5;
        r.hookFirst = coin();
        r.captions.wordsPerGroup = random() % 5;
        r.captions.karaoke = coin();
        r.captions.wordGrow = coin();
        r.captions.wordGrowScale = 1.1 + (random() % 40) / 100.0;
        r.captions.fontName = pick(texts);
        r.captions.verticalPct = random() % 100;
        r.useBroll = coin();
        r.music.enabled = coin();
        r.music.mood = pick(texts);
        r.music.trackPath = coin() ? std::optional<std::string>(pick(texts)) : std::nullopt;
        r.loudnessLUFS = -(random() % 30) - 0.5;
        r.voiceIsolation = random() % 101;
        r.aspect = pick(EnumCases<RedivAspect>::all);
        r.frameRate = coin() ? std::optional<double>(24 + random() % 40 / 7.0) : std::nullopt;
        r.exportPresetID = pick(texts);
        r.exportResolution = pick(EnumCases<CutExportResolution>::all);
        r.brief = pick(texts);
        r.contentFirst = coin();
        r.adWords.enabled = coin();
        r.look = pick(EnumCases<CutLook>::all);
        r.cutStyleID = coin() ? std::optional<std::string>(pick(texts)) : std::nullopt;
        r.styleSetBy = pick(EnumCases<StyleOrigin>::all);
        r.decor.transitions.mode = pick(EnumCases<TransitionPlan::Mode>::all);
        r.decor.transitions.allowed = {TransitionKind::flip, TransitionKind::flip};
        r.decor.sfx.perTenSeconds = coin() ? std::optional<double>(random() % 9 / 2.0) : std::nullopt;
        r.decor.titles.style = coin() ? std::optional<TitleStyle>(TitleStyle::neon) : std::nullopt;
        r.decor.hook.kind = pick(EnumCases<HookPlan::Kind>::all);
        r.decor.punchIn = coin() ? std::optional<bool>(coin()) : std::nullopt;
        r.decor.panelCustom = coin() ? std::optional<PanelDesign>(PanelDesign::cream()) : std::nullopt;
        r.learnedCut = coin() ? std::optional<JSONValue>(json(R"({"a":[1,"b"]})")) : std::nullopt;
        r.brollKinds = coin() ? std::optional<std::vector<std::string>>({"x", "y"}) : std::nullopt;
        r.brollSpread = coin();
        r.formTemplatesOff = coin();
        Result<std::string> text = writeJSON(written(r));
        ASSERT_OK(text);
        Result<EditRecipe> back = decode(*parseJSON(*text));
        ASSERT_OK(back);
        EXPECT_EQ(*back, r) << *text;
    }
}

TEST(EditRecipe, KindsAndTheirTexts) {
    EXPECT_EQ(label(RedivAspect::vertical), "9:16 (TikTok / Reels / Shorts)");
    EXPECT_EQ(label(RedivAspect::square), "1:1 (ฟีด)");
    EXPECT_DOUBLE_EQ(frameAspect(RedivAspect::wide), 16.0 / 9.0);
    EXPECT_EQ(label(CutExportResolution::hd1080), "1080p (แนะนำ)");
    EXPECT_EQ(label(CutLook::goldKeyword), "คำเด็ด \u00B7 ทองเรืองแสง");
    EXPECT_EQ(rawValue(StyleOrigin::automatic), "auto");
    EXPECT_EQ(enumFromRaw<StyleOrigin>("Auto"), std::nullopt);
    EXPECT_EQ(label(SpokenWord::grow), "ขยายโตขึ้น");
}

TEST(EditRecipe, SpokenWordSetsBothSwitches) {
    CaptionRecipe captions;
    captions.setSpokenWord(SpokenWord::grow);
    EXPECT_TRUE(captions.karaoke && captions.wordGrow);
    captions.setSpokenWord(SpokenWord::colour);
    EXPECT_TRUE(captions.karaoke);
    EXPECT_FALSE(captions.wordGrow);
    EXPECT_EQ(captions.spokenWord(), SpokenWord::colour);
    captions.setSpokenWord(SpokenWord::none);
    EXPECT_FALSE(captions.karaoke || captions.wordGrow);
}

TEST(EditRecipe, PinnedTrackNeedsTheFile) {
    test::TempDir dir;
    test::writeFile(dir / "bed.mp3", "x");
    MusicRecipe music;
    music.trackPath = (dir / "bed.mp3").string();
    EXPECT_EQ(music.pinnedTrack(), dir / "bed.mp3");
    music.trackPath = (dir / "gone.mp3").string();
    EXPECT_EQ(music.pinnedTrack(), std::nullopt);
    EXPECT_TRUE(music.trackPath.has_value());
}

TEST(EditRecipe, DressColoursOnlyGlowingKeywordTitles) {
    OverlayItem pop = OverlayItem::makeText("ลด", 0, 2);
    pop.titleStyle = TitleStyle::pop;
    OverlayItem glow = pop;
    glow.titleStyle = TitleStyle::glowKeyword;
    const OverlayItem popBefore = pop;
    const OverlayItem glowBefore = glow;
    dress(CutLook::brandKeyword, pop);
    EXPECT_EQ(pop, popBefore);
    dress(CutLook::standard, glow);
    EXPECT_EQ(glow, glowBefore);
    dress(CutLook::brandKeyword, glow);
    EXPECT_EQ(glow.fillColorHex, "FFFFFF");
    EXPECT_EQ(glow.accentColorHex, "4D63FF");
    glow.fillColorHex = glowBefore.fillColorHex;
    glow.accentColorHex = glowBefore.accentColorHex;
    EXPECT_EQ(glow, glowBefore);
}

EditRecipe target(std::optional<std::int64_t> seconds, std::int64_t tolerance = 0) {
    EditRecipe recipe;
    recipe.targetSeconds = seconds;
    recipe.targetToleranceSeconds = tolerance;
    return recipe;
}

TEST(EditRecipe, TargetWindowAndLabels) {
    struct Row {
        std::optional<std::int64_t> target;
        std::int64_t tolerance;
        std::string label, range;
        std::optional<std::int64_t> floor, ceiling;
    } rows[] = {
        {std::nullopt, 5, "ไม่จำกัด", "ไม่จำกัด", std::nullopt, std::nullopt},
        {45, 0, "45 วินาที", "45 วินาที", 45, 45},
        {90, 0, "1:30 นาที", "1:30 นาที", 90, 90},
        {60, 10, "1:00 นาที", "0:50\u20131:10 นาที", 50, 70},
        {30, 5, "30 วินาที", "25\u201335 วินาที", 25, 35},
        {8, 5, "8 วินาที", "5\u201313 วินาที", 5, 13},
        {3, 0, "3 วินาที", "3 วินาที", 5, 3},
        {40, -3, "40 วินาที", "40 วินาที", 40, 40},
        {std::numeric_limits<std::int64_t>::max(), 10, "153722867280912930:07 นาที", "153722867280912929:57\u2013153722867280912930:07 นาที",
         std::numeric_limits<std::int64_t>::max() - 10, std::numeric_limits<std::int64_t>::max()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EditRecipe recipe = target(row.target, row.tolerance);
        EXPECT_EQ(recipe.targetLabel(), row.label);
        EXPECT_EQ(recipe.targetRangeLabel(), row.range);
        EXPECT_EQ(recipe.targetFloorSeconds(), row.floor);
        EXPECT_EQ(recipe.targetCeilingSeconds(), row.ceiling);
    }
    EXPECT_EQ(EditRecipe::clockLabel(75), "1:15");
}

TEST(EditRecipe, FittingTheTargetToTheFootage) {
    struct Row {
        const char* name;
        std::optional<std::int64_t> target;
        std::int64_t tolerance;
        double footage;
        std::optional<std::int64_t> fitted, fittedTolerance;
        std::optional<std::string> note;
    } rows[] = {
        {"no target", std::nullopt, 0, 10, std::nullopt, 0, std::nullopt},
        {"too little footage to fit", 60, 0, 5.9, 60, 0, std::nullopt},
        {"six seconds", 60, 0, 6, 5, 0,
         "ตั้งความยาวไว้ 1:00 นาที แต่คลิปที่ใช้รวมกันยาว 6 วินาที \u2014 รอบนี้ตัดราว 5 วินาที"},
        {"fits exactly", 54, 0, 60, 54, 0, std::nullopt},
        {"shortened with its tolerance", 60, 10, 40, 36, 4,
         "ตั้งความยาวไว้ 1:00 นาที แต่คลิปที่ใช้รวมกันยาว 40 วินาที \u2014 รอบนี้ตัดราว 36 วินาที"},
        {"negative tolerance stays", 60, -3, 40, 36, -3,
         "ตั้งความยาวไว้ 1:00 นาที แต่คลิปที่ใช้รวมกันยาว 40 วินาที \u2014 รอบนี้ตัดราว 36 วินาที"},
        {"not finite", 60, 0, std::numeric_limits<double>::infinity(), 60, 0, std::nullopt},
        {"huge target, huge footage", std::numeric_limits<std::int64_t>::max(), 0, 1e300,
         std::numeric_limits<std::int64_t>::max(), 0, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto [fitted, note] = target(row.target, row.tolerance).fittedTarget(row.footage);
        EXPECT_EQ(fitted.targetSeconds, row.fitted);
        EXPECT_EQ(fitted.targetToleranceSeconds, row.fittedTolerance);
        EXPECT_EQ(note, row.note);
    }
}

TEST(EditRecipe, PlanAndComparisonLines) {
    EXPECT_EQ(target(60).planLengthLine(40), "จากต้นทาง 40 วินาที \u00B7 ยาวกว่าคลิป รอบนี้ตัดราว 36 วินาที");
    EXPECT_EQ(target(30).planLengthLine(120), "จากต้นทาง 2:00 นาที");
    EXPECT_EQ(target(60).sourceComparisonLine(40), "ต้นทางมี 40 วินาที \u00B7 รอบนี้ตัดราว 36 วินาที");
    EXPECT_EQ(target(30).sourceComparisonLine(120), "จาก 2:00 นาที \u00B7 ~25%");
    EXPECT_EQ(target(std::nullopt).sourceComparisonLine(120), "");
    EXPECT_EQ(target(30).sourceComparisonLine(0), "");
    // A footage length far beyond any clip does not overflow the percentage.
    EXPECT_TRUE(target(30).sourceComparisonLine(1e300).starts_with("จาก "));
}

TEST(EditRecipe, FreshRecipeKeepsOnlyTheProjectWideChoices) {
    EditRecipe old;
    old.aspect = RedivAspect::wide;
    old.brief = "ขายครีม";
    old.targetSeconds = 30;
    old.captions.fontName = "Kanit";
    old.layoutID = "l1";
    old.style = ClipStyle::food;
    old.styleSetBy = StyleOrigin::user;
    old.decor.punchIn = true;
    EditRecipe fresh = old.freshForNewProject();
    EXPECT_EQ(fresh.aspect, RedivAspect::wide);
    EXPECT_EQ(fresh.captions.fontName, "Kanit");
    EXPECT_EQ(fresh.layoutID, "l1");
    EXPECT_EQ(fresh.brief, "");
    EXPECT_EQ(fresh.targetSeconds, 60);
    EXPECT_EQ(fresh.style, ClipStyle::general);
    EXPECT_EQ(fresh.styleSetBy, StyleOrigin::unset);
    EXPECT_TRUE(fresh.decor.isAuto());
}

TEST(EditRecipe, ExportPresets) {
    EditRecipe recipe;
    recipe.aspect = RedivAspect::square;
    recipe.exportPresetID = "nothing-like-it";
    EXPECT_EQ(recipe.exportPreset().id, "social-square");
    recipe.exportPresetID = "youtube-1080p";
    EXPECT_EQ(recipe.exportPreset().id, "youtube-1080p");
    EditRecipe vertical;
    EXPECT_EQ(vertical.exportPreset(1920, 1080).id, "youtube-1080p");
    EXPECT_EQ(vertical.exportPreset(1080, 1920).id, "social-vertical");
    EXPECT_EQ(vertical.exportPreset(1080, 1350).id, "social-square");
    EXPECT_EQ(vertical.frameRateLabel(), "ตามต้นฉบับ");
    vertical.frameRate = 29.97;
    EXPECT_EQ(vertical.frameRateLabel(), "29 fps");
    vertical.frameRate = 1e300;
    EXPECT_EQ(vertical.frameRateLabel(), "9223372036854775807 fps");
}

} // namespace
} // namespace rediv
