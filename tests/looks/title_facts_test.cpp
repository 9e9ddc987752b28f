#include "looks/title_facts.h"

#include <fstream>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "timeline/overlay_item.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using TitleFacts::Fact;
using TitleFacts::Status;
using TitleFacts::Title;

Title title(double start, double end, std::string text, std::optional<std::string> style = "box") {
    return {start, end, std::move(text), std::move(style)};
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

TEST(TitleFacts, PriceHookAtOpen) {
    struct Case {
        const char* name;
        std::vector<std::string> speech;
        std::vector<Title> titles;
        Status status;
        const char* message;
    };
    const Case cases[] = {
        {"NoPriceSpoken", {"สวัสดี", "199", "บาท"}, {}, Status::unmeasured, "ฟุตเทจไม่ได้พูดราคา"},
        {"ShownAtTheOpening",
         {"ชุดนี้ 99.-", "สามร้อยห้าสิบบาท"},
         {title(0.1, 3, "99")},
         Status::pass,
         "ไตเติลเปิดมีราคา (99 บาท, 350 บาท)"},
        {"ShownLater",
         {"ราคา 199 บาท"},
         {title(0, 3, "ลด 20%"), title(4.26, 6, "เหลือ 199")},
         Status::fail,
         "ในคลิปพูดราคา 199 บาท แต่ไตเติลที่เฟรม 0 ไม่มี (ราคาขึ้นจอครั้งแรกที่ 4.3 วิ)"},
        {"JustAfterTheOpening",
         {"199บาท"},
         {title(0.11, 3, "199")},
         Status::fail,
         "ในคลิปพูดราคา 199 บาท แต่ไตเติลที่เฟรม 0 ไม่มี (ราคาขึ้นจอครั้งแรกที่ 0.1 วิ)"},
        {"NeverShown", {"199บาท"}, {}, Status::fail, "ในคลิปพูดราคา 199 บาท แต่ไตเติลที่เฟรม 0 ไม่มี (ไม่ขึ้นจอเลย)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TitleFacts::Result result = TitleFacts::priceHookAtOpen(c.speech, c.titles);
        EXPECT_EQ(result, (TitleFacts::Result{"price_hook_at_open", c.status, c.message}));
    }
}

TEST(TitleFacts, InfoCards) {
    struct Case {
        const char* name;
        std::vector<Fact> facts;
        std::vector<Title> titles;
        Status status;
        const char* message;
    };
    const Case cases[] = {
        {"NoFacts", {}, {}, Status::unmeasured, "meta.json ไม่มี facts"},
        {"TooShort",
         {{"price", "149 บาท", {}}},
         {title(0, 2.44, "149.-", "priceTag")},
         Status::fail,
         "ข้อมูลที่ไม่ขึ้นจอเป็นการ์ด ≥2.5 วิ: price: 149 บาท"},
        {"LongEnough", {{"price", "149 บาท", {}}}, {title(0, 2.46, "149.-", "priceTag")}, Status::pass,
         "ข้อมูลร้านขึ้นจอครบ 1 อย่าง"},
        {"HoursInABox", {{"hours", "เปิด 8:00-17:00", {}}}, {title(1, 4, "8:00 - 17:00 น.")}, Status::pass,
         "ข้อมูลร้านขึ้นจอครบ 1 อย่าง"},
        {"HoursInTheWrongStyle",
         {{"hours", "เปิด 8:00-17:00", {}}},
         {title(1, 4, "8:00 - 17:00 น.", "neon")},
         Status::fail,
         "ข้อมูลที่ไม่ขึ้นจอเป็นการ์ด ≥2.5 วิ: hours: เปิด 8:00-17:00"},
        {"LocationWithoutDigits", {{"location", "ใกล้ BTS อโศก", {}}}, {title(0, 3, "ใกล้ BTS|อโศก", "locationPin")},
         Status::pass, "ข้อมูลร้านขึ้นจอครบ 1 อย่าง"},
        {"UnknownKindAnyStyle", {{"promo", "ซื้อ 1 แถม 1", {}}}, {title(0, 3, "แถม 1", "neon")}, Status::pass,
         "ข้อมูลร้านขึ้นจอครบ 1 อย่าง"},
        {"CaptionsHaveNoStyle", {{"hours", "เปิดทุกวัน", {}}}, {title(0, 3, "เปิด ทุกวัน", std::nullopt)}, Status::pass,
         "ข้อมูลร้านขึ้นจอครบ 1 อย่าง"},
        {"SeveralMissing",
         {{"hours", "เปิด 10:00-20:00", {}}, {"location", "ซอย อารีย์ 2", {}}},
         {},
         Status::fail,
         "ข้อมูลที่ไม่ขึ้นจอเป็นการ์ด ≥2.5 วิ: hours: เปิด 10:00-20:00 · location: ซอย อารีย์ 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TitleFacts::infoCards(c.facts, c.titles),
                  (TitleFacts::Result{"info_cards_present", c.status, c.message}));
    }
    EXPECT_EQ(TitleFacts::infoCards({{"price", "1", {}}}, {}, 3).message,
              "ข้อมูลที่ไม่ขึ้นจอเป็นการ์ด ≥3.0 วิ: price: 1");
}

TEST(TitleFacts, SpokenNumbersOnScreen) {
    EXPECT_EQ(TitleFacts::spokenNumbersOnScreen({title(0, 2, "ลดไป 5 บาท", std::nullopt)}, {}).status,
              Status::unmeasured);
    const std::vector<Title> captions = {title(10, 12, "เหลือ 120 บาท", std::nullopt)};
    EXPECT_EQ(TitleFacts::spokenNumbersOnScreen(captions, {title(8.9, 9.4, "120")}),
              (TitleFacts::Result{"spoken_numbers_on_screen", Status::fail,
                                  "พูดตัวเลขแต่ไม่ขึ้นจอ 1 จุด: 120 ที่ 10.0 วิ (“เหลือ 120 บาท”) — "
                                  "คลิปที่ดีขึ้นการ์ดตัวเลขภายใน 0.3 วิหลังพูด"}));
    EXPECT_EQ(TitleFacts::spokenNumbersOnScreen(captions, {title(11, 13, "120")}),
              (TitleFacts::Result{"spoken_numbers_on_screen", Status::pass, "ตัวเลขที่พูดขึ้นจอครบ 1 จุด"}));

    std::vector<Title> many;
    for (int i = 0; i < 7; ++i)
        many.push_back(title(i, i + 1, "ราคา " + std::to_string(100 + i) + " บาท ลดพิเศษสำหรับลูกค้าใหม่", std::nullopt));
    const TitleFacts::Result missing = TitleFacts::spokenNumbersOnScreen(many, {});
    EXPECT_TRUE(missing.message.starts_with("พูดตัวเลขแต่ไม่ขึ้นจอ 7 จุด: 100 ที่ 0.0 วิ (“ราคา 100 บาท ลดพิเศษสำหรับลู”) · ")) << missing.message;
    EXPECT_NE(missing.message.find("105 ที่ 5.0 วิ"), std::string::npos);
    EXPECT_EQ(missing.message.find("106 ที่"), std::string::npos);
}

TEST(TitleFacts, FactsAreReadLeniently) {
    EXPECT_TRUE(TitleFacts::facts(std::nullopt).empty());
    EXPECT_TRUE(TitleFacts::facts("not json").empty());
    EXPECT_TRUE(TitleFacts::facts(R"({"facts": {}})").empty());
    EXPECT_EQ(TitleFacts::facts(R"({"facts": [{"text": "99"}, {"kind": "hours", "text": ""}, 5,
                                            {"kind": 3, "text": "x", "from": "menu"}, {"text": 7}]})"),
              (std::vector<Fact>{{"price", "99", {}}, {"price", "x", "menu"}}));
}

