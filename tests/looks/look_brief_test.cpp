#include "looks/look_brief.h"

#include <gtest/gtest.h>

#include "looks/look_fonts.h"
#include "timeline/overlay_item.h"
#include "timeline/timeline_segment.h"

namespace rediv {
namespace {

Keyframe key(KeyframeProperty property, double time, double value, KeyframeEasing easing = KeyframeEasing::linear) {
    return Keyframe{UUID::random(), property, time, value, easing};
}

OverlayItem caption(double y = 0.8) {
    OverlayItem item;
    item.kind = OverlayKind::caption;
    item.text = "สวัสดี ครับ";
    item.fontName = "Kanit";
    item.fontSizePct = 0.06;
    item.fillColorHex = "FFFFFF";
    item.outlineColorHex = "000000";
    item.outlineWidthPct = 0.1;
    item.highlightColorHex = "FFD60A";
    item.emphasis = OverlayEmphasis::karaoke;
    item.centerY = y;
    return item;
}

TEST(LookBrief, SegmentTags) {
    TimelineSegment insert;
    insert.scale = 1.2;
    insert.offsetX = 0.1;
    insert.offsetY = -0.05;
    insert.keyframes = {key(KeyframeProperty::scale, 0, 1.0), key(KeyframeProperty::scale, 0.5, 1.2, KeyframeEasing::easeOut)};
    EXPECT_EQ(LookBrief::lookTag(insert, false), " · ภาพ x+10 y-5 · คีย์(ms=ค่า) scale 0=100 500=120(easeOut)");

    TimelineSegment shot;
    shot.opacity = 0.5;
    shot.insertFrame = InsertFrame::standard;
    EXPECT_EQ(LookBrief::lookTag(shot, true), "");
    EXPECT_EQ(LookBrief::lookTag(shot, false), " · ภาพ ทึบ50% กรอบ");
    shot.backgroundRemoval = BackgroundRemoval{BackgroundRemoval::Mode::person, BackgroundRemoval::Fill::color, "00B140"};
    EXPECT_EQ(LookBrief::lookTag(shot, true), " · ตัดพื้นหลัง person/#00B140");

    TimelineSegment many;
    for (int i = 0; i < 6; ++i)
        many.keyframes.push_back(key(KeyframeProperty::rotation, i, i * 10));
    EXPECT_EQ(LookBrief::lookTag(many, true), " · คีย์(ms=ค่า) rotation 0=+0° 1000=+10° 2000=+20° 3000=+30° …");
    many.keyframes.resize(4);
    EXPECT_EQ(LookBrief::lookTag(many, true), " · คีย์(ms=ค่า) rotation 0=+0° 1000=+10° 2000=+20° 3000=+30°");
}

TEST(LookBrief, ItemTags) {
    OverlayItem title = OverlayItem::makeText("หัวข้อ", 0, 2);
    title.fontName = "";
    title.fontSizePct = 0.045;
    title.fillColorHex = "FFFFFF";
    title.outlineWidthPct = 0;
    title.centerX = 0.5;
    title.centerY = 0.25;
    EXPECT_EQ(LookBrief::lookTag(title), " · ลุค ฟอนต์ระบบ 4.5% ตัว#FFFFFF · ที่ x50 y25");
    title.titleStyle = TitleStyle::box;
    title.accentColorHex = "111111";
    title.rotation = -12;
    title.opacity = 0.5;
    EXPECT_EQ(LookBrief::lookTag(title), " · ลุค box ฟอนต์ระบบ 4.5% ตัว#FFFFFF เน้น#111111 · ที่ x50 y25 เอียง-12° ทึบ50%");

    OverlayItem picture;
    picture.widthPct = 0.3;
    picture.centerX = 0.5;
    picture.centerY = 0.5;
    picture.cutout = OverlayCutout::make("file:///a.png");
    picture.insertFrame = InsertFrame::standard;
    picture.keyframes = std::vector<Keyframe>{key(KeyframeProperty::offsetX, 0, 0.2), key(KeyframeProperty::offsetX, 1, 0.8)};
    EXPECT_EQ(LookBrief::lookTag(picture), " · กว้าง 30% ไดคัท กรอบ · คีย์(ms=ค่า) x 0=20 1000=80");
}

TEST(LookBrief, CaptionLookLine) {
    LookFonts::setFamilies(std::vector<std::string>{"Kanit"});
    std::vector<OverlayItem> captions(10, caption());
    captions.push_back(caption(0.5));
    captions.push_back(caption(0.5));
    const std::optional<std::string> common = LookBrief::commonCaptionLook(captions);
    EXPECT_EQ(common, "Kanit|0.060|FFFFFF|000000|0.10|s|FFD60A|karaoke|-|0.80");
    EXPECT_EQ(LookBrief::captionLookLine(captions),
              "ลุคซับ (ส่วนใหญ่): Kanit 6.0% ตัว#FFFFFF ขอบ#000000 10% เงา · คำที่พูด karaoke #FFD60A · สูง 80% · = yellowWord · "
              "ต่างจากนี้ 2 บรรทัด (ติด ลุคต่าง)");
    EXPECT_NE(LookBrief::captionLookTag(captions.back(), common).find(" · ลุคต่าง"), std::string::npos);
    EXPECT_EQ(LookBrief::captionLookTag(captions.front(), common).find(" · ลุคต่าง"), std::string::npos);
    LookFonts::setFamilies(std::vector<std::string>{});
    EXPECT_EQ(LookBrief::captionLookLine({captions.front()}),
              "ลุคซับ (ส่วนใหญ่): Kanit 6.0% ตัว#FFFFFF ขอบ#000000 10% เงา · คำที่พูด karaoke #FFD60A · สูง 80% · = yellowWord");
    LookFonts::setFamilies(std::nullopt);
    EXPECT_EQ(LookBrief::captionLookLine({}), std::nullopt);

    // Equal counts: the key that sorts first is common.
    std::vector<OverlayItem> tied = {caption(0.5), caption(0.5), caption(0.5), caption(0.8), caption(0.8), caption(0.8)};
    EXPECT_EQ(LookBrief::commonCaptionLook(tied), LookBrief::captionLookKey(caption(0.5)));
    const std::string line = *LookBrief::captionLookLine(tied);
    EXPECT_TRUE(line.ends_with("ต่างจากนี้ 3 บรรทัด (ติด ลุคต่าง)")) << line;

    OverlayItem grow = caption();
    grow.emphasis = OverlayEmphasis::wordGrow;
    EXPECT_NE(LookBrief::captionLookLine({grow})->find("คำที่พูด wordGrow 125% #FFD60A"), std::string::npos);
    grow.wordGrowRecolor = false;
    EXPECT_NE(LookBrief::captionLookLine({grow})->find("คำที่พูด wordGrow 125% · "), std::string::npos);
}

TEST(LookBrief, CaptionTagShowsFourColouredWords) {
    OverlayItem item = caption();
    item.id = *UUID::parse("3F9A0C12-0000-4000-8000-000000000000");
    item.text = "หนึ่ง สอง สาม สี่ ห้า หก";
    for (const char* word : {"หนึ่ง", "สอง", "สาม", "สี่", "ห้า", "หก"})
        item.setWordColor("FF0000", item.colourRanges(word));
    EXPECT_EQ(LookBrief::captionLookTag(item, std::nullopt),
              " · id 3f9a0c12 · สีคำ หนึ่ง#FF0000 สอง#FF0000 สาม#FF0000 สี่#FF0000");
}

} // namespace
} // namespace rediv
