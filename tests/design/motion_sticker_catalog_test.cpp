#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "base/graphemes.h"
#include "design/motion_sticker.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using namespace StickerArt;
using namespace std::chrono;
using M = MotionSticker::Move;
using F = MotionSticker::FX;
using S = MotionSticker::Spot;
using Z = MotionSticker::Season;

// The art cases by their number.
const char* const kArtCases[] = {"emoji",  "badge",  "burst",     "word",      "dieCut",  "nameTag", "roadSign",
                                 "signpost", "hashtag", "chunky",  "chat",      "tap",     "pointer", "stamp",
                                 "seal",   "ticket", "rubber",    "doodle",    "tape",    "lettering", "calendar",
                                 "price",  "loading", "rec",      "live",      "rating",  "countdown", "drawn"};
static_assert(std::size(kArtCases) == std::variant_size_v<Art>);

std::vector<std::vector<std::string>> fixtureRows() {
    std::ifstream in(test::sourceDir() / "tests" / "fixtures" / "design" / "anim_catalogue.tsv");
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

TEST(MotionStickerCatalog, EveryEntryKeepsItsSlugNameGroupArtAndSeason) {
    const std::vector<std::vector<std::string>> rows = fixtureRows();
    const std::vector<MotionSticker>& all = MotionSticker::all();
    ASSERT_EQ(rows.size(), 150u);
    ASSERT_EQ(all.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MotionSticker& sticker = all[i];
        SCOPED_TRACE(rows[i][0]);
        ASSERT_EQ(rows[i].size(), 5u);
        EXPECT_EQ(sticker.slug, rows[i][0]);
        EXPECT_EQ(sticker.name, rows[i][1]);
        EXPECT_EQ(sticker.group, rows[i][2]);
        EXPECT_EQ(kArtCases[sticker.art.index()], rows[i][3]);
        EXPECT_EQ(sticker.season ? std::string(rawValue(*sticker.season)) : "-", rows[i][4]);
        EXPECT_TRUE(std::isfinite(sticker.loop) && sticker.loop > 0);
        EXPECT_FALSE(sticker.when.empty());
    }
}

// The first entry of each art case, every field.
const std::vector<MotionSticker> kTellingRows{
    {"tag-pang", "ป้าย HELLO ขอให้ปัง", "anim-thai", NameTag{"ขอให้ปัง", 0xD62828}, M::swing, {F::sparkles}, 2.0,
     "อวยพร เปิดร้าน เริ่มงานใหม่ ปิดคลิปแบบให้กำลังใจ", S::corner, {}},
    {"sign-newbie", "ป้ายขออภัย มือใหม่", "anim-thai", RoadSign{"ขออภัย", "มือใหม่หัดทำคลิป"}, M::wiggle, {}, 1.8,
     "คลิปแรก ทำพลาด เขิน พูดติดขัด ลองทำครั้งแรก", S::corner, {}},
    {"post-trip", "ป้ายทาง ทำงาน/ไปเที่ยว", "anim-thai", Signpost{"ทำงาน", "ไปเที่ยว"}, M::none, {}, 1.6,
     "ลางาน ไปเที่ยว เลือกพักผ่อน วันหยุดยาว", S::side, {}},
    {"hash-musthave", "#ของมันต้องมี", "anim-thai", Hashtag{"ของมันต้องมี", 0xFFD60A, 0x1B1B1B}, M::floating, {}, 2.0,
     "ป้ายยา แนะนำสินค้าที่ชอบมาก ของจำเป็น", S::top, {}},
    {"big-teung", "ตึงมาก", "anim-thai", Chunky{"ตึงมาก", 0xFF4FA3, 0xC6FF3D, Face::kanit}, M::slam, {F::flash}, 1.8,
     "โชว์ของเด็ด เก่งมาก แรงมาก ผลลัพธ์สุด", S::center, {}},
    {"free-ship", "ส่งฟรี", "anim-sell", Badge{"ส่งฟรี 🚚", 0x10B981, 0x059669, 0xFFFFFF}, M::roll, {F::speedLines}, 1.2,
     "บอกส่งฟรี ไม่มีค่าส่ง โปรค่าส่ง", S::corner, {}},
    {"ready", "พร้อมส่ง", "anim-sell", Seal{"พร้อม\nส่ง", 0x10B981, 0x065F46}, M::none, {}, 2.0,
     "มีของพร้อมส่ง สั่งวันนี้ได้ของเร็ว", S::corner, {}},
    {"cf", "CF ค่ะ", "anim-sell", Chat{"CF \u0E04\u0E48\u0E30 \U0001F64B\u200D\u2640\uFE0F", ChatKind::message}, M::none,
     {}, 1.8, "ไลฟ์ขายของ ลูกค้าจอง คอมเมนต์สั่งซื้อ", S::side, {}},
    {"price-cut", "ป้ายราคาลด", "anim-sell", Price{"฿199", "฿299"}, M::swing, {}, 2.0,
     "บอกราคา ลดราคา ถูกกว่าปกติ (ตัวเลขเป็นตัวอย่าง ไม่ใช่ราคาจริง)", S::point, {}},
    {"soldout", "สินค้าหมด", "anim-sell", Rubber{"สินค้าหมด", 0xE11D48}, M::slam, {}, 2.0,
     "ของหมด ขายหมดเกลี้ยง ปิดรับออเดอร์", S::center, {}},
    {"today-only", "โปรวันนี้วันเดียว", "anim-sell", Ticket{"โปรวันนี้วันเดียว", 0xFFD60A, 0xC1121F}, M::pulse, {}, 1.4,
     "โปรจำกัดเวลา หมดเขตวันนี้", S::top, {}},
    {"add-cart", "กดใส่ตะกร้า", "anim-sell", Tap{"ใส่ตะกร้า", TapKind::cart}, M::none, {}, 2.2,
     "ชวนกดสั่ง กดตะกร้า ตอนโชว์สินค้า", S::bottom, {}},
    {"buy1get1", "1 แถม 1", "anim-sell", Burst{"1 แถม 1", 0xFF2D55, 0xFFFFFF}, M::pulse, {F::rays}, 1.4,
     "โปรซื้อ 1 แถม 1 ซื้อคู่คุ้ม", S::corner, {}},
    {"five-star", "รีวิว 5 ดาว", "anim-sell", Rating{}, M::none, {}, 2.0,
     "รีวิวดี ลูกค้าชม คะแนนเต็ม (เฉพาะที่รีวิวดีจริง)", S::bottom, {}},
    {"live-now", "LIVE", "anim-sell", Live{}, M::none, {}, 2.0, "กำลังไลฟ์ ตัดจากไลฟ์ ชวนเข้าไลฟ์", S::corner, {}},
    {"cursor", "เมาส์คลิก", "anim-create", Pointer{PointerKind::arrow}, M::none, {}, 1.4,
     "ชี้ให้กด สอนใช้เว็บ/แอป ชี้ปุ่มบนจอ", S::point, {}},
    {"loading", "กำลังโหลดความปัง", "anim-create", Loading{"กำลังโหลดความปัง\u2026"}, M::none, {}, 2.4,
     "รอผลลัพธ์ ก่อนเฉลย ระหว่างรอ ทรานซิชัน", S::center, {}},
    {"rec", "REC", "anim-create", Rec{}, M::none, {}, 2.0, "เบื้องหลัง vlog ถ่ายสด เปิดกล้อง กล้องวงจรปิดขำๆ", S::center, {}},
    {"countdown", "นับ 3 2 1", "anim-create", Countdown{{"3", "2", "1", "GO!"}}, M::none, {}, 3.2,
     "นับถอยหลังก่อนเริ่ม ก่อนเฉลย ก่อนกิน", S::center, {}},
    {"doodle-arrow", "ลูกศรวาดมือ", "anim-create", Doodle{DoodleKind::arrow, 0xFFD60A}, M::none, {}, 2.0,
     "ชี้จุดสำคัญในภาพ ของชิ้นนั้น ตรงนี้", S::point, {}},
    {"tape-note", "เทปจดไว้เลย", "anim-create", Tape{"จดไว้เลย!", 0xFFD166}, M::wiggle, {}, 2.0,
     "ทิปสำคัญ ข้อควรจำ สูตร ขั้นตอน", S::top, {}},
    {"peace", "ชูสองนิ้ว", "anim-retro", DieCut{"\u270C\uFE0F"}, M::wiggle, {}, 1.2, "ทักทาย ถ่ายรูป ชิลๆ เที่ยว", S::side, {}},
    {"merry", "Merry Christmas หมวกซานต้า", "anim-xmas",
     Lettering{{{"Merry", 0xD62828, Face::pattaya}, {"Christmas", 0x1B7F3B, Face::chonburi}}, true}, M::floating,
     {F::snow}, 2.4, "อวยพรคริสต์มาส เปิดคลิปช่วงคริสต์มาส", S::top, Z::xmas},
    {"stamp-tree", "แสตมป์ต้นคริสต์มาส", "anim-xmas", Stamp{"🎄", "Merry", 0x1B7F3B}, M::sway, {}, 2.4,
     "ตกแต่งมุมจอช่วงคริสต์มาส ส่งการ์ด", S::corner, Z::xmas},
    {"candy-cane", "ไม้เท้าลูกกวาด", "anim-xmas", Drawn{DrawnKind::candyCane}, M::sway, {}, 1.6,
     "ขนม ตกแต่ง ของหวานคริสต์มาส", S::corner, Z::xmas},
    {"dec24", "ปฏิทิน 24 DEC", "anim-xmas", Calendar{"DEC", "24", 0xD62828}, M::pop, {}, 2.0,
     "คืนคริสต์มาสอีฟ นัดหมาย นับวัน", S::corner, Z::xmas},
    {"cat-shy", "แมวเขิน", "anim-pet", Emoji{"🐱"}, M::sway, {F::blush, F::hearts}, 2.0, "แมว เขิน น่ารัก อ้อน", S::side, {}},
    {"yummy", "อร่อยมาก", "anim-text", Word{"อร่อยมาก", 0xFFB020}, M::wiggle, {F::hearts}, 1.4,
     "ชิมแล้วอร่อย คำแรก ฟินอาหาร", S::side, {}},
};

TEST(MotionStickerCatalog, TellingRowsAreWholeAndFirstOfTheirCase) {
    ASSERT_EQ(kTellingRows.size(), 28u);
    std::set<std::size_t> cases;
    for (const MotionSticker& expected : kTellingRows) {
        SCOPED_TRACE(expected.slug);
        std::optional<MotionSticker> found = MotionSticker::find(expected.id());
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, expected);
        cases.insert(expected.art.index());
        for (const MotionSticker& sticker : MotionSticker::all()) {
            if (sticker.art.index() == expected.art.index()) {
                EXPECT_EQ(sticker.slug, expected.slug);
                break;
            }
        }
    }
    EXPECT_EQ(cases.size(), 28u);
}

