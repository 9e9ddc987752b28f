#include "project/clip_variant.h"

#include "support/test_support.h"
#include "timeline/timeline_json.h"

namespace rediv {
namespace {

JSONValue json(std::string_view text) { return *parseJSON(text); }

struct Read {
    Result<ClipVariant> variant;
    std::vector<std::string> issues;
};

Read read(std::string_view text) {
    auto issues = std::make_shared<DecodeIssues>();
    JSONDecoder decoder(issues);
    Result<ClipVariant> variant = JSONCoding<ClipVariant>::decode(json(text), decoder);
    return {std::move(variant), issues->messages};
}

JSONValue written(const ClipVariant& variant) { return JSONCoding<ClipVariant>::encode(variant); }

std::string documentText() {
    return *writeJSON(JSONCoding<TimelineDocument>::encode(TimelineDocument{}));
}

TEST(ClipVariant, OnlyATitleReadsWithFreshDefaults) {
    Read r = read(R"({"title":"หนึ่ง"})");
    ASSERT_OK(r.variant);
    EXPECT_EQ(r.variant->title, "หนึ่ง");
    EXPECT_EQ(r.variant->angle, "");
    EXPECT_TRUE(r.variant->picks.empty());
    EXPECT_FALSE(r.variant->handEdited);
    EXPECT_FALSE(r.variant->needsCaptions);
    JSONValue out = written(*r.variant);
    EXPECT_EQ(out.asObject().size(), 5u);
    EXPECT_EQ(*out.find("picks"), JSONValue::array());
    EXPECT_EQ(out.find("handEdited"), nullptr);
    EXPECT_EQ(out.find("needsCaptions"), nullptr);
    EXPECT_NE(read(R"({"title":"หนึ่ง"})").variant->id, r.variant->id);
}

TEST(ClipVariant, WrongTypesOfTheIdentityKeysMakeItUnreadable) {
    for (const char* text : {R"({"title":7})", R"({"title":"a","angle":[]})", R"({"title":"a","why":false})",
                             R"({"id":"not-a-uuid","title":"a"})", R"({"id":12,"title":"a"})", "[]"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(read(text).variant.ok());
    }
    Read nulls = read(R"({"id":null,"title":null,"angle":null})");
    ASSERT_OK(nulls.variant);
    EXPECT_EQ(nulls.variant->title, "");
}

TEST(ClipVariant, EditedDocumentsAndTheHandEditFlag) {
    Read stored = read(R"({"title":"a","edited":)" + documentText() + "}");
    ASSERT_OK(stored.variant);
    EXPECT_TRUE(stored.variant->edited.has_value());
    EXPECT_TRUE(stored.variant->handEdited);
    EXPECT_EQ(*written(*stored.variant).find("handEdited"), JSONValue(true));

    Read unreadable = read(R"({"title":"a","edited":"later format","enrichedAt":"2026-01-02T03:04:05Z"})");
    ASSERT_OK(unreadable.variant);
    EXPECT_FALSE(unreadable.variant->edited.has_value());
    EXPECT_TRUE(unreadable.variant->handEdited);
    EXPECT_EQ(unreadable.issues, (std::vector<std::string>{
                                     "edited: unreadable Optional<TimelineDocument> \xE2\x80\x94 using the default, original kept"}));
    JSONValue out = written(*unreadable.variant);
    EXPECT_EQ(*out.find("edited"), JSONValue("later format"));
    EXPECT_EQ(*out.find("handEdited"), JSONValue(true));

    Read flagged = read(R"({"title":"a","handEdited":false,"needsCaptions":true,"edited":)" + documentText() + "}");
    EXPECT_FALSE(flagged.variant->handEdited);
    EXPECT_EQ(*written(*flagged.variant).find("needsCaptions"), JSONValue(true));
}

TEST(ClipVariant, PicksAreReadOneByOneAndKeptInPlace) {
    Read r = read(R"({"title":"a","picks":[{"clip":"x","sourceStartMS":0,"sourceEndMS":1000},7,
                      {"clip":"y","sourceStartMS":"5"},{"clip":"z"}]})");
    ASSERT_OK(r.variant);
    ASSERT_EQ(r.variant->picks.size(), 2u);
    EXPECT_EQ(r.variant->picks[1].clip, "z");
    EXPECT_EQ(r.variant->picks[1].sourceEndMS, 0);
    EXPECT_EQ(r.variant->picks[1].note, "");
    EXPECT_EQ(r.variant->picks[1].durationSeconds(), 0);
    JSONValue picks = *written(*r.variant).find("picks");
    ASSERT_EQ(picks.asArray().size(), 4u);
    EXPECT_EQ(picks.asArray()[1], JSONValue(7));
    EXPECT_EQ(picks.asArray()[2], json(R"({"clip":"y","sourceStartMS":"5"})"));

