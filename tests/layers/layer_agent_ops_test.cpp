#include "layers/layer_agent_ops.h"

#include <gtest/gtest.h>

#include "layers/layer_rows.h"
#include "layers/layers_fixture.h"

namespace rediv {
namespace {

using test::DocBuilder;

std::string refusal(const LayerLookup<LayerItemRef>& lookup) {
    const LayerOpRefusal* r = std::get_if<LayerOpRefusal>(&lookup);
    return r ? r->message : "";
}

std::optional<LayerItemRef> found(const LayerLookup<LayerItemRef>& lookup) {
    const LayerItemRef* ref = std::get_if<LayerItemRef>(&lookup);
    return ref ? std::optional<LayerItemRef>(*ref) : std::nullopt;
}

UUID idWithPrefix(const char* prefix) {
    UUID id = UUID::random();
    std::string text = id.uuidString();
    text.replace(0, std::string_view(prefix).size(), prefix);
    return *UUID::parse(text);
}

TEST(LayerAgentOps, BriefLinesNameRowsFromTheTopAndAppNamesFromTheBottom) {
    DocBuilder b;
    const UUID captions = b.itemRow("ซับ");
    const UUID texts = b.itemRow("ข้อความ");
    b.mainTrack();
    b.doc.captionRowID = captions;
    for (int i = 0; i < 12; ++i)
        b.caption(i, 1, captions);
    for (int i = 0; i < 3; ++i)
        b.text(i, 1, texts);
    const UUID sticker = b.text(5, 1, texts);
    b.overlayWithID(sticker).label = "สติกเกอร์ หัวใจ";
    const std::vector<std::string> lines = layerBriefLines(b.doc);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "เลเยอร์ (บน → ล่าง): แถว 1 (ซับ) = ซับ 12 · แถว 2 (ในแอป: เลเยอร์ 1) = ไตเติล 3, สติกเกอร์ 1 · ภาพหลัก");
    EXPECT_EQ(lines[1], "กติกาเลเยอร์: แถวที่อยู่สูงกว่าวาดทับแถวที่ต่ำกว่า — ไตเติล สติกเกอร์ ภาพซ้อน เอฟเฟกต์ "
                        "อยู่ใต้ภาพแทรกได้ถ้าอยู่แถวต่ำกว่า · ย้ายชิ้นด้วย set_layer (ใช้ id) · ย้ายทั้งแถวด้วย "
                        "move_layer · ซับอยู่แถวซับเสมอ");
    EXPECT_EQ(layerTag(b.doc, LayerItemRef::overlay(sticker), sticker), " · แถว 2 · id " + shortID(sticker));