TEST(MotionStickerCatalog, TextsKeepTheirInvisibleCharacters) {
    const Chat cf = std::get<Chat>(MotionSticker::find("anim:cf")->art);
    EXPECT_EQ(cf.text, "CF ค่ะ \xF0\x9F\x99\x8B\xE2\x80\x8D\xE2\x99\x80\xEF\xB8\x8F");
    EXPECT_EQ(Graphemes::count(cf.text), 7u);
    EXPECT_NEAR(MotionSticker::find("anim:cf")->aspect(), 2.68, 1e-12);
    EXPECT_EQ(std::get<DieCut>(MotionSticker::find("anim:peace")->art).emoji, "\xE2\x9C\x8C\xEF\xB8\x8F");
    EXPECT_EQ(std::get<Emoji>(MotionSticker::find("anim:paws")->art).emoji, "");
    EXPECT_EQ(std::get<Emoji>(MotionSticker::find("anim:fireworks")->art).emoji, "");
    EXPECT_EQ(std::get<Chat>(MotionSticker::find("anim:typing")->art).text, "");
    EXPECT_EQ(std::get<Tap>(MotionSticker::find("anim:like")->art).text, "");
    // New Year texts carry their year as written.
    const Lettering hny = std::get<Lettering>(MotionSticker::find("anim:hny2027")->art);
    EXPECT_EQ(hny.lines.back().text, "2027");
    EXPECT_EQ(std::get<Lettering>(MotionSticker::find("anim:thai-ny")->art).lines.back().text, "2570");
    EXPECT_EQ(std::get<Countdown>(MotionSticker::find("anim:countdown-ny")->art).texts,
              (std::vector<std::string>{"3", "2", "1", "2027"}));
}

