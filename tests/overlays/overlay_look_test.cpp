#include "overlays/overlay_look.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "timeline/document_builders.h"

namespace rediv {
namespace {

OverlayItem caption(const std::string& text, double start) {
    OverlayItem item = OverlayItem::makeText(text, start, 2);
    item.kind = OverlayKind::caption;
    return item;
}

TimelineDocument captions() {
    TimelineDocument doc = test::mainTrackDocument({10});
    OverlayItem other = caption("สาม", 4);
    other.centerY = 0.2;
    other.fillColorHex = "00FF00";
    doc.overlays = {caption("หนึ่ง", 0), OverlayItem::makeText("หัวข้อ", 0, 3), caption("สอง", 2), other};
    return doc;
}

TEST(RestyleOverlay, ACaptionMoveMovesEveryCaptionAndNothingElse) {
    TimelineDocument doc = captions();
    const TimelineDocument was = doc;
    ASSERT_TRUE(restyleOverlay(doc, doc.overlays[0].id, true, [](OverlayItem& o) { o.centerY = 0.7; }));
    EXPECT_EQ(doc.overlays[2].centerY, 0.7);
    EXPECT_EQ(doc.overlays[3].centerY, 0.7);
    EXPECT_EQ(doc.overlays[3].fillColorHex, "00FF00");
    EXPECT_EQ(doc.overlays[1], was.overlays[1]);
    EXPECT_FALSE(doc.overlays[0].userColours || doc.overlays[3].userColours);
}

TEST(RestyleOverlay, HandColoursMarkEveryCaptionAndAccentsMarkNone) {
    TimelineDocument doc = captions();
    restyleOverlay(doc, doc.overlays[0].id, true, [](OverlayItem& o) { o.accentColorHex = "FF0000"; });
    EXPECT_FALSE(doc.overlays[0].userColours || doc.overlays[2].userColours);
    EXPECT_EQ(doc.overlays[2].accentColorHex, "FF0000");
    restyleOverlay(doc, doc.overlays[0].id, true, [](OverlayItem& o) { o.fillColorHex = "FFFF00"; });
    for (std::size_t i : {0u, 2u, 3u})
        EXPECT_EQ(doc.overlays[i].userColours, true) << i;
    EXPECT_FALSE(doc.overlays[1].userColours);
}

TEST(RestyleOverlay, EditsThatDoNotSpread) {
    TimelineDocument doc = captions();
    const TimelineDocument was = doc;
    EXPECT_FALSE(restyleOverlay(doc, UUID::random(), true, [](OverlayItem& o) { o.centerY = 0.1; }));
    EXPECT_EQ(doc, was);
    restyleOverlay(doc, doc.overlays[0].id, false, [](OverlayItem& o) { o.centerY = 0.1; });
    EXPECT_EQ(doc.overlays[2], was.overlays[2]);
    restyleOverlay(doc, doc.overlays[1].id, true, [](OverlayItem& o) { o.centerY = 0.1; });
    EXPECT_EQ(doc.overlays[2], was.overlays[2]);
    restyleOverlay(doc, doc.overlays[0].id, true, [](OverlayItem& o) {
        o.titleStyle = TitleStyle::hookCard;
        o.centerY = 0.5;
    });
    EXPECT_EQ(doc.overlays[2], was.overlays[2]);
}

TEST(CopyChangedLook, SpreadsOnlyWhatChanged) {
    OverlayItem hook = caption("หนึ่ง", 0);
    hook.titleStyle = TitleStyle::hookCard;
    OverlayItem boxed = hook;
    boxed.titleStyle = TitleStyle::box;
    boxed.fontSizePct = 0.07;
    boxed.rotation = std::nullopt;
    OverlayItem onto = caption("สอง", 3);
    onto.rotation = 5;
    hook.rotation = 5;
    EXPECT_TRUE(copyChangedLook(boxed, hook, onto));
    EXPECT_EQ(onto.titleStyle, TitleStyle::box);
    EXPECT_EQ(onto.fontSizePct, 0.07);
    EXPECT_FALSE(onto.rotation); // a value taken away is copied as absent
    EXPECT_EQ(onto.text, "สอง");

    OverlayItem same = onto;
    EXPECT_FALSE(copyChangedLook(boxed, boxed, same));
    EXPECT_EQ(same, onto);

    OverlayItem nan = boxed;
    nan.opacity = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(copyChangedLook(nan, nan, same)); // NaN never equals itself
    EXPECT_TRUE(std::isnan(same.opacity));
}

TEST(OverlayLook, DisplayNames) {
    OverlayItem text = OverlayItem::makeText("", 0, 1);
    EXPECT_EQ(displayName(text), "ตัวหนังสือ");
    text.text = "สวัสดี";
    EXPECT_EQ(displayName(text), "สวัสดี");
    text.label = "ชื่อ";
    EXPECT_EQ(displayName(text), "ชื่อ");
    OverlayItem picture;
    EXPECT_EQ(displayName(picture), "ภาพ");
    picture.imageURL = "file:///pics/logo.final.png";
    EXPECT_EQ(displayName(picture), "logo.final");
}

TEST(OverlayLook, GrowReserveAndSecondLine) {
    OverlayItem item = OverlayItem::makeText("คำ", 0, 1);
    item.emphasis = OverlayEmphasis::wordGrow;
    EXPECT_DOUBLE_EQ(growLineReserve(item), 0.2);
    item.wordGrowScale = 2.0;
    EXPECT_DOUBLE_EQ(growLineReserve(item), 0.4);
    item.wordGrowScale = 1.0;
    EXPECT_NEAR(growLineReserve(item), 0.08, 1e-15); // (1.1 - 1) x 0.8 in doubles
    item.emphasis = OverlayEmphasis::pulse;
    EXPECT_EQ(growLineReserve(item), 0);

    item.secondaryText = " \n \n";
    EXPECT_FALSE(secondaryLine(item));
    item.secondaryText = "  บรรทัด\nสอง \n";
    EXPECT_EQ(secondaryLine(item), "บรรทัด สอง");
}

TEST(OverlayLook, TextLookFields) {
    OverlayItem item = OverlayItem::makeText("ราคา", 0, 1);
    item.fontName = "Kanit";
    item.fontSizePct = 0.06;
    item.outlineWidthPct = 1;
    item.widthPct = 1e-5;
    item.titleStyle = TitleStyle::priceTag;
    item.secondaryText = "ลด\nครึ่ง";
    item.emphasis = OverlayEmphasis::wordGrow;
    OverlayWordColor red;
    red.start = 2;
    red.word = "คา";
    red.hex = "FF0000";
    red.italic = true;
    item.wordColors = std::vector<OverlayWordColor>{red};
    EXPECT_EQ(textLookFields(item),
              (std::vector<std::string>{"ราคา", "Kanit", "0.06", item.fillColorHex, item.outlineColorHex, "1.0",
                                        item.hasShadow ? "s" : "-", "1e-05", "priceTag", item.accentColorHex, "0.0",
                                        "0.0", "ลด ครึ่ง", "", "2:คา:FF0000:-:i:1.0", "grow0.200"}));
}

} // namespace
} // namespace rediv
