#include "project/rediv_project_file.h"

#include <memory>

#include "project/project_repository.h"
#include "project/rediv_clip.h"
#include "timeline/timeline_json.h"
#include "support/test_support.h"

namespace rediv {
namespace {

struct Decoded {
    RedivProjectFile file;
    std::vector<std::string> issues;
};

Decoded decode(const std::string& text) {
    auto issues = std::make_shared<DecodeIssues>();
    Result<RedivProjectFile> file = decodeJSONText<RedivProjectFile>(text, JSONDecoder(issues));
    EXPECT_TRUE(file.ok()) << file.error().message;
    return {file.ok() ? *file : RedivProjectFile{}, issues->messages};
}

JSONValue written(const RedivProjectFile& file) { return JSONCoding<RedivProjectFile>::encode(file); }

JSONValue json(const std::string& text) { return *parseJSON(text); }

const std::string kDash = " \xE2\x80\x94 ";

TEST(RedivProjectFile, EmptyObjectReadsDefaultsAndWritesTheSixKeys) {
    Decoded read = decode("{}");
    EXPECT_TRUE(read.issues.empty());
    EXPECT_EQ(read.file, RedivProjectFile{});
    // A missing recipe is the default one, written whole (its 21 keys).
    JSONValue expected = json(R"({"clipPaths":[],"excludedPaths":[],"lastPhase":"",
        "updatedAt":"1970-01-01T00:00:00Z","version":1})");
    expected["recipe"] = JSONCoding<EditRecipe>::encode(EditRecipe::defaults());
    EXPECT_EQ(written(read.file), expected);
    EXPECT_EQ(written(read.file).find("recipe")->asObject().size(), 21u);
}

// One damaged value per row: the exact issue line, and what the next save
// writes under that key (absent: the key is not written).
struct DamageCase {
    const char* name;
    std::string text;
    std::vector<std::string> issues;
    std::string key;
    std::optional<std::string> writtenValue;
};

const std::vector<DamageCase> kDamage = {
    {"VersionAsText", R"({"version":"2"})", {"version: unreadable Int" + kDash + "using 1"}, "version", "1"},
    {"ClipPathsNotAList", R"({"clipPaths":"/a.mp4"})", {"clipPaths: not a list" + kDash + "kept as-is"},
     "clipPaths", "[]"},
    {"ClipPathsNumberElement", R"({"clipPaths":["/a.mp4",7,"/b.mp4"]})",
     {"clipPaths[1]: unreadable String" + kDash + "kept as-is, not shown"}, "clipPaths", R"(["/a.mp4",7,"/b.mp4"])"},
    {"RecipeNotAnObject", R"({"recipe":[1,2]})",
     {"recipe: unreadable EditRecipe" + kDash + "using the default, original kept"}, "recipe", "[1,2]"},
    {"RecipeStrictKeyAsText", R"({"recipe":{"targetSeconds":"60","brief":"ขาย"}})",
     {"recipe: unreadable EditRecipe" + kDash + "using the default, original kept"}, "recipe",
     R"({"targetSeconds":"60","brief":"ขาย"})"},
    {"SessionAsNumber", R"({"cutSessionID":5})", {"cutSessionID: unreadable Optional<String>" + kDash + "using nil"},
     "cutSessionID", std::nullopt},
    {"LastPhaseAsBool", R"({"lastPhase":true})", {"lastPhase: unreadable String" + kDash + "using "}, "lastPhase",
     R"("")"},
    {"UpdatedAtAsNumber", R"({"updatedAt":12})",
     {"updatedAt: unreadable Date" + kDash + "using 1970-01-01 00:00:00 +0000"}, "updatedAt",
     R"("1970-01-01T00:00:00Z")"},
    {"UpdatedAtOtherForm", R"({"updatedAt":"2026-11-15T00:00:00.250Z"})",
     {"updatedAt: unreadable Date" + kDash + "using 1970-01-01 00:00:00 +0000"}, "updatedAt",
     R"("1970-01-01T00:00:00Z")"},
    {"TimelineNotAnObject", R"({"timeline":"x"})",
     {"timeline: unreadable Optional<TimelineDocument>" + kDash + "using the default, original kept"}, "timeline",
     R"("x")"},
    {"VariantElementNotAVariant", R"({"variants":[3,{"id":"A"}]})",
     {"variants[0]: unreadable ClipVariant" + kDash + "kept as-is, not shown",
      "variants[1]: unreadable ClipVariant" + kDash + "kept as-is, not shown"},
     "variants", R"([3,{"id":"A"}])"},
    {"VariantsNotAList", R"({"variants":{"id":"A"}})", {"variants: not a list" + kDash + "kept as-is"}, "variants",
     std::nullopt},
    {"UnknownMode", R"({"mode":"auto"})",
     {"mode: unreadable Optional<RedivMode>" + kDash + "using the default, original kept"}, "mode", R"("auto")"},
    {"ModeInOtherCase", R"({"mode":"Manual"})",
     {"mode: unreadable Optional<RedivMode>" + kDash + "using the default, original kept"}, "mode", R"("Manual")"},
    {"CreatedAtAsText", R"({"createdAt":"yesterday"})",
     {"createdAt: unreadable Optional<Date>" + kDash + "using nil"}, "createdAt", std::nullopt},
    {"SessionBackendsWithNumber", R"({"sessionBackends":{"s1":3}})",
     {"sessionBackends: unreadable Optional<Dictionary<String, String>>" + kDash + "using nil"}, "sessionBackends",
     std::nullopt},
    {"WordSetsWithBadUse", R"({"wordSets":{"use":"all"}})",
     {"wordSets: unreadable Optional<ProjectWordSets>" + kDash + "using the default, original kept"}, "wordSets",
     R"({"use":"all"})"},
    {"OutsideKeyKeptQuietly", R"({"futureKey":{"a":[1,2]}})", {}, "futureKey", R"({"a":[1,2]})"},
    {"EmptySessionBackendsDropped", R"({"sessionBackends":{}})", {}, "sessionBackends", std::nullopt},
    {"NullCountsAsAbsent", R"({"name":null,"timeline":null})", {}, "name", std::nullopt},
};

TEST(RedivProjectFile, DamagedValuesGiveExactLinesAndSurviveASave) {
    for (const DamageCase& row : kDamage) {
        SCOPED_TRACE(row.name);
        Decoded read = decode(row.text);
        EXPECT_EQ(read.issues, row.issues);
        JSONValue out = written(read.file);
        const JSONValue* value = out.find(row.key);
        if (row.writtenValue) {
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(*value, json(*row.writtenValue));
        } else {
            EXPECT_EQ(value, nullptr);
        }
        // What was read reads back the same after a save. A held non-list
        // value of a list key is not written back, and an empty backend map
        // is not written, so those compare without their held part.
        Decoded again = decode(*writeJSON(out, {true, true}));
        EXPECT_EQ(*ProjectRepository::encode(read.file), *writeJSON(out, {true, true}));
        RedivProjectFile expected = read.file;
        expected.unreadable.values.erase("clipPaths");
        expected.unreadable.values.erase("variants");
        if (expected.sessionBackends && expected.sessionBackends->empty())
            expected.sessionBackends.reset();
        EXPECT_EQ(again.file, expected);
    }
}

// A variant or pick whose text field holds something else is unreadable: it is
// kept raw and written back as it was, never blanked.
TEST(RedivProjectFile, VariantTextFieldsThatAreNotTextAreKeptRaw) {
    const std::string variantID = "\"11111111-1111-4111-8111-111111111111\"";
    const std::string pickID = "\"22222222-2222-4222-8222-222222222222\"";
    for (const char* key : {"title", "angle", "why"}) {
        SCOPED_TRACE(key);
        const std::string variants = "[{\"id\":" + variantID + ",\"" + key + "\":{\"th\":\"ชื่อ\"}}]";
        Decoded read = decode("{\"variants\":" + variants + "}");
        EXPECT_TRUE(!read.file.variants || read.file.variants->empty());
        EXPECT_EQ(read.issues.size(), 1u);
        EXPECT_EQ(*written(read.file).find("variants"), json(variants));
    }
    for (const char* key : {"clip", "note"}) {
        SCOPED_TRACE(key);
        const std::string picks = "[{\"id\":" + pickID + ",\"clip\":\"a.mp4\",\"sourceStartMS\":0,"
                                  "\"sourceEndMS\":1000,\"" + key + "\":7}]";
        Decoded read = decode("{\"variants\":[{\"id\":" + variantID + ",\"title\":\"t\",\"picks\":" + picks + "}]}");
        ASSERT_TRUE(read.file.variants);
        ASSERT_EQ(read.file.variants->size(), 1u);
        EXPECT_TRUE(read.file.variants->front().picks.empty());
        EXPECT_EQ(read.issues.size(), 1u);
        EXPECT_EQ(*written(read.file).find("variants")->asArray()[0].find("picks"), json(picks));
    }
    // Null or missing text reads as empty, as before.
    Decoded plain = decode("{\"variants\":[{\"id\":" + variantID + ",\"title\":null}]}");
    ASSERT_TRUE(plain.file.variants);
    ASSERT_EQ(plain.file.variants->size(), 1u);
    EXPECT_EQ(plain.file.variants->front().title, "");
    EXPECT_TRUE(plain.issues.empty());
}

// An edited document without a readable "handEdited" flag is the user's own
// edit, so the next apply keeps it.
TEST(RedivProjectFile, AnEditedVariantWithoutTheFlagReadsAsHandEdited) {
    const std::string id = "\"id\":\"11111111-1111-4111-8111-111111111111\",\"title\":\"t\"";
    struct Case {
        std::string extra;
        bool handEdited;
    };
    const Case cases[] = {
        {",\"edited\":{}", true},
        {",\"edited\":{},\"handEdited\":false", false},
        {",\"edited\":{},\"handEdited\":true", true},
        {",\"edited\":{},\"handEdited\":\"no\"", true},
        {",\"edited\":7", true},
        {"", false},
        {",\"edited\":null", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        Decoded read = decode("{\"variants\":[{" + id + c.extra + "}]}");
        ASSERT_TRUE(read.file.variants);
        ASSERT_EQ(read.file.variants->size(), 1u);
        EXPECT_EQ(read.file.variants->front().handEdited, c.handEdited);
    }
}

TEST(RedivProjectFile, HeldElementsKeepTheirPlaceAroundNewOnes) {
    Decoded read = decode(R"({"clipPaths":["/a.mp4",7,"/b.mp4"]})");
    EXPECT_EQ(read.file.clipPaths, (std::vector<std::string>{"/a.mp4", "/b.mp4"}));
    read.file.clipPaths.push_back("/c.mp4");
    EXPECT_EQ(*written(read.file).find("clipPaths"), json(R"(["/a.mp4",7,"/b.mp4","/c.mp4"])"));
}

TEST(RedivProjectFile, HeldRecipeStaysUntilARealRecipeIsSet) {
    Decoded read = decode(R"({"recipe":"odd"})");
    EXPECT_EQ(*written(read.file).find("recipe"), JSONValue("odd"));
    read.file.recipe.aspect = RedivAspect::wide;
    EXPECT_EQ(*written(read.file).find("recipe"), JSONCoding<EditRecipe>::encode(read.file.recipe));
    EXPECT_EQ(*written(read.file).find("recipe")->find("aspect"), JSONValue("16:9"));
}

TEST(RedivProjectFile, HeldTimelineAndModeGiveWayToNewValues) {
    Decoded read = decode(R"({"timeline":7,"mode":"auto"})");
    read.file.timeline = TimelineDocument{};
    read.file.mode = RedivMode::manual;
    JSONValue out = written(read.file);
    EXPECT_EQ(*out.find("timeline"), JSONCoding<TimelineDocument>::encode(TimelineDocument{}));
    EXPECT_EQ(*out.find("mode"), JSONValue("manual"));
}

TEST(RedivProjectFile, HeldVariantsAloneStillFormTheList) {
    Decoded read = decode(R"({"variants":[3]})");
    EXPECT_EQ(read.file.variants, std::vector<ClipVariant>{});
    read.file.variants.reset();
    EXPECT_EQ(*written(read.file).find("variants"), json("[3]"));
}

TEST(RedivProjectFile, TheRowLayoutIsRebuiltAtEverySaveAndPutBackOnReading) {
    // An unreadable record counts as none and is not written again.
    Decoded unreadable = decode(R"({"layerRows":{"version":1,"timeline":{"rows":[]}}})");
    EXPECT_TRUE(unreadable.issues.empty());
    EXPECT_EQ(written(unreadable.file).find("layerRows"), nullptr);

    // A timeline whose rows were lost gets them back from the record.
    TimelineDocument doc;
    TimelineTrack row;
    row.kind = TrackKind::overlayVideo;
    row.name = "ข้อความ";
    row.isItemRow = true;
    row.isLocked = true;
    doc.tracks.push_back(row);
    OverlayItem text = OverlayItem::makeText("ลดราคา", 0, 2);
    text.trackID = row.id;
    doc.overlays.push_back(text);
    RedivProjectFile file;
    file.timeline = doc;
    JSONValue saved = written(file);
    ASSERT_NE(saved.find("layerRows"), nullptr);
    JSONValue stripped = saved;
    stripped["timeline"]["tracks"] = JSONValue::array();
    stripped["timeline"]["overlays"].asArray()[0].asObject().erase("trackID");
    const std::string strippedText = *writeJSON(stripped);
    Decoded restored = decode(strippedText);
    ASSERT_TRUE(restored.file.timeline);
    ASSERT_EQ(restored.file.timeline->tracks.size(), 1u);
    EXPECT_EQ(restored.file.timeline->tracks[0].id, row.id);
    EXPECT_TRUE(restored.file.timeline->tracks[0].isLocked);
    EXPECT_EQ(restored.file.timeline->overlays[0].trackID, row.id);
    EXPECT_EQ(written(restored.file).find("layerRows") != nullptr, true);

    // Under the skip flag the record is neither read nor applied.
    JSONDecoder skipping;
    skipping.setUserInfo(std::string(redivSkipLayerSettle), true);
    Result<RedivProjectFile> untouched =
        decodeJSONText<RedivProjectFile>(strippedText, skipping);
    ASSERT_TRUE(untouched.ok());
    ASSERT_TRUE(untouched->timeline);
    EXPECT_TRUE(untouched->timeline->tracks.empty());
}

TEST(RedivProjectFile, FullRecordRoundTrips) {
    RedivProjectFile file;
    file.clipPaths = {"/home/ผู้ใช้/คลิป 1.mp4"};
    file.excludedPaths = {"/x.mov"};
    file.recipe.aspect = RedivAspect::square;
    file.recipe.captions.enabled = false;
    file.analyzeSessionID = "a1";
    file.lastPhase = "review";
    file.updatedAt = *parseISODate("2026-12-17T08:00:00Z");
    file.createdAt = *parseISODate("2026-12-01T01:02:03Z");
    file.timeline = TimelineDocument{};
    file.timeline->tracks.push_back(TimelineTrack{});
    ClipVariant variant;
    variant.title = "เวอร์ชัน 1";
    variant.picks.push_back({UUID::random(), "take1", 1000, 2500.5, "เปิด"});
    variant.edited = TimelineDocument{};
    file.variants = std::vector<ClipVariant>{variant};
    file.name = "โปรเจกต์ 5 ม.ค. 14:30";
    file.mode = RedivMode::aiMulti;
    file.timelineSource = "variant";
    file.mainTimeline = TimelineDocument{};
    file.mainTimelineSource = "ai-cut";
    file.sessionBackends = std::map<std::string, std::string>{{"a1", "claude"}};
    file.wordSets = json(R"({"use":["shop"],"recordTo":"shop"})");
    Result<std::string> text = ProjectRepository::encode(file);
    ASSERT_OK(text);
    EXPECT_EQ(*text, *writeJSON(written(file), {true, true}));
    EXPECT_NE(text->find(R"("\/home\/ผู้ใช้\/คลิป 1.mp4")"), std::string::npos) << *text;
    Decoded read = decode(*text);
    EXPECT_TRUE(read.issues.empty());
    EXPECT_EQ(read.file, file);
}

TEST(RedivProjectFile, WholeFailureOnlyForNonObjects) {
    for (const char* text : {"[]", "3", "\"x\"", "null"})
        EXPECT_FALSE(decodeJSONText<RedivProjectFile>(text).ok()) << text;
}

TEST(RedivMode, IdentifiersAreExact) {
    EXPECT_EQ(redivModeFromID("manual"), RedivMode::manual);
    EXPECT_FALSE(redivModeFromID("Manual"));
    EXPECT_EQ(redivModeTitle(RedivMode::aiFull), "AI ตัดให้ทั้งคลิป");
    EXPECT_EQ(redivModeSymbol(RedivMode::manual), "slider.horizontal.below.rectangle");
}

TEST(RedivClip, AttentionIsASubstringTestOnTheLowerCasedHint) {
    RedivClip clip{"/v/a b.mp4"};
    EXPECT_EQ(clip.name(), "a b");
    EXPECT_FALSE(clip.needsAttention());
    for (const char* hint : {"FALSE-START here", "badge", "Noisy"}) {
        clip.qualityHint = hint;
        EXPECT_TRUE(clip.needsAttention()) << hint;
    }
    clip.qualityHint = "fine";
    EXPECT_FALSE(clip.needsAttention());
}

} // namespace
} // namespace rediv