    DocBuilder none;
    none.mainTrack();
    EXPECT_EQ(layerBriefLines(none.doc), std::vector<std::string>{"เลเยอร์ (บน → ล่าง): ไม่มีแถว — มีแค่ภาพหลัก"});
}

TEST(LayerAgentOps, AHiddenLockedRowReadsWithBothMarks) {
    DocBuilder b;
    b.itemRow();
    b.itemRow();
    const UUID third = b.itemRow();
    b.mainTrack();
    b.text(0, 1, third);
    b.track(third).isHidden = true;
    b.track(third).isLocked = true;
    EXPECT_NE(layerBriefLines(b.doc)[0].find("แถว 3 (ในแอป: เลเยอร์ 1) [ซ่อน] [ล็อก] = ไตเติล 1"), std::string::npos);
    EXPECT_EQ(layerContentsOfRow(b.doc, 0), "ว่าง");
}

TEST(LayerAgentOps, ItemsAreFoundByAUniqueIdPrefix) {
    DocBuilder b;
    b.mainTrack({{0, 5}});
    b.doc.overlays.push_back(OverlayItem{});
    b.doc.overlays.back().id = idWithPrefix("3F9A0C12");
    b.doc.overlays.push_back(OverlayItem{});
    b.doc.overlays.back().id = idWithPrefix("ABCDEF01");
    b.doc.tracks[0].segments[0].id = idWithPrefix("ABCDEF02");

    EXPECT_EQ(found(layerItemWithID(b.doc, "  #3F9A0C] ")), LayerItemRef::overlay(b.doc.overlays[0].id));
    EXPECT_EQ(refusal(layerItemWithID(b.doc, "3f9a0")), "id “3f9a0” สั้นไป — ใช้ id 8 ตัวจากรายการ");
    EXPECT_EQ(refusal(layerItemWithID(b.doc, "abcdef0")), "id abcdef0 ตรงกับหลายชิ้น — ใช้ id ให้ยาวขึ้น");
    EXPECT_EQ(found(layerItemWithID(b.doc, "abcdef02")), LayerItemRef::segment(b.doc.tracks[0].segments[0].id));
    EXPECT_EQ(refusal(layerItemWithID(b.doc, "0000000")), "ไม่พบชิ้นที่มี id 0000000");
    // An id pasted with Unicode spaces around it.
    EXPECT_EQ(found(layerItemWithID(b.doc, "\xC2\xA0" "3f9a0c12\xE3\x80\x80")), LayerItemRef::overlay(b.doc.overlays[0].id));
}

TEST(LayerAgentOps, ItemsNearATimeByTheTable) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> titles;
        double t;
        std::optional<std::size_t> expected; // index among the titles
        std::string refused;
    };
    const Case cases[] = {
        {"StartWithinHalfASecond", {{10, 1}}, 10.3, 0, ""},
        {"InsideTheTitle", {{8, 4}}, 10.3, 0, ""},
        {"NeitherNearNorInside", {{8, 1}}, 10.3, std::nullopt, "ไม่พบไตเติลที่ 0:10"},
        {"EqualDistanceTakesTheEarlierInTheList", {{9, 0.2}, {11, 0.2}}, 10, std::nullopt, "ไม่พบไตเติลที่ 0:10"},
        {"TheNearerStartWinsEvenWhenItMisses", {{0, 30}, {12, 1}}, 20, std::nullopt, "ไม่พบไตเติลที่ 0:20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocBuilder b;
        b.mainTrack();
        std::vector<UUID> ids;
        for (auto [start, duration] : c.titles)
            ids.push_back(b.text(start, duration));
        const LayerLookup<LayerItemRef> result = layerItemNear(b.doc, c.t, "Title");
        if (c.expected)
            EXPECT_EQ(found(result), LayerItemRef::overlay(ids[*c.expected]));
        else
            EXPECT_EQ(refusal(result), c.refused);
    }
    DocBuilder b;
    b.mainTrack();
    const UUID early = b.text(9, 2);
    b.text(11, 2);
    EXPECT_EQ(found(layerItemNear(b.doc, 10, "title")), LayerItemRef::overlay(early));
    EXPECT_EQ(refusal(layerItemNear(b.doc, 10, "caption")), "ซับอยู่บนแถวซับเสมอ — ย้ายทั้งแถวซับด้วย move_layer");
    EXPECT_EQ(refusal(layerItemNear(b.doc, 10, "music")),
              "target ต้องเป็น title, sticker, image, insert หรือ effect (หรือใช้ id)");
}

TEST(LayerAgentOps, RowsAreNamedByNumberOrByTheirAppName) {
    DocBuilder b;
    const UUID captions = b.itemRow("ซับ");
    b.itemRow();
    b.itemRow();
    b.mainTrack();
    b.doc.captionRowID = captions;
    for (const char* name : {"2", " แถว 2 ", "แถว2", "+2", "\xC2\xA0" "2\xE3\x80\x80", "แถว\xC2\xA0" "2"})
        EXPECT_EQ(layerRowNamed(b.doc, name), 1u) << name;
    EXPECT_EQ(layerRowNamed(b.doc, "แถว 9"), std::nullopt);
    EXPECT_EQ(layerRowNamed(b.doc, "0"), std::nullopt);
    EXPECT_EQ(layerRowNamed(b.doc, "ซับ"), 0u);
    EXPECT_EQ(layerRowNamed(b.doc, "เลเยอร์ 1"), 2u);
    EXPECT_EQ(layerRowNamed(b.doc, "+-2"), std::nullopt);
}