TEST(MotionStickerCatalog, GroupsAndTheirSizes) {
    const std::vector<MotionSticker>& all = MotionSticker::all();
    EXPECT_EQ(all[0].slug, "tag-pang");
    EXPECT_EQ(all[76].slug, "merry");
    EXPECT_EQ(all[76].group, "anim-xmas");
    EXPECT_EQ(all[75].group, "anim-retro");
    EXPECT_EQ(all[149].slug, "omg");
    const std::map<std::string, std::size_t> expected{{"anim-thai", 20}, {"anim-sell", 18},  {"anim-create", 22},
                                                      {"anim-retro", 16}, {"anim-xmas", 26}, {"anim-pet", 12},
                                                      {"anim-thing", 12}, {"anim-fest", 12}, {"anim-text", 12}};
    std::map<std::string, std::size_t> counts;
    for (const MotionSticker& sticker : all)
        ++counts[sticker.group];
    EXPECT_EQ(counts, expected);
    std::vector<std::string> ids;
    for (const MotionSticker::Group& group : MotionSticker::baseGroups)
        ids.push_back(std::string(group.id));
    EXPECT_EQ(ids, (std::vector<std::string>{"anim-thai", "anim-sell", "anim-create", "anim-retro", "anim-xmas",
                                             "anim-pet", "anim-thing", "anim-fest", "anim-text"}));
    EXPECT_EQ(MotionSticker::baseGroups[1].label, "ขายของ\u00B7ไลฟ์");
    EXPECT_EQ(MotionSticker::baseGroups[4].label, "คริสต์มาส\u00B7ปีใหม่");
}

