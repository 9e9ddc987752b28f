#include "retakes/retake_records.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

using Cue = RetakeGroup::Cue;
using Take = RetakeGroup::Take;

RetakeGroup sampleGroup() {
    return {{{"a", 0, 1, 3, "ก", false}, {"a", 1, 4, 6, "ก", true}},
            1,
            {{"a", -1, 3, 4, "", Cue::Kind::gap, false}},
            RetakeGroup::Kind::mistake,
            0.7999999999999999,
            {"เทคก่อนพูดไม่จบ แล้วเริ่มประโยคเดิมใหม่"}};
}

TEST(RetakeGroup, RemovableSecondsCountsTakesAndCuesInFull) {
    EXPECT_EQ(sampleGroup().removableSeconds(), 3);
    RetakeGroup lone{{{"a", 0, 0, 2, "ก", true}}, 0, {}, RetakeGroup::Kind::mistake, 0.7, {}};
    EXPECT_EQ(lone.removableSeconds(), 0);
    RetakeGroup backwards = sampleGroup();
    backwards.takes[0].end = -5;
    backwards.cues.push_back({"a", 0, 1.5, 2.5, "x", Cue::Kind::restart, false});
    EXPECT_EQ(backwards.removableSeconds(), 1 + 1);
}

TEST(RetakeGroup, KindsHaveRawValuesAndThaiLabels) {
    EXPECT_EQ(thai(Cue::Kind::gap), "");
    EXPECT_EQ(rawValue(Cue::Kind::gap), "gap");
    EXPECT_EQ(thai(RetakeGroup::Kind::intentional), "น่าจะตั้งใจ");
    EXPECT_EQ(enumFromRaw<Cue::Kind>("countIn"), Cue::Kind::countIn);
    EXPECT_EQ(enumFromRaw<Cue::Kind>("countin"), std::nullopt);
}

TEST(RetakeRecords, JSONRoundTripsAndKeepsExactConfidences) {
    const RetakeFindings findings{{sampleGroup()}, {{"b", 2, 1, 2, "นับก่อนเริ่ม", Cue::Kind::countIn, true}}};
    Result<std::string> text = encodeJSONText(findings);
    ASSERT_OK(text);
    EXPECT_NE(text->find("0.7999999999999999"), std::string::npos);
    Result<RetakeFindings> back = decodeJSONText<RetakeFindings>(*text);
    ASSERT_OK(back);
    EXPECT_EQ(*back, findings);

    const RetakeFinderOptions options;
    Result<RetakeFinderOptions> optionsBack = decodeJSONText<RetakeFinderOptions>(*encodeJSONText(options));
    ASSERT_OK(optionsBack);
    EXPECT_EQ(*optionsBack, options);
}

TEST(RetakeRecords, EveryKeyIsRequired) {
    JSONValue options = JSONCoding<RetakeFinderOptions>::encode(RetakeFinderOptions());
    for (const auto& [key, value] : options.asObject()) {
        JSONValue less = options;
        less.asObject().erase(key);
        EXPECT_FALSE(JSONCoding<RetakeFinderOptions>::decode(less, {})) << key;
    }
    JSONValue group = JSONCoding<RetakeGroup>::encode(sampleGroup());
    group["cues"].asArray()[0]["kind"] = "Gap";
    EXPECT_FALSE(JSONCoding<RetakeGroup>::decode(group, {}));
}

TEST(RetakeRecords, AKeeperOutsideTheTakesDoesNotRead) {
    for (int keeper : {-1, 2}) {
        JSONValue group = JSONCoding<RetakeGroup>::encode(sampleGroup());
        group["keeper"] = keeper;
        EXPECT_FALSE(JSONCoding<RetakeGroup>::decode(group, {})) << keeper;
    }
}

} // namespace
} // namespace rediv