TEST(TitleFacts, ResultsAndFactsRoundTripAsJSON) {
    const TitleFacts::Result result{"info_cards_present", Status::unmeasured, "meta.json ไม่มี facts"};
    const JSONValue json = JSONCoding<TitleFacts::Result>::encode(result);
    EXPECT_EQ(*JSONCoding<TitleFacts::Result>::decode(json, JSONDecoder{}), result);
    EXPECT_FALSE(JSONCoding<TitleFacts::Result>::decode(*parseJSON(R"({"id":"x","status":"ok","message":""})"),
                                                         JSONDecoder{}));
    const Fact fact{"hours", "เปิด 8 โมง", {}};
    const JSONValue factJSON = JSONCoding<Fact>::encode(fact);
    EXPECT_FALSE(factJSON.find("from"));
    EXPECT_EQ(*JSONCoding<Fact>::decode(factJSON, JSONDecoder{}), fact);
}

TEST(TitleFacts, CheckReadsTheProjectFolder) {
    test::TempDir dir;
    TimelineDocument doc = TimelineDocument::fromClips({{"file:///a.mov", true, 20.0}}, {1080, 1920});
    OverlayItem opening = OverlayItem::makeText("ราคา 99", 0, 3);
    opening.titleStyle = TitleStyle::priceTag;
    OverlayItem caption = OverlayItem::makeText("วันนี้ 350 บาท", 5, 2);
    caption.kind = OverlayKind::caption;
    OverlayItem cut = OverlayItem::makeText("350", 5, 3);
    cut.cutAway = OverlayCutAway{};
    doc.overlays = {opening, caption, cut};

    // No files at all: nothing spoken and no facts; the caption still counts.
    std::vector<TitleFacts::Result> results = TitleFacts::check(dir.path(), doc);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].status, Status::unmeasured);
    EXPECT_EQ(results[1].status, Status::unmeasured);
    EXPECT_EQ(results[2].status, Status::fail);

    writeFile(dir / "cut/edl.json", R"({"segments": [{"clip": "a"}, {"clip": 5}, "b"]})");
    writeFile(dir / "analyze/context.json", R"({"transcript_words": [
        {"text": "350บาท", "clip": "gone"}, {"text": "99 บาท", "clip": "a"}, {"text": 7}, 3,
        {"text": "ราคา 199 บาท"}]})");
    writeFile(dir / "cut/meta.json", R"({"facts": [{"kind": "price", "text": "99 บาท"}]})");
    results = TitleFacts::check(dir.path(), doc);
    EXPECT_EQ(results[0], (TitleFacts::Result{"price_hook_at_open", Status::pass, "ไตเติลเปิดมีราคา (99 บาท, 199 บาท)"}));
    EXPECT_EQ(results[1].status, Status::pass);

    // An unreadable cut list hears every word; a broken context hears none.
    writeFile(dir / "cut/edl.json", "{");
    EXPECT_EQ(TitleFacts::check(dir.path(), doc)[0].message, "ไตเติลเปิดมีราคา (99 บาท, 199 บาท, 350 บาท)");
    writeFile(dir / "analyze/context.json", R"({"transcript_words": {}})");
    writeFile(dir / "cut/meta.json", "[1, 2]");
    results = TitleFacts::check(dir.path(), doc);
    EXPECT_EQ(results[0].status, Status::unmeasured);
    EXPECT_EQ(results[1].status, Status::unmeasured);
}

} // namespace
} // namespace rediv