TEST(MotionStickerCatalog, FindTakesExactIdsOnly) {
    std::set<std::string> slugs;
    for (const MotionSticker& sticker : MotionSticker::all()) {
        std::optional<MotionSticker> found = MotionSticker::find("anim:" + sticker.slug);
        ASSERT_TRUE(found) << sticker.slug;
        EXPECT_EQ(*found, sticker);
        slugs.insert(sticker.slug);
    }
    EXPECT_EQ(slugs.size(), 150u);
    for (const char* id : {"tag-pang", "ANIM:tag-pang", "anim:TAG-PANG", "anim:tag-pang ", "anim:", "", "anim-xmas",
                           "anim:nothing", "\xFF\xFE"})
        EXPECT_FALSE(MotionSticker::find(id)) << id;
    EXPECT_TRUE(MotionSticker::isMotion("anim:tag-pang"));
    EXPECT_TRUE(MotionSticker::isMotion("anim:not-in-catalogue"));
    EXPECT_FALSE(MotionSticker::isMotion("anim-xmas"));
    EXPECT_FALSE(MotionSticker::isMotion("ANIM:tag-pang"));
}

TEST(MotionStickerCatalog, ResolveTrimsThenTriesIdSlugAndName) {
    struct Case {
        std::string typed;
        std::optional<std::string> slug;
    };
    const Case cases[] = {
        {"  anim:tag-pang\n", "tag-pang"},
        {"\u00A0anim:tag-pang\u2028", "tag-pang"},
        {"\u3000big-teung\r\n", "big-teung"},
        {"tag-pang", "tag-pang"},
        {"ตึงมาก", "big-teung"},
        {"LIVE", "live-now"},
        {"TAG-PANG", std::nullopt},
        {"", std::nullopt},
        {" \n\t", std::nullopt},
        {"anim:", std::nullopt},
        {"\xC0\x80", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::optional<MotionSticker> found = MotionSticker::resolve(c.typed);
        EXPECT_EQ(found ? std::optional<std::string>(found->slug) : std::nullopt, c.slug);
    }
}

sys_seconds at(year_month_day day, hours hour = hours(12)) { return sys_days(day) + hour; }

std::string firstGroup(sys_seconds instant, const UserCalendar& calendar) {
    std::vector<MotionSticker::Group> groups = MotionSticker::groupsOn(instant, calendar);
    EXPECT_EQ(groups.size(), 9u);
    return groups.empty() ? "" : std::string(groups[0].id);
}

TEST(MotionStickerCatalog, FestiveGroupLeadsFromFirstDecemberToSeventhJanuary) {
    const UserCalendar bangkok{"en_US", "Asia/Bangkok"};
    struct Case {
        year_month_day day;
        bool festive;
    };
    const Case cases[] = {
        {2026y / November / 30, false}, {2026y / December / 1, true}, {2026y / December / 25, true},
        {2026y / December / 31, true},  {2027y / January / 1, true},  {2027y / January / 7, true},
        {2027y / January / 8, false},   {2027y / June / 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.day.month()) * 100 + static_cast<unsigned>(c.day.day()));
        std::vector<MotionSticker::Group> groups = MotionSticker::groupsOn(at(c.day), bangkok);
        std::vector<MotionSticker::Group> expected(MotionSticker::baseGroups.begin(), MotionSticker::baseGroups.end());
        if (c.festive) {
            expected.erase(expected.begin() + 4);
            expected.insert(expected.begin(), MotionSticker::baseGroups[4]);
        }
        EXPECT_EQ(groups, expected);
    }
    // One instant, two calendars: 2027-01-07T20:00:00Z is 8 January in
    // Bangkok and 7 January in Los Angeles.
    const sys_seconds instant = at(2027y / January / 7, hours(20));
    EXPECT_EQ(firstGroup(instant, bangkok), "anim-thai");
    EXPECT_EQ(firstGroup(instant, UserCalendar{"en_US", "America/Los_Angeles"}), "anim-xmas");
    // A Thai locale counts its months as the Gregorian calendar does.
    EXPECT_EQ(firstGroup(at(2026y / December / 25), UserCalendar{"th_TH", "Asia/Bangkok"}), "anim-xmas");
}