TEST(LayerAgentOps, SetLayerTargetsAreCheckedInOrder) {
    DocBuilder b;
    const UUID cap1 = b.itemRow("ซับ");
    const UUID cap2 = b.itemRow("ซับ");
    const UUID texts = b.itemRow();
    const UUID busy = b.itemRow();
    const UUID locked = b.itemRow();
    const UUID main = b.mainTrack({{0, 30}});
    b.doc.captionRowID = cap1;
    b.caption(0, 2, cap1);
    b.caption(0, 2, cap2);
    b.track(locked).isLocked = true;
    b.text(20, 1, locked);
    const UUID title = b.text(10, 2, texts);
    b.overlayWithID(title).text = "ลดราคา";
    b.text(9, 2, busy);
    const LayerItemRef ref = LayerItemRef::overlay(title);

    auto refused = [&](const LayerTarget& target) {
        LayerLookup<FreeDrop> drop = layerDrop(b.doc, ref, target);
        const LayerOpRefusal* r = std::get_if<LayerOpRefusal>(&drop);
        return r ? r->message : "";
    };
    EXPECT_EQ(refused(LayerTarget::onRow(texts)), "ไตเติล “ลดราคา” อยู่แถว 3อยู่แล้ว");
    EXPECT_EQ(refused(LayerTarget::onRow(locked)), "แถว 5 ล็อกอยู่ — ปลดล็อกในแอปก่อน");
    EXPECT_EQ(refused(LayerTarget::onRow(cap2)), "แถว 2 (ซับ 2) เป็นแถวซับ ใส่ได้เฉพาะซับ");
    EXPECT_EQ(refused(LayerTarget::onRow(main)), "ไม่มีแถวนี้แล้ว");
    EXPECT_EQ(refused(LayerTarget::newRowAbove(cap2)), "แทรกแถวใหม่ระหว่างแถวซับไม่ได้");
    EXPECT_EQ(refused(LayerTarget::newRowAbove(cap1)), "");
    EXPECT_EQ(refused(LayerTarget::newRowBelow(cap2)), "");

    LayerLookup<FreeDrop> shifted = layerDrop(b.doc, ref, LayerTarget::onRow(busy));
    ASSERT_TRUE(std::holds_alternative<FreeDrop>(shifted));
    EXPECT_EQ(std::get<FreeDrop>(shifted).target, FreeTarget::onTrack(busy));
    EXPECT_TRUE(std::get<FreeDrop>(shifted).stuck);
    EXPECT_EQ(std::get<FreeDrop>(shifted).start, 11);

    EXPECT_EQ(refused(LayerTarget::topmost()), "");
    EXPECT_EQ(setItemLayer(b.doc, ref, LayerTarget::topmost()), "ย้ายขึ้นเลเยอร์ใหม่");
    EXPECT_EQ(rowOf(b.doc, ref), 0u);
    EXPECT_EQ(refused(LayerTarget::topmost()), "ไตเติล “ลดราคา” อยู่แถวบนสุดอยู่แล้ว");
}

TEST(LayerAgentOps, TheCaptionBlockMovesAsOneUnit) {
    DocBuilder b;
    const UUID cap1 = b.itemRow("ซับ");
    const UUID cap2 = b.itemRow("ซับ");
    const UUID texts = b.itemRow();
    b.mainTrack();
    b.doc.captionRowID = cap1;
    b.caption(0, 2, cap1);
    b.caption(0, 2, cap2);
    b.text(0, 2, texts);
    EXPECT_EQ(canMoveLayerRow(b.doc, cap1, true), LayerOpRefusal{"แถว 1 (ซับ) อยู่บนสุดแล้ว"});
    EXPECT_EQ(canMoveLayerRow(b.doc, UUID::random(), true), LayerOpRefusal{"ไม่มีแถวนี้"});
    EXPECT_EQ(moveLayerRowAsUnit(b.doc, texts, true), "ย้ายเลเยอร์ขึ้น");
    EXPECT_EQ(b.doc.tracks[0].id, texts);
    EXPECT_EQ(b.doc.tracks[1].id, cap1);
    EXPECT_EQ(b.doc.tracks[2].id, cap2);
}

TEST(LayerTarget, JSONFormNeedsExactlyOneCaseKey) {
    const UUID row = UUID::random();
    for (const LayerTarget& target : {LayerTarget::onRow(row), LayerTarget::newRowAbove(row), LayerTarget::newRowBelow(row),
                                      LayerTarget::topmost(), LayerTarget::lowest()}) {
        Result<LayerTarget> back = decodeLayerTarget(encodeLayerTarget(target));
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(*back, target);
    }
    JSONValue both = encodeLayerTarget(LayerTarget::topmost());
    both["bottom"] = JSONValue::object();
    Result<LayerTarget> refused = decodeLayerTarget(both);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "Invalid number of keys found, expected one.");
    JSONValue extra = encodeLayerTarget(LayerTarget::topmost());
    extra["other"] = 1.0;
    EXPECT_TRUE(decodeLayerTarget(extra).ok());
}

} // namespace
} // namespace rediv