    Read notAList = read(R"({"title":"a","picks":7})");
    EXPECT_TRUE(notAList.variant->picks.empty());
    EXPECT_EQ(*written(*notAList.variant).find("picks"), JSONValue(7));
    ClipVariant grown = *notAList.variant;
    grown.picks.push_back({UUID::random(), "x", 0, 1000, ""});
    EXPECT_EQ(written(grown).find("picks")->asArray().size(), 1u);
}

TEST(ClipVariant, UnknownKeysAreKept) {
    Read r = read(R"({"title":"a","colourTag":"red"})");
    EXPECT_EQ(*written(*r.variant).find("colourTag"), JSONValue("red"));
}

TEST(ClipVariant, DurationsAndClipNames) {
    ClipVariant variant;
    variant.picks = {{UUID::random(), "a", 0, 2000, ""}, {UUID::random(), "b", 5000, 3000, ""},
                     {UUID::random(), "a", 1000, 1500, ""}};
    EXPECT_DOUBLE_EQ(variant.durationSeconds(), 2.5);
    EXPECT_EQ(variant.sourceClipNames(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ClipVariant{}.durationSeconds(), 0);
}

TEST(VariantWire, ReadsStrictlyAndConverts) {
    Result<VariantWire> plain = VariantWire::read(json(R"({"title":"t","picks":[],"angle":null})"));
    ASSERT_OK(plain);
    ClipVariant model = plain->model();
    EXPECT_EQ(model.title, "t");
    EXPECT_EQ(model.angle, "");
    EXPECT_TRUE(model.picks.empty());

    Result<VariantWire> picks = VariantWire::read(
        json(R"({"title":"t","why":"w","picks":[{"clip":"a","source_start_ms":5000,"source_end_ms":3000.5,"x":1}]})"));
    ASSERT_OK(picks);
    ClipVariant converted = picks->model();
    ASSERT_EQ(converted.picks.size(), 1u);
    EXPECT_EQ(converted.picks[0].sourceEndMS, 3000.5);
    EXPECT_EQ(converted.picks[0].durationSeconds(), 0);
    ClipVariant twice = picks->model();
    EXPECT_NE(twice.id, converted.id);
    EXPECT_NE(twice.picks[0].id, converted.picks[0].id);
    twice.id = converted.id;
    twice.picks[0].id = converted.picks[0].id;
    EXPECT_EQ(twice, converted);

    for (const char* text : {R"({"picks":[]})", R"({"title":"t"})", R"({"title":"t","picks":{}})",
                             R"({"title":"t","angle":3,"picks":[]})",
                             R"({"title":"t","picks":[{"clip":"a","source_start_ms":"1200","source_end_ms":3}]})",
                             R"({"title":"t","picks":[{"clip":"a","source_start_ms":1}]})",
                             R"({"title":"t","picks":[{"clip":"a","source_start_ms":1,"source_end_ms":2,"note":4}]})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(VariantWire::read(json(text)).ok());
    }
}

TEST(VariantWire, AnAnswerFailsOnItsFirstBrokenElement) {
    Result<std::vector<VariantWire>> good =
        VariantWire::readAnswer(json(R"([{"title":"a","picks":[]},{"title":"b","picks":[]}])"));
    ASSERT_OK(good);
    EXPECT_EQ(good->size(), 2u);
    Result<std::vector<VariantWire>> broken = VariantWire::readAnswer(
        json(R"([{"title":"a","picks":[]},{"title":"b","picks":[{"clip":"x","source_start_ms":"1200","source_end_ms":2}]},7])"));
    ASSERT_FALSE(broken.ok());
    EXPECT_TRUE(broken.error().message.starts_with("คำตอบของ AI อ่านไม่ได้: คลิปย่อยลำดับที่ 2 \xE2\x80\x94 "))
        << broken.error().message;
    EXPECT_FALSE(VariantWire::readAnswer(json(R"({"title":"a","picks":[]})")).ok());
}

} // namespace
} // namespace rediv
