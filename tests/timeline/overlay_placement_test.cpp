#include "timeline/overlay_placement.h"

#include "support/test_support.h"
#include "timeline/timeline_fixture.h"

namespace rediv {
namespace {

using namespace OverlayPlacement;

Move moveWithText(std::string text) {
    Move move;
    move.id = UUID::random();
    move.text = std::move(text);
    move.from = {0.5, 0.2};
    move.to = {0.5, 0.6};
    move.reasons = {"หลบปาก", "หลบหน้า"};
    move.costBefore = 12.5;
    move.costAfter = 0.25;
    return move;
}

TEST(OverlayPlacementReport, SummaryLines) {
    Report report;
    report.checked = 3;
    report.frames = 12;
    EXPECT_EQ(report.summary(), "ตรวจ 3 ชิ้น · 12 เฟรม · ไม่มีอะไรทับหน้า/ปาก");
    report.unresolved = {"x"};
    EXPECT_EQ(report.summary(), "ตรวจ 3 ชิ้น · 12 เฟรม · ยังทับอยู่ 1");
    report.moves = {moveWithText("a")};
    EXPECT_EQ(report.summary(), "ตรวจ 3 ชิ้น · 12 เฟรม · ย้าย 1 · ยังทับอยู่ 1");
    report.unresolved.clear();
    report.moves.push_back(moveWithText("b"));
    EXPECT_EQ(report.summary(), "ตรวจ 3 ชิ้น · 12 เฟรม · ย้าย 2");
    report.note = "ไม่มีภาพให้ดู";
    EXPECT_EQ(report.summary(), "ไม่มีภาพให้ดู");
}

TEST(OverlayPlacementReport, DescribeCutsTextsAtTwentyFourCharacters) {
    Report report;
    // 28 user-perceived characters: "น้ำ", "ที่" and "รั" each count as one.
    const std::string longText = "น้ำที่นี่อร่อยมากจริงๆนะครับทุกคน12345";
    report.moves = {moveWithText(longText), moveWithText("สั้น")};
    report.resized = {"ย่อ “หัวข้อ” ให้พอดีจอ"};
    std::vector<std::string> lines = describe(report);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "“น้ำที่นี่อร่อยมากจริงๆนะครับทุกคน1” หลบปาก/หลบหน้า");
    EXPECT_EQ(lines[1], "“สั้น” หลบปาก/หลบหน้า");
    EXPECT_EQ(lines[2], report.resized[0]);
}

TEST(OverlayPlacementReport, JsonRoundTripWithoutNote) {
    Report report;
    report.checked = 2;
    report.frames = 6;
    report.moves = {moveWithText("หัวข้อ")};
    report.items = {{"หัวข้อ", 1.5, 10, 4, 0, 0.5, 0, 0, 0, 0}};
    std::string text = test::encodeText(report);
    EXPECT_EQ(text.find("\"note\""), std::string::npos);
    EXPECT_NE(text.find("\"from\":[0.5,0.2]"), std::string::npos);
    test::expectRoundTrip(report);
    report.note = "ไม่ได้ดูภาพ";
    test::expectRoundTrip(report);
}

TEST(OverlayPlacementReport, StrictDecoding) {
    EXPECT_FALSE(test::decodeText<Report>(R"({"checked":1,"frames":0,"moves":[],"unresolved":[],"resized":[]})").ok());
    EXPECT_FALSE(test::decodeText<Report>(
                     R"({"checked":1.5,"frames":0,"moves":[],"unresolved":[],"resized":[],"items":[]})")
                     .ok());
    EXPECT_OK(test::decodeText<Report>(R"({"checked":1,"frames":0,"moves":[],"unresolved":[],"resized":[],"items":[]})"));
}

TEST(OverlayPlacementZoneKind, OnlyExactRawValues) {
    EXPECT_EQ(enumFromRaw<ZoneKind>("mouth"), ZoneKind::mouth);
    EXPECT_FALSE(enumFromRaw<ZoneKind>("Mouth").has_value());
    EXPECT_FALSE(enumFromRaw<ZoneKind>("").has_value());
}

TEST(OverlayPlacementCost, HazardAddsTheFiveParts) {
    Cost cost{1, 2, 3, 4, 5};
    EXPECT_EQ(cost.hazard(), 15);
    CaptionBandKey a{"Kanit", 0.05, 0.8, 0.5, 0.2, "plain", 0.1, true};
    CaptionBandKey b = a;
    EXPECT_EQ(std::hash<CaptionBandKey>()(a), std::hash<CaptionBandKey>()(b));
    b.y = 0.2000001;
    EXPECT_FALSE(a == b);
}

} // namespace
} // namespace rediv
