#include "looks/overlay_placing.h"

#include <cmath>

#include <gtest/gtest.h>

#include "timeline/overlay_item.h"

namespace rediv {
namespace {

using namespace OverlayPlacement;

OverlayItem titleItem(std::string text, double start, double duration) {
    OverlayItem item = OverlayItem::makeText(std::move(text), start, duration);
    item.titleStyle = TitleStyle::box;
    return item;
}

TEST(OverlayPlacement, WhichItemsArePlaceable) {
    OverlayItem title = titleItem("ลดราคา", 0, 2);
    EXPECT_TRUE(isPlaceable(title));
    OverlayItem blank = titleItem(" \n\u3000", 0, 2);
    EXPECT_FALSE(isPlaceable(blank));
    OverlayItem card = titleItem("ลดราคา", 0, 2);
    card.titleStyle = TitleStyle::hookCard;
    EXPECT_FALSE(isPlaceable(card));
    OverlayItem caption = titleItem("ลดราคา", 0, 2);
    caption.kind = OverlayKind::caption;
    EXPECT_FALSE(isPlaceable(caption));

    OverlayItem sticker = titleItem("🔥", 0, 2);
    sticker.label = "สติกเกอร์ ไฟ";
    EXPECT_FALSE(isSticker(sticker)); // style box
    sticker.titleStyle = TitleStyle::plain;
    EXPECT_TRUE(isSticker(sticker));
    sticker.label = "ไฟ";
    EXPECT_FALSE(isSticker(sticker));
}

TEST(OverlayPlacement, InkBoxNeedsAFinitePositiveSize) {
    OverlayItem item = titleItem("a|b", 0, 2);
    item.widthPct = 0.5;
    item.fontSizePct = 0.05;
    item.centerX = 0.5;
    item.centerY = 0.5;
    const auto box = inkBox(item, 1080, 1920);
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->width, 540);
    EXPECT_DOUBLE_EQ(box->height, 1080 * 0.05 * 1.3 * 2);
    EXPECT_DOUBLE_EQ(box->x, 540 - 270);
    for (double bad : {0.0, -1.0, std::nan(""), double(INFINITY)}) {
        OverlayItem wide = item;
        wide.widthPct = bad;
        EXPECT_FALSE(inkBox(wide, 1080, 1920)) << bad;
        OverlayItem tall = item;
        tall.fontSizePct = bad;
        EXPECT_FALSE(inkBox(tall, 1080, 1920)) << bad;
    }
    OverlayItem lost = item;
    lost.centerY = std::nan("");
    EXPECT_FALSE(inkBox(lost, 1080, 1920));
}

TEST(OverlayPlacement, CaptionsOfOneLookShareTheirLongestBand) {
    std::vector<OverlayItem> items;
    for (auto [text, start] : {std::pair{"สวัสดี", 0.0}, {"ทุกคนครับวันนี้มา", 2.0}, {"abcdefghijkl", 4.0}}) {
        OverlayItem caption = titleItem(text, start, 2);
        caption.kind = OverlayKind::caption;
        items.push_back(caption);
    }
    items[1].text = "abcdefghijk|l"; // 13 characters, two lines: the longest
    OverlayItem zero = titleItem("x", 0, 1);
    zero.widthPct = 0;
    items.push_back(zero);
    const auto boxes = obstacleBoxes(items, 1080, 1920);
    ASSERT_EQ(boxes.size(), 3u);
    for (const TimedBox& box : boxes)
        EXPECT_EQ(box.rect, boxes[1].rect);
    EXPECT_DOUBLE_EQ(boxes[0].rect.height, 1080 * items[0].fontSizePct * 1.3 * 2);
    EXPECT_EQ(boxes[2].start, 4);
    EXPECT_EQ(boxes[2].end, 6);
}

TEST(OverlayPlacement, UnsafeShare) {
    struct Case {
        const char* name;
        Rect rect;
        bool rail;
        double unsafe;
    };
    const Case cases[] = {
        {"Inside", {0.2, 0.3, 0.2, 0.1}, false, 0},
        {"TopTenth", {0.2, 0.92, 0.2, 0.05}, false, 1},
        {"ZeroArea", {0.2, 0.92, 0, 0.05}, false, 0},
        {"HalfOnTheRail", {0.80, 0.40, 0.14, 0.10}, true, 0.125},
        {"RailOnlyForStickers", {0.80, 0.40, 0.14, 0.10}, false, 0},
        {"HalfBelow", {0.2, 0.12, 0.2, 0.1}, false, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(unsafe(c.rect, c.rail), c.unsafe, 1e-9);
    }
    EXPECT_NEAR(cost({0.80, 0.40, 0.14, 0.10}, {}, {}, true).unsafe, 2.5, 1e-9);
}

TEST(OverlayPlacement, ZoneAndTextCosts) {
    const Rect r{0.2, 0.3, 0.4, 0.2};
    const Zone mouth{{0.3, 0.35, 0.1, 0.05}, ZoneKind::mouth};
    // A whole mouth in one of two frames: half the mean plus half the largest.
    EXPECT_NEAR(cost(r, {{mouth}, {}}, {}, false).mouth, 0.5 * (10.0 / 2) + 0.5 * 10, 1e-9);
    // Two faces in one frame add up; a flat zone counts nothing.
    const Zone face{{0.3, 0.35, 0.1, 0.05}, ZoneKind::face};
    const Zone flat{{0.3, 0.35, 0.1, 0}, ZoneKind::subject};
    const Cost two = cost(r, {{face, face, flat}}, {}, false);
    EXPECT_NEAR(two.face, 8, 1e-9);
    EXPECT_EQ(two.subject, 0);
    EXPECT_EQ(cost(r, {}, {}, false).hazard(), 0);

    const Rect near{0.61, 0.3, 0.2, 0.2};
    const Rect far{0.62, 0.3, 0.2, 0.2};
    EXPECT_GT(cost(r, {}, {near}, false).text, 0);
    EXPECT_EQ(cost(r, {}, {far}, false).text, 0);
}

TEST(OverlayPlacement, Reasons) {
    Cost before;
    EXPECT_EQ(reasons(before, before), std::vector<std::string>{"ลดการบัง"});
    before.mouth = 3;
    before.text = 1;
    Cost after;
    after.text = 2;
    EXPECT_EQ(reasons(before, after), std::vector<std::string>{"หลบปาก"});
    Cost all{1, 1, 1, 1, 1};
    EXPECT_EQ(reasons(all, Cost{}), (std::vector<std::string>{"หลบปาก", "หลบหน้า", "หลบตัวหนังสือ/ซับ", "หลบของที่โชว์",
                                                                "เข้าขอบปลอดภัยของแอปโซเชียล"}));
    Cost small{0.05, 0, 0, 0, 0};
    EXPECT_EQ(reasons(small, Cost{}), std::vector<std::string>{"ลดการบัง"});
}

} // namespace
} // namespace rediv
