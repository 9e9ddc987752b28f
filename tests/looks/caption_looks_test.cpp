#include "looks/caption_looks.h"

#include <cmath>

#include <gtest/gtest.h>

#include "editing/look_edit.h"
#include "looks/look_fonts.h"
#include "looks/looks_fixture.h"
#include "looks/text_look_apply.h"
#include "overlays/overlay_keys.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

// Puts a font list in place for one test.
struct Fonts {
    explicit Fonts(std::vector<std::string> names) { LookFonts::setFamilies(std::move(names)); }
    ~Fonts() { LookFonts::setFamilies(std::nullopt); }
};

const CaptionLook& named(std::string_view id) {
    for (const CaptionLook& look : CaptionLook::all()) {
        if (look.id == id)
            return look;
    }
    throw std::logic_error("no such look");
}

OverlayItem caption() {
    OverlayItem item;
    item.kind = OverlayKind::caption;
    item.text = "สวัสดี ครับ";
    item.fontName = "Loma";
    return item;
}

TEST(CaptionLook, NineLooksInOrder) {
    std::vector<std::string> ids;
    for (const CaptionLook& look : CaptionLook::all())
        ids.push_back(look.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"classic", "yellowWord", "growYellow", "pinkGrow", "houseRed", "limeGrow",
                                             "blackStrip", "yellowStrip", "clean"}));
}

TEST(CaptionLook, GrowScalesAndStrips) {
    Fonts fonts({});
    const std::pair<std::string, std::optional<double>> grows[] = {
        {"growYellow", std::nullopt}, {"limeGrow", 1.3}, {"yellowStrip", 1.2}};
    for (const auto& [id, scale] : grows) {
        OverlayItem item = caption();
        named(id).apply(item);
        EXPECT_EQ(item.wordGrowScale, scale) << id;
    }
    CaptionLook wide = named("growYellow");
    for (auto [given, stored] : {std::pair{2.0, std::optional<double>(1.5)}, {1.0, 1.1}, {NAN, std::nullopt}}) {
        wide.growScale = given;
        OverlayItem item = caption();
        wide.apply(item);
        EXPECT_EQ(item.wordGrowScale, stored) << given;
    }
    OverlayItem item = caption();
    item.wordGrowScale = 1.4;
    named("classic").apply(item);
    EXPECT_EQ(item.wordGrowScale, 1.4);

    named("blackStrip").apply(item);
    EXPECT_EQ(item.titleStyle, TitleStyle::box);
    EXPECT_EQ(item.accentColorHex, "111111");
    EXPECT_FALSE(item.hasShadow);
    EXPECT_EQ(item.outlineWidthPct, 0);
    named("classic").apply(item);
    EXPECT_EQ(item.titleStyle, TitleStyle::plain);
    EXPECT_EQ(item.accentColorHex, "111111");
}

TEST(CaptionLook, FontOnlyFromTheCatalogue) {
    {
        Fonts fonts({"Waree"});
        OverlayItem item = caption();
        named("yellowWord").apply(item);
        EXPECT_EQ(item.fontName, "Loma");
        EXPECT_TRUE(named("yellowWord").matches(item));
        item.highlightColorHex = "FFFFFF";
        EXPECT_FALSE(named("yellowWord").matches(item));
    }
    Fonts fonts({"Waree", "Kanit"});
    OverlayItem item = caption();
    EXPECT_FALSE(named("yellowWord").matches(item));
    named("yellowWord").apply(item);
    EXPECT_EQ(item.fontName, "Kanit");
    EXPECT_TRUE(named("yellowWord").matches(item));
}

TEST(CaptionLook, StyleCaptionsKeepsTheCardForTheStartingCaption) {
    test::TempFolder folder;
    test::LookScene scene(folder.path);
    TimelineDocument& d = scene.doc();
    scene.item(scene.caption3).titleStyle = TitleStyle::hookCard;
    auto toCard = [](OverlayItem& item) { item.titleStyle = TitleStyle::hookCard; };
    EXPECT_EQ(styleCaptions(d, scene.caption1, CaptionScope::all, toCard), 1u);
    EXPECT_EQ(scene.item(scene.caption1).titleStyle, TitleStyle::hookCard);
    EXPECT_EQ(scene.item(scene.caption2).titleStyle, TitleStyle::plain);
    EXPECT_EQ(scene.item(scene.caption3).titleStyle, TitleStyle::hookCard);

    auto recolour = [](OverlayItem& item) { item.fillColorHex = "ffffff"; };
    EXPECT_EQ(styleCaptions(d, scene.caption2, CaptionScope::one, recolour), 1u);
    EXPECT_EQ(scene.item(scene.caption2).userColours, true);
    EXPECT_FALSE(scene.item(scene.caption1).userColours);
    EXPECT_EQ(styleCaptions(d, scene.caption2, CaptionScope::all, [](OverlayItem&) {}), 0u);
    EXPECT_EQ(styleCaptions(d, scene.title, CaptionScope::one, recolour), 0u);
    TimelineDocument empty;
    EXPECT_EQ(styleCaptions(empty, scene.title, CaptionScope::all, recolour), 0u);
}

