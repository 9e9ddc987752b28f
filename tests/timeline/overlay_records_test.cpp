#include "timeline/matte_key.h"
#include "timeline/overlay_cutout.h"
#include "timeline/overlay_enums.h"
#include "timeline/overlay_item.h"
#include "timeline/overlay_word.h"
#include "timeline/source_piece.h"

#include <cmath>
#include <set>

#include "support/test_support.h"
#include "timeline/timeline_fixture.h"

namespace rediv {
namespace {

using test::decodeText;
using test::encodeText;

TEST(OverlayWordColor, OptionalKeysAreWrittenOnlyWhenPresent) {
    OverlayWordColor color{3, "คำ", std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(encodeText(color), R"({"start":3,"word":"คำ"})");
    test::expectRoundTrip(color);
    EXPECT_EQ(decodeText<OverlayWordColor>(R"({"start":0,"word":"x","hex":null})")->hex, std::nullopt);
}

TEST(OverlayWordColor, StrictReading) {
    for (const char* json : {R"({"start":0,"word":"x","italic":"true"})", R"({"start":2.5,"word":"x"})",
                             R"({"start":0})", R"({"start":0,"word":"x","hex":5})"}) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(decodeText<OverlayWordColor>(json).ok());
    }
    // Values are not validated: a negative start and an empty word stay.
    Result<OverlayWordColor> odd = decodeText<OverlayWordColor>(R"({"start":-4,"word":"","scale":1})");
    ASSERT_OK(odd);
    EXPECT_EQ(odd->start, -4);
    EXPECT_EQ(odd->scale, 1);
}

TEST(OverlayWordColor, PlainAndShapingTests) {
    OverlayWordColor color{0, "x", std::nullopt, std::nullopt, std::nullopt, 1.0005};
    EXPECT_TRUE(color.isPlain());
    color.scale = 1.002;
    EXPECT_FALSE(color.isPlain());
    EXPECT_TRUE(color.shapesText());
    OverlayWordColor background{0, "x", std::nullopt, "000000", std::nullopt, std::nullopt};
    EXPECT_FALSE(background.isPlain());
    EXPECT_FALSE(background.shapesText());
    OverlayWordColor upright{0, "x", std::nullopt, std::nullopt, false, std::nullopt};
    EXPECT_TRUE(upright.isPlain());
}

TEST(OverlayWordTime, ExactEqualityAndStrictReading) {
    OverlayWordTime a{"a", 0, 0.3};
    OverlayWordTime b = a;
    b.end = std::nextafter(0.3, 1.0);
    EXPECT_FALSE(a == b);
    test::expectRoundTrip(a);
    EXPECT_FALSE(decodeText<OverlayWordTime>(R"({"text":"a","start":0})").ok());
    EXPECT_FALSE(decodeText<OverlayWordTime>(R"({"text":1,"start":0,"end":1})").ok());
}

TEST(PieceUnit, RawValuesAreCaseSensitive) {
    EXPECT_FALSE(decodeText<PieceUnit>(R"("Word")").ok());
    EXPECT_EQ(*decodeText<PieceUnit>(R"("word")"), PieceUnit::word);
    EXPECT_EQ(*decodeText<PieceUnit>(R"("auto")"), PieceUnit::automatic);
    EXPECT_EQ(label(PieceUnit::line), "ทีละบรรทัด");
}

TEST(SourcePiece, OptionalSegmentIdAndStrictFields) {
    Result<SourcePiece> piece = decodeText<SourcePiece>(R"({"url":"file:///a.mov","start":1,"end":2,"segmentID":null})");
    ASSERT_OK(piece);
    EXPECT_FALSE(piece->segmentID.has_value());
    EXPECT_EQ(encodeText(*piece), R"({"end":2,"start":1,"url":"file:///a.mov"})");
    EXPECT_FALSE(decodeText<SourcePiece>(R"({"url":"file:///a.mov","start":1})").ok());
    EXPECT_FALSE(decodeText<SourcePiece>(R"({"url":"file:///a.mov","start":"1","end":2})").ok());
    SourcePiece tied = *piece;
    tied.segmentID = UUID::random();
    EXPECT_FALSE(tied == *piece);
    test::expectRoundTrip(tied);
}

TEST(OverlayCutAway, EmptyPiecesReadButLastStartIsRequired) {
    EXPECT_OK(decodeText<OverlayCutAway>(R"({"pieces":[],"lastStart":3})"));
    EXPECT_FALSE(decodeText<OverlayCutAway>(R"({"pieces":[]})").ok());
    EXPECT_FALSE(decodeText<OverlayCutAway>(R"({"pieces":[{"url":"file:///a","start":0}],"lastStart":3})").ok());
}

TEST(OverlayCutout, OnlySourceUrlIsRequired) {
    Result<OverlayCutout> cutout = decodeText<OverlayCutout>(R"({"sourceURL":"file:///p.png","stroke":"x","dieCut":null})");
    ASSERT_OK(cutout);
    EXPECT_EQ(*cutout, OverlayCutout::make("file:///p.png"));
    EXPECT_EQ(JSONCoding<OverlayCutout>::encode(*cutout).asObject().size(), 10u);
    EXPECT_FALSE(decodeText<OverlayCutout>(R"({"dieCut":true})").ok());
    test::expectRoundTrip(*cutout);
}

TEST(OverlayCutout, PlaceAndUnplaceKeepTheSubjectWhereItWas) {
    OverlayItem item;
    item.widthPct = 0.4;
    item.centerX = 0.5;
    item.centerY = 0.5;
    OverlayCutout whole = OverlayCutout::make("file:///p.png");
    OverlayItem same = item;
    whole.place(same, 1080, 1920);
    EXPECT_EQ(same, item);

    OverlayCutout half = whole;
    half.x = 0.5;
    half.width = 0.5;
    OverlayItem placed = item;
    half.place(placed, 1080, 1920);
    EXPECT_DOUBLE_EQ(placed.centerX, 0.6);
    EXPECT_DOUBLE_EQ(placed.centerY, 0.5);
    EXPECT_DOUBLE_EQ(placed.widthPct, 0.2);
    half.unplace(placed, 1080, 1920);
    EXPECT_DOUBLE_EQ(placed.centerX, 0.5);
    EXPECT_DOUBLE_EQ(placed.widthPct, 0.4);

    OverlayCutout empty = whole;
    empty.width = 0;
    OverlayItem untouched = item;
    empty.unplace(untouched, 1080, 0);
    EXPECT_EQ(untouched, item);
}

TEST(OverlayCutout, ANumberOutOfRangeLeavesTheItemAsItWas) {
    OverlayItem item;
    item.widthPct = 0.4;
    OverlayCutout tiny = OverlayCutout::make("file:///p.png");
    tiny.width = 1e-320; // divides to infinity
    tiny.x = 0.2;
    OverlayItem unplaced = item;
    tiny.unplace(unplaced, 1080, 1920);
    EXPECT_EQ(unplaced, item);
    OverlayCutout huge = OverlayCutout::make("file:///p.png");
    huge.sourceAspect = 1e308;
    huge.y = 0.3;
    OverlayItem placed = item;
    huge.place(placed, 1080, 1920);
    EXPECT_EQ(placed, item);
}

TEST(OverlayCutout, CanCutStyleAndLabel) {
    EXPECT_FALSE(OverlayCutout::canCut(std::nullopt));
    EXPECT_FALSE(OverlayCutout::canCut("file:///a.gif"));
    EXPECT_FALSE(OverlayCutout::canCut("file:///a.webp"));
    EXPECT_FALSE(OverlayCutout::canCut("file:///a.mov"));
    EXPECT_TRUE(OverlayCutout::canCut("file:///a.PNG"));
    OverlayCutout cutout = OverlayCutout::make("file:///a.png", true, 0.035, "#FFFFFF", false);
    EXPECT_EQ(cutout.styleLabel(), "ไดคัท");
    cutout.dieCut = false;
    cutout.shadow = true;
    EXPECT_EQ(cutout.styleLabel(), "ตัดพื้นหลัง + เงา");
    EXPECT_EQ(cutout.style(), (ProductCutout::Style{0, "#FFFFFF", true}));
    cutout.shadow = false;
    EXPECT_EQ(cutout.styleLabel(), "ตัดพื้นหลัง");
    EXPECT_FALSE(cutout.style().has_value());
}

TEST(InsertFrame, DecodingNormalises) {
    EXPECT_EQ(*decodeText<InsertFrame>("{}"), InsertFrame::standard);
    Result<InsertFrame> frame = decodeText<InsertFrame>(
        R"({"widthPct":0.5,"cornerPct":-1,"shadowStrength":3,"enabled":1,"colorHex":"#ff00aa","shadow":null})");
    ASSERT_OK(frame);
    EXPECT_EQ(frame->widthPct, 0.04);
    EXPECT_EQ(frame->cornerPct, 0);
    EXPECT_EQ(frame->shadowStrength, 1);
    EXPECT_TRUE(frame->enabled);
    EXPECT_TRUE(frame->shadow);
    EXPECT_EQ(frame->colorHex, "FF00AA");
    EXPECT_EQ(decodeText<InsertFrame>(R"({"enabled":false,"shadowStrength":0.05})")->shadowStrength, 0.05);
    EXPECT_EQ(decodeText<InsertFrame>(R"({"colorHex":"gold"})")->colorHex, "FFFFFF");
    EXPECT_EQ(decodeText<InsertFrame>(R"({"colorHex":"00B140\n"})")->colorHex, "FFFFFF");
    EXPECT_FALSE(decodeText<InsertFrame>("[]").ok());
    EXPECT_EQ(JSONCoding<InsertFrame>::encode(InsertFrame::standard).asObject().size(), 6u);
    test::expectRoundTrip(InsertFrame::subtle);
}

TEST(InsertFrame, CleanHexTable) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    } cases[] = {
        {" #00b140", "00B140"},  {"##abcdef#", "ABCDEF"}, {"\u3000\t123abc\u00a0", "123ABC"},
        {"# 00B140", std::nullopt}, {"12345", std::nullopt}, {"1234567", std::nullopt},
        {"00B140\n", std::nullopt}, {"gggggg", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(InsertFrame::cleanHex(c.text), c.expected);
    }
}

TEST(InsertFrame, RgbOfCleanAndBrokenColours) {
    InsertFrame frame = InsertFrame::make(true, "00B140");
    EXPECT_EQ(frame.rgb(), (InsertFrame::RGB{0, 177.0 / 255, 64.0 / 255}));
    frame.colorHex = "not a colour";
    EXPECT_EQ(frame.rgb(), (InsertFrame::RGB{1, 1, 1}));
    EXPECT_EQ(InsertFrame::make(true, "x", NAN, INFINITY, true, -NAN), InsertFrame::standard);
}

TEST(BackgroundRemoval, FallsBackSilentlyAndKeepsColourText) {
    EXPECT_EQ(*decodeText<BackgroundRemoval>("{}"), BackgroundRemoval{});
    Result<BackgroundRemoval> odd = decodeText<BackgroundRemoval>(R"({"mode":"people","fill":"Color","colorHex":"#00b140 "})");
    ASSERT_OK(odd);
    EXPECT_EQ(odd->mode, BackgroundRemoval::Mode::subject);
    EXPECT_EQ(odd->fill, BackgroundRemoval::Fill::none);
    EXPECT_EQ(odd->colorHex, "#00b140 ");
    EXPECT_FALSE(*odd == BackgroundRemoval{});
    BackgroundRemoval person{BackgroundRemoval::Mode::person, BackgroundRemoval::Fill::blur, "112233"};
    EXPECT_EQ(encodeText(person), R"({"colorHex":"112233","fill":"blur","mode":"person"})");
    test::expectRoundTrip(person);
    EXPECT_FALSE(decodeText<BackgroundRemoval>(R"("subject")").ok());
}

TEST(MatteKey, FillAndColourAreNotPartOfTheKey) {
    std::set<MatteKey> keys{{"file:///a.mov", BackgroundRemoval::Mode::subject},
                            {"file:///a.mov", BackgroundRemoval::Mode::subject},
                            {"file:///a.mov", BackgroundRemoval::Mode::person},
                            {"file:///./a.mov", BackgroundRemoval::Mode::subject}};
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_EQ(std::hash<MatteKey>()({"file:///a.mov", BackgroundRemoval::Mode::person}),
              std::hash<MatteKey>()({"file:///a.mov", BackgroundRemoval::Mode::person}));
}

TEST(TitleStyle, GroupsCoverEveryStyleOnceInMenuOrder) {
    std::set<TitleStyle> seen;
    for (TitleStyleGroup group : EnumCases<TitleStyleGroup>::all) {
        for (TitleStyle style : titleStylesInGroup(group)) {
            EXPECT_EQ(titleStyleInfo(style).group, group);
            EXPECT_TRUE(seen.insert(style).second);
        }
    }
    EXPECT_EQ(seen.size(), 52u);
    EXPECT_EQ(titleStylesInGroup(TitleStyleGroup::place),
              (std::vector<TitleStyle>{TitleStyle::locationPin, TitleStyle::openHours, TitleStyle::starRating,
                                       TitleStyle::dishTag}));
    EXPECT_EQ(titleStylesInGroup(TitleStyleGroup::genz).front(), TitleStyle::neoCard);
    EXPECT_EQ(titleStylesInGroup(TitleStyleGroup::genz).back(), TitleStyle::scribble);
}

TEST(TitleStyle, PerStyleValues) {
    EXPECT_FALSE(titleStyleInfo(TitleStyle::liveBadge).wantsTwoLines);
    EXPECT_FALSE(titleStyleInfo(TitleStyle::neoCard).wantsTwoLines);
    EXPECT_EQ(titleStyleInfo(TitleStyle::plain).tilt, 0);
    EXPECT_EQ(titleStyleInfo(TitleStyle::stamp).tilt, -8);
    EXPECT_EQ(titleStyleInfo(TitleStyle::alternate).sampleText, "หัวคลิป|เด็ดมาก");
    EXPECT_EQ(titleStyleInfo(TitleStyle::minimal).sampleText, "หัวคลิป");
    EXPECT_EQ(label(TitleStyle::shout), "ตะโกน ＼ ／");
    for (TitleStyle style : EnumCases<TitleStyle>::all) {
        EXPECT_EQ(fillsFrame(style), style == TitleStyle::hookCard);
        EXPECT_EQ(fillsWidth(style), style == TitleStyle::fullBar);
        EXPECT_EQ(enumFromRaw<TitleStyle>(rawValue(style)), style);
    }
    EXPECT_FALSE(enumFromRaw<TitleStyle>("Plain").has_value());
    EXPECT_FALSE(enumFromRaw<OverlayMotion>("slideup").has_value());
}

TEST(OverlayMotion, PieceAndWordFlags) {
    int perPieceMotions = 0;
    for (OverlayMotion motion : EnumCases<OverlayMotion>::all)
        perPieceMotions += isPerPiece(motion);
    EXPECT_EQ(perPieceMotions, 8);
    EXPECT_TRUE(followsSpokenWords(OverlayEmphasis::karaoke));
    EXPECT_FALSE(followsSpokenWords(OverlayEmphasis::wave));
    EXPECT_TRUE(isPerPiece(OverlayEmphasis::wave));
    EXPECT_EQ(label(OverlayEmphasis::karaoke), "เปลี่ยนสีคำที่พูด (คาราโอเกะ)");
}

} // namespace
} // namespace rediv