TEST(MotionStickerCatalog, AiLinesFollowTheDisplayOrder) {
    const UserCalendar bangkok{"en_US", "Asia/Bangkok"};
    std::vector<std::string> lines = MotionSticker::aiLines(at(2026y / December / 25), bangkok);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], MotionSticker::aiRule);
    EXPECT_TRUE(lines[1].starts_with("[คริสต์มาส·ปีใหม่] anim:merry=Merry Christmas หมวกซานต้า: ")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("[คำคมไทย] " + MotionSticker::all()[0].aiLine() + " | " +
                                     MotionSticker::all()[1].aiLine() + " | "));
    EXPECT_TRUE(lines[9].ends_with(MotionSticker::all()[149].aiLine()));
    std::vector<std::string> june = MotionSticker::aiLines(at(2027y / June / 1), bangkok);
    EXPECT_TRUE(june[1].starts_with("[คำคมไทย] "));
    EXPECT_TRUE(june[5].starts_with("[คริสต์มาส·ปีใหม่] "));
}

TEST(MotionStickerCatalog, TheEarlierOfTwoEntriesWithOneIdWins) {
    MotionSticker first{.slug = "a", .name = "first", .group = "g", .art = Rec{}};
    MotionSticker second{.slug = "a", .name = "second", .group = "g", .art = Live{}};
    MotionSticker other{.slug = "b", .name = "other", .group = "g", .art = Rating{}};
    std::unordered_map<std::string, MotionSticker> index = MotionSticker::indexByID({first, other, second});
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index.at("anim:a"), first);
    EXPECT_EQ(index.at("anim:b"), other);
    EXPECT_EQ(MotionSticker::indexByID(MotionSticker::all()).size(), 150u);
}

} // namespace
} // namespace rediv