TEST(TextLook, ExplicitFieldsOverTheNamedLook) {
    Fonts fonts({});
    const OverlayItem plain = caption();
    OverlayItem item = plain;
    TextLook look;
    look.captionLook = "nothing";
    applyTextLook(look, item, std::nullopt, {1080, 1920});
    EXPECT_EQ(item, plain);

    look.captionLook = "houseRed";
    look.fill = "00FF00";
    applyTextLook(look, item, std::nullopt, {1080, 1920});
    EXPECT_EQ(item.fillColorHex, "00FF00");
    EXPECT_EQ(item.outlineColorHex, "FFFFFF");
    EXPECT_EQ(item.emphasis, OverlayEmphasis::karaoke);
}

TEST(TextLook, FieldRules) {
    OverlayItem captionItem = caption();
    captionItem.outlineWidthPct = 0;
    OverlayItem titleItem = OverlayItem::makeText("หัวข้อ", 0, 3);
    titleItem.outlineWidthPct = 0;
    TextLook outline;
    outline.outline = "FF0000";
    applyTextLook(outline, captionItem, std::nullopt, {1080, 1920});
    applyTextLook(outline, titleItem, std::nullopt, {1080, 1920});
    EXPECT_EQ(captionItem.outlineWidthPct, 0.1);
    EXPECT_EQ(titleItem.outlineWidthPct, 0);

    for (auto [given, stored] : {std::pair{0.0, std::optional<double>()}, {0.0005, std::nullopt}, {0.002, 0.002}}) {
        TextLook spacing;
        spacing.letterSpacing = given;
        OverlayItem item = titleItem;
        item.letterSpacing = 0.3;
        applyTextLook(spacing, item, std::nullopt, {1080, 1920});
        EXPECT_EQ(item.letterSpacing, stored) << given;
    }
    TextLook strip;
    strip.strip = "";
    OverlayItem marker = titleItem;
    marker.titleStyle = TitleStyle::marker;
    applyTextLook(strip, marker, std::nullopt, {1080, 1920});
    EXPECT_EQ(marker.titleStyle, TitleStyle::marker);
    marker.titleStyle = TitleStyle::box;
    applyTextLook(strip, marker, std::nullopt, {1080, 1920});
    EXPECT_EQ(marker.titleStyle, TitleStyle::plain);

    TextLook none;
    none.emphasis = OverlayEmphasis::none;
    OverlayItem karaoke = captionItem;
    karaoke.emphasis = OverlayEmphasis::karaoke;
    applyTextLook(none, karaoke, std::nullopt, {1080, 1920});
    EXPECT_EQ(karaoke.emphasis, OverlayEmphasis::none);
    karaoke.emphasis = OverlayEmphasis::pulse;
    applyTextLook(none, karaoke, std::nullopt, {1080, 1920});
    EXPECT_EQ(karaoke.emphasis, OverlayEmphasis::pulse);

    for (auto [given, stored] : {std::pair{3.0, std::optional<double>(1.5)}, {0.5, 1.1}, {1.2505, std::nullopt}}) {
        TextLook grow;
        grow.growScale = given;
        OverlayItem item = captionItem;
        applyTextLook(grow, item, std::nullopt, {1080, 1920});
        EXPECT_EQ(item.wordGrowScale, stored) << given;
    }
    TextLook tilt;
    tilt.rotation = 20;
    OverlayItem level = captionItem;
    applyTextLook(tilt, level, std::nullopt, {1080, 1920});
    EXPECT_FALSE(level.rotation);

    TextLook words;
    words.wordColors = std::vector<TextLook::WordColour>{{"ไม่มี", "FF0000"}};
    OverlayItem same = captionItem;
    applyTextLook(words, same, std::nullopt, {1080, 1920});
    EXPECT_EQ(same, captionItem);
    words.wordColors = std::vector<TextLook::WordColour>{{"ครับ", "FF0000"}};
    applyTextLook(words, same, std::nullopt, {1080, 1920});
    ASSERT_EQ(same.resolvedWordColors().size(), 1u);
    EXPECT_EQ(same.resolvedWordColors()[0].second, "FF0000");
}

TEST(TextLook, PositionKeepsTheKeyedAxisAtTheItemTime) {
    OverlayItem item = OverlayItem::makeText("หัวข้อ", 10, 4);
    item.keyframes = std::vector<Keyframe>{
        Keyframe{UUID::random(), KeyframeProperty::offsetX, 0, 0.2, KeyframeEasing::linear},
        Keyframe{UUID::random(), KeyframeProperty::offsetX, 4, 0.6, KeyframeEasing::linear}};
    TextLook look;
    look.y = 0.3;
    applyTextLook(look, item, 12, {1080, 1920});
    EXPECT_NEAR(OverlayKeys::keyValue(item, KeyframeProperty::offsetX, 2), 0.4, 1e-9);
    EXPECT_NEAR(OverlayKeys::keyValue(item, KeyframeProperty::offsetY, 2), 0.3, 1e-9);
}

} // namespace
} // namespace rediv
