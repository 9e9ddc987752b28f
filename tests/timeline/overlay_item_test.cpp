#include "timeline/overlay_item.h"

#include <cmath>
#include <limits>

#include "support/test_support.h"
#include "timeline/timeline_fixture.h"

namespace rediv {
namespace {

using test::decodeText;
using test::encodeText;

TEST(OverlayItem, EmptyObjectIsADefaultImageWithTheCoreKeysOnly) {
    Result<OverlayItem> item = decodeText<OverlayItem>("{}");
    ASSERT_OK(item);
    OverlayItem expected;
    expected.id = item->id;
    EXPECT_EQ(*item, expected);
    JSONValue written = JSONCoding<OverlayItem>::encode(*item);
    EXPECT_EQ(written.asObject().size(), 27u);
    EXPECT_EQ(written.find("imageURL"), nullptr);
    EXPECT_EQ(written.find("cutAway"), nullptr);
    EXPECT_EQ(*writeJSON(*written.find("pieceUnit")), "\"auto\"");
    EXPECT_NE(decodeText<OverlayItem>("{}")->id, item->id); // a fresh id each time
}

TEST(OverlayItem, KeysThatFailTheWholeItem) {
    for (const char* json : {R"({"kind":"plain"})", R"({"duration":"5"})", R"({"id":"not-a-uuid"})",
                             R"({"imageURL":"a b.png"})", R"({"cutAway":{"pieces":[]}})",
                             R"({"cutAway":{"pieces":[{"url":"file:///a","start":0}],"lastStart":1}})",
                             R"({"hasShadow":1})", R"({"label":7})", R"([])"}) {
        SCOPED_TRACE(json);
        EXPECT_ERROR(decodeText<OverlayItem>(json), ErrorCode::InvalidInput);
    }
}

struct RepairCase {
    const char* name;
    const char* json;
    const char* expectedKey; // the key as written back, or nullptr when absent
    const char* expectedValue;
};

const RepairCase kRepairs[] = {
    {"UnknownTitleStyleIsPlain", R"({"titleStyle":"Plain"})", "titleStyle", "\"plain\""},
    {"NumberTitleStyleIsPlain", R"({"titleStyle":3})", "titleStyle", "\"plain\""},
    {"UnknownPieceUnitIsAuto", R"({"pieceUnit":"letter"})", "pieceUnit", "\"auto\""},
    {"LowerCaseMotionIsNone", R"({"inMotion":"slideup"})", "inMotion", "\"none\""},
    {"RotationTextIsNone", R"({"rotation":"10"})", nullptr, nullptr},
    {"Rotation370", R"({"rotation":370})", "rotation", "10"},
    {"Rotation190", R"({"rotation":190})", "rotation", "-170"},
    {"RotationMinus180", R"({"rotation":-180})", "rotation", "180"},
    {"Rotation540", R"({"rotation":540})", "rotation", "180"},
    {"RotationNearFullTurn", R"({"rotation":359.97})", nullptr, nullptr},
    {"RotationTiny", R"({"rotation":0.04})", nullptr, nullptr},
    {"NegativeLayer", R"({"layer":-1})", nullptr, nullptr},
    {"LayerZeroKept", R"({"layer":0})", "layer", "0"},
    {"FractionalLayer", R"({"layer":1.5})", nullptr, nullptr},
    {"HugeLayer", R"({"layer":1e300})", nullptr, nullptr},
    {"TinyLetterSpacing", R"({"letterSpacing":0.0005})", nullptr, nullptr},
    {"SmallNegativeLetterSpacingKept", R"({"letterSpacing":-0.002})", "letterSpacing", "-0.002"},
    {"GrowScaleTooBig", R"({"wordGrowScale":2})", "wordGrowScale", "1.5"},
    {"GrowScaleTooSmall", R"({"wordGrowScale":1.0})", "wordGrowScale", "1.1"},
    {"GrowScaleNearDefault", R"({"wordGrowScale":1.2505})", nullptr, nullptr},
    {"GrowScaleDefault", R"({"wordGrowScale":1.25})", nullptr, nullptr},
    {"RecolorTrueIsNone", R"({"wordGrowRecolor":true})", nullptr, nullptr},
    {"RecolorFalseKept", R"({"wordGrowRecolor":false})", "wordGrowRecolor", "false"},
    {"UserFontFalseIsNone", R"({"userFont":false})", nullptr, nullptr},
    {"HardEndTrueKept", R"({"hardEnd":true})", "hardEnd", "true"},
    {"EmptyKeyframesIsNone", R"({"keyframes":[]})", nullptr, nullptr},
    {"NegativeKeyframeTimeDropped", R"({"keyframes":[{"property":"scale","time":-0.1}]})", nullptr, nullptr},
    {"BadKeyframeDropsTheList",
     R"({"keyframes":[{"property":"scale","time":1},{"property":"size","time":2}]})", nullptr, nullptr},
    {"BadWordTimeDropsTheList", R"({"wordTimes":[{"text":"a","start":0,"end":1},{"text":"b","start":0}]})",
     nullptr, nullptr},
    {"BadWordColorDropsTheList", R"({"wordColors":[{"start":0,"word":"x","italic":"true"}]})", nullptr, nullptr},
    {"StickerOnImageKept", R"({"motionSticker":"anim:cat"})", "motionSticker", "\"anim:cat\""},
    {"StickerWithoutPrefixDropped", R"({"motionSticker":"cat"})", nullptr, nullptr},
    {"StickerOnTitleDropped", R"({"kind":"text","motionSticker":"anim:cat"})", nullptr, nullptr},
    {"CutoutWithoutSourceIsNone", R"({"cutout":{"dieCut":false}})", nullptr, nullptr},
    {"TrackIdTextIsNone", R"({"trackID":"row-1"})", nullptr, nullptr},
};

class OverlayItemRepairTest : public testing::TestWithParam<RepairCase> {};

TEST_P(OverlayItemRepairTest, BadOrOddValuesAreRepairedNotFatal) {
    const RepairCase& c = GetParam();
    Result<OverlayItem> item = decodeText<OverlayItem>(c.json);
    ASSERT_OK(item);
    JSONValue written = JSONCoding<OverlayItem>::encode(*item);
    if (c.expectedKey == nullptr) {
        for (const char* key : {"rotation", "layer", "letterSpacing", "wordGrowScale", "wordGrowRecolor",
                                "userFont", "keyframes", "wordTimes", "wordColors", "motionSticker", "cutout",
                                "trackID"})
            EXPECT_EQ(written.find(key), nullptr) << key;
        return;
    }
    const JSONValue* value = written.find(c.expectedKey);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*writeJSON(*value), c.expectedValue);
}

INSTANTIATE_TEST_SUITE_P(Table, OverlayItemRepairTest, testing::ValuesIn(kRepairs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OverlayItem, KeyframesKeepTheirStoredOrder) {
    Result<OverlayItem> item = decodeText<OverlayItem>(
        R"({"keyframes":[{"property":"opacity","time":1.5,"value":0},{"property":"scale","time":0,"value":1}]})");
    ASSERT_OK(item);
    ASSERT_TRUE(item->keyframes.has_value());
    ASSERT_EQ(item->keyframes->size(), 2u);
    EXPECT_EQ((*item->keyframes)[0].time, 1.5);
    EXPECT_EQ((*item->keyframes)[1].time, 0);
}

TEST(OverlayItem, FullItemRoundTripsToAFixedPoint) {
    OverlayItem item = OverlayItem::makeText("ลด 50% วันนี้|เท่านั้น", 2.5, 3);
    item.imageURL = "file:///clips/ป้าย.png";
    item.cutAway = OverlayCutAway{{{"file:///a.mov", 1, 2, UUID::random()}, {"file:///b.mov", 0, 0.5, {}}}, 7};
    item.wordTimes = std::vector<OverlayWordTime>{{"ลด", 0, 0.4}, {"50%", 0.4, 0.9}};
    item.cutout = OverlayCutout::make("file:///p.png", false);
    item.layer = 2;
    item.trackID = UUID::random();
    item.rotation = -12.5;
    item.keyframes = std::vector<Keyframe>{Keyframe{UUID::random(), KeyframeProperty::scale, 0, 1.2,
                                                    KeyframeEasing::easeOut}};
    item.letterSpacing = 0.01;
    item.secondaryText = "รอง";
    item.wordColors = std::vector<OverlayWordColor>{{0, "ลด", "FF0000", std::nullopt, true, 1.3}};
    item.wordGrowScale = 1.4;
    item.wordGrowRecolor = false;
    item.userColours = true;
    item.insertFrame = InsertFrame::subtle;
    item.hardStart = true;
    item.titleStyle = TitleStyle::bannerStack;
    item.emphasis = OverlayEmphasis::wordGrow;
    test::expectRoundTrip(item);
}

TEST(OverlayItem, NonFiniteNumbersMakeTheWriteFail) {
    OverlayItem item;
    item.duration = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(writeJSON(JSONCoding<OverlayItem>::encode(item)).ok());
}

TEST(OverlayItem, DerivedValues) {
    OverlayItem item;
    item.start = 2;
    item.duration = 3;
    EXPECT_TRUE(item.contains(2));
    EXPECT_FALSE(item.contains(5));
    EXPECT_TRUE(item.canTilt());
    item.inMotion = OverlayMotion::popEach;
    EXPECT_FALSE(item.usesPieces()); // pictures never step by pieces
    OverlayItem title = OverlayItem::makeText("x", 0, 1);
    title.emphasis = OverlayEmphasis::wave;
    EXPECT_TRUE(title.usesPieces());
    EXPECT_TRUE(title.hasMotion());
    title.titleStyle = TitleStyle::hookCard;
    EXPECT_FALSE(title.canTilt());
    title.kind = OverlayKind::caption;
    title.titleStyle = TitleStyle::plain;
    EXPECT_FALSE(title.canTilt());
    EXPECT_TRUE(OverlayItem::isImage("file:///a/B.JPG"));
    EXPECT_FALSE(OverlayItem::isImage("file:///a/b.mov"));
    EXPECT_FALSE(OverlayItem::isImage("file:///a/b"));
}

TEST(OverlayItem, AccessorsWriteNormalForms) {
    OverlayItem item;
    item.setRotationDegrees(725);
    EXPECT_EQ(item.rotation, 5);
    item.setRotationDegrees(std::nan(""));
    EXPECT_FALSE(item.rotation.has_value());
    item.setWordGrowScaleValue(std::numeric_limits<double>::infinity());
    EXPECT_FALSE(item.wordGrowScale.has_value());
    EXPECT_EQ(item.wordGrowScaleValue(), 1.25);
    item.wordGrowScale = std::nan("");
    EXPECT_EQ(item.wordGrowScaleValue(), 1.25);
    item.setWordGrowScaleValue(9);
    EXPECT_EQ(item.wordGrowScale, 1.5);
    item.setWordGrowChangesColor(false);
    EXPECT_EQ(item.wordGrowRecolor, false);
    EXPECT_FALSE(item.wordGrowChangesColor());
    item.setWordGrowChangesColor(true);
    EXPECT_FALSE(item.wordGrowRecolor.has_value());
    item.setLineGapValue(0.0009);
    EXPECT_FALSE(item.lineGap.has_value());
}

} // namespace
} // namespace rediv
