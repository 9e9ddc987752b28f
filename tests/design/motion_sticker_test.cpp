#include "design/motion_sticker.h"

#include <cmath>
#include <unordered_set>

#include "support/test_support.h"

namespace rediv {
namespace {

using namespace StickerArt;
using Move = MotionSticker::Move;
using Spot = MotionSticker::Spot;
using Season = MotionSticker::Season;

MotionSticker withArt(Art art, double loop = 1.6) {
    return MotionSticker{.slug = "s", .name = "n", .group = "g", .art = std::move(art), .loop = loop};
}

struct AspectCase {
    const char* name;
    Art art;
    double aspect;
};

// "ขอให้ปัง" is six characters (eight code points, 24 bytes); ten- and
// fifteen-letter texts reach the upper limits.
const std::string kSix = "ขอให้ปัง";
const std::string kTen = "abcdefghij";
const std::string kEleven = "abcdefghijk";

const AspectCase kAspectCases[] = {
    {"Emoji", Emoji{"🐱"}, 1.0},
    {"DieCut", DieCut{"\u270C\uFE0F"}, 1.0},
    {"Pointer", Pointer{PointerKind::hand}, 1.0},
    {"Seal", Seal{kTen, 0, 0}, 1.0},
    {"Countdown", Countdown{{"3", "2", "1"}}, 1.0},
    {"Drawn", Drawn{DrawnKind::wreath}, 1.0},
    {"BadgeEmptyAtLowerLimit", Badge{"", 0, 0, 0}, 1.5},
    {"BadgeSix", Badge{kSix, 0, 0, 0}, 2.66},
    {"BadgeTenAtUpperLimit", Badge{kTen, 0, 0, 0}, 3.4},
    {"WordTwoAtLowerLimit", Word{"ab", 0}, 1.5},
    {"WordSix", Word{kSix, 0}, 2.66},
    {"Burst", Burst{kTen, 0, 0}, 1.25},
    {"NameTag", NameTag{kSix, 0}, 1.3},
    {"RoadSign", RoadSign{"a", "b"}, 1.05},
    {"Signpost", Signpost{"a", "b"}, 1.15},
    {"HashtagEmptyAtLowerLimit", Hashtag{"", 0, 0}, 1.5},
    {"HashtagSix", Hashtag{kSix, 0, 0}, 2.74},
    {"HashtagTenAtUpperLimit", Hashtag{kTen, 0, 0}, 3.4},
    {"ChunkySix", Chunky{kSix, 0, 0, Face::kanit}, 2.74},
    {"ChatMessageEmptyAtLowerLimit", Chat{"", ChatKind::message}, 1.6},
    {"ChatMessageWithZeroWidthJoiner", Chat{"CF ค่ะ \U0001F64B\u200D\u2640\uFE0F", ChatKind::message}, 2.68},
    {"ChatMessageTenAtUpperLimit", Chat{kTen, ChatKind::message}, 3.0},
    {"ChatComicEmptyAtLowerLimit", Chat{"", ChatKind::comic}, 1.4},
    {"ChatThinkSix", Chat{kSix, ChatKind::think}, 2.36},
    {"ChatComicTenAtUpperLimit", Chat{kTen, ChatKind::comic}, 2.6},
    {"ChatTypingIgnoresText", Chat{kTen, ChatKind::typing}, 1.5},
    {"TapLikeIgnoresText", Tap{kTen, TapKind::like}, 1.1},
    {"TapFollowEmptyAtLowerLimit", Tap{"", TapKind::follow}, 2.0},
    {"TapBellSix", Tap{kSix, TapKind::bell}, 2.52},
    {"TapCartTenAtUpperLimit", Tap{kTen, TapKind::cart}, 3.0},
    {"Stamp", Stamp{"🎄", "Merry", 0}, 0.9},
    {"Calendar", Calendar{"DEC", "24", 0}, 0.9},
    {"TicketEmptyAtLowerLimit", Ticket{"", 0, 0}, 1.7},
    {"TicketTenAtUpperLimit", Ticket{kTen, 0, 0}, 3.2},
    {"TapeSix", Tape{kSix, 0}, 2.34},
    {"RubberEmptyAtLowerLimit", Rubber{"", 0}, 1.6},
    {"RubberSix", Rubber{kSix, 0}, 1.9},
    {"RubberElevenAtUpperLimit", Rubber{kEleven, 0}, 2.8},
    {"DoodleArrow", Doodle{DoodleKind::arrow, 0}, 1.4},
    {"DoodleCircle", Doodle{DoodleKind::circle, 0}, 1.4},
    {"DoodleUnderline", Doodle{DoodleKind::underline, 0}, 2.4},
    {"DoodleSquiggle", Doodle{DoodleKind::squiggle, 0}, 2.4},
    {"DoodleLines", Doodle{DoodleKind::lines, 0}, 1.0},
    {"LetteringWithoutLinesAtLowerLimit", Lettering{{}, true}, 1.3},
    {"LetteringLongestLine", Lettering{{{"ab", 0}, {kSix, 0}}, false}, 1.6},
    {"LetteringFifteenAtUpperLimit", Lettering{{{kTen + "abcde", 0}}, false}, 2.4},
    {"Price", Price{"฿199", "฿299"}, 1.6},
    {"Loading", Loading{kTen}, 2.4},
    {"Rec", Rec{}, 1.6},
    {"Live", Live{}, 2.0},
    {"Rating", Rating{}, 2.2},
};

class MotionStickerAspect : public testing::TestWithParam<AspectCase> {};

TEST_P(MotionStickerAspect, FollowsTheArtsRule) {
    const AspectCase& c = GetParam();
    EXPECT_NEAR(withArt(c.art).aspect(), c.aspect, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Table, MotionStickerAspect, testing::ValuesIn(kAspectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MotionSticker, FrameCountRoundsHalvesUpAndKeepsTwo) {
    struct Case {
        double loop;
        std::int64_t frames;
    };
    for (Case c : {Case{0.05, 2}, Case{0, 2}, Case{0.125, 3}, Case{1.6, 32}, Case{2.24, 45}, Case{2.0, 40}}) {
        SCOPED_TRACE(c.loop);
        EXPECT_EQ(withArt(Rec{}, c.loop).frameCount(), c.frames);
    }
}

TEST(MotionSticker, FrameIndexFollowsThePhaseOfTheLoop) {
    // Times are exact in binary: 0.8 / 1.6 is 0.5.
    const MotionSticker sticker = withArt(Rec{}, 1.6);
    EXPECT_EQ(sticker.phase(0.8), 0.5);
    EXPECT_EQ(sticker.frameIndex(0.8), 16);
    EXPECT_EQ(sticker.frameIndex(1.6), 0);
    EXPECT_EQ(sticker.frameIndex(std::nextafter(1.6, 0.0)), 31);
    EXPECT_EQ(sticker.frameIndex(-3), 0);
    EXPECT_EQ(sticker.phase(-3), 0);
    EXPECT_EQ(sticker.frameIndex(std::nan("")), 0);
    const MotionSticker two = withArt(Rec{}, 2.0);
    EXPECT_EQ(two.phase(4.25), 0.125);
    EXPECT_EQ(two.frameIndex(4.25), 5);
    // A zero loop has no finite position.
    EXPECT_EQ(withArt(Rec{}, 0).phase(1), 0);
    EXPECT_EQ(withArt(Rec{}, 0).frameIndex(1), 0);
}

TEST(MotionSticker, DefaultWidthFollowsTheShorterSide) {
    const MotionSticker square = withArt(Emoji{"🐱"});   // aspect 1.0
    const MotionSticker wide = withArt(Badge{kTen, 0, 0, 0}); // aspect 3.4
    const MotionSticker narrow = withArt(Stamp{"🎄", "", 0}); // aspect 0.9
    EXPECT_NEAR(square.defaultWidthPct(1080, 1920), 0.24, 1e-12);
    EXPECT_NEAR(wide.defaultWidthPct(1920, 1080), 0.459, 1e-12);
    EXPECT_NEAR(wide.defaultWidthPct(0, 0), 0.816, 1e-12);
    EXPECT_NEAR(narrow.defaultWidthPct(10000, 100), 0.06, 1e-12);
    // A canvas without finite, positive sides takes the aspect alone, never NaN.
    const double infinity = std::numeric_limits<double>::infinity();
    for (auto [w, h] : {std::pair{infinity, 1920.0}, std::pair{1080.0, infinity}, std::pair{std::nan(""), 1920.0},
                        std::pair{-1080.0, 1920.0}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        EXPECT_NEAR(wide.defaultWidthPct(w, h), 0.816, 1e-12);
    }
}

TEST(MotionSticker, AiLineAndRule) {
    MotionSticker sticker{.slug = "tag-pang", .name = "ป้าย HELLO ขอให้ปัง", .group = "anim-thai",
                          .art = NameTag{"ขอให้ปัง", 0xD62828}, .when = "อวยพร", .spot = Spot::corner};
    EXPECT_EQ(sticker.id(), "anim:tag-pang");
    EXPECT_EQ(sticker.aiLine(), "anim:tag-pang=ป้าย HELLO ขอให้ปัง: อวยพร · มุมบน");
    sticker.season = Season::newyear;
    EXPECT_EQ(sticker.aiLine(), "anim:tag-pang=ป้าย HELLO ขอให้ปัง: อวยพร · มุมบน · เฉพาะปีใหม่ (ปลาย ธ.ค.–ม.ค.)");
    EXPECT_EQ(MotionSticker::aiRule,
              "สติกเกอร์ขยับ (add_sticker ใส่รหัส anim:…): เลือกตัวที่ตรงกับคำพูด/ภาพช่วงนั้นจริง · ถ้าสติกเกอร์มีตัวหนังสือ "
              "ข้อความต้องตรงกับที่พูดหรือเป็นจริง (ห้ามใส่ ลด 50% / ของแท้ / 5 ดาว / ราคา ถ้าคลิปไม่ได้บอก) · "
              "ของเทศกาลใช้เฉพาะคลิปที่พูดถึงเทศกาลนั้น · ไม่เกิน 1 ชิ้นต่อ 3–4 วิ ยาว 1.5–3 วิ · อย่าวางทับหน้าคนหรือซับ · "
              "ไม่ใส่ x/y ก็ได้ แอปวางตามตำแหน่งแนะนำของแต่ละชิ้น");
}

TEST(MotionSticker, DefaultsOfTheMemberwiseForm) {
    const MotionSticker sticker{.slug = "a", .name = "b", .group = "c", .art = Rec{}};
    EXPECT_EQ(sticker.move, Move::none);
    EXPECT_TRUE(sticker.fx.empty());
    EXPECT_EQ(sticker.loop, 1.6);
    EXPECT_EQ(sticker.when, "");
    EXPECT_EQ(sticker.spot, Spot::center);
    EXPECT_FALSE(sticker.season);
    EXPECT_EQ((Line{"x", 1}.face), Face::chonburi);
}

TEST(MotionSticker, RawValuesAreExact) {
    EXPECT_EQ(rawValue(Move::floating), "float");
    EXPECT_EQ(enumFromRaw<Move>("float"), Move::floating);
    EXPECT_FALSE(enumFromRaw<Move>("floating"));
    EXPECT_FALSE(enumFromRaw<Move>("Float"));
    EXPECT_EQ(enumFromRaw<MotionSticker::FX>("speedLines"), MotionSticker::FX::speedLines);
    EXPECT_FALSE(enumFromRaw<MotionSticker::FX>("speedlines"));
    EXPECT_EQ(rawValue(Face::kanit), "Kanit-Black");
    EXPECT_EQ(enumFromRaw<Face>("Mitr-Bold"), Face::mitr);
    EXPECT_EQ(enumFromRaw<Season>("newyear"), Season::newyear);
    EXPECT_FALSE(enumFromRaw<Season>(""));
    for (Move move : EnumCases<Move>::all)
        EXPECT_EQ(enumFromRaw<Move>(rawValue(move)), move);
    for (MotionSticker::FX fx : EnumCases<MotionSticker::FX>::all)
        EXPECT_EQ(enumFromRaw<MotionSticker::FX>(rawValue(fx)), fx);
    EXPECT_EQ(EnumCases<Move>::all.size(), 15u);
    EXPECT_EQ(EnumCases<MotionSticker::FX>::all.size(), 22u);
}

TEST(MotionSticker, SpotsAndSeasons) {
    EXPECT_EQ(EnumCases<Spot>::all, (std::array{Spot::top, Spot::corner, Spot::side, Spot::center, Spot::bottom, Spot::point}));
    EXPECT_EQ(MotionSticker::label(Spot::point), "ข้างของที่พูดถึง");
    EXPECT_EQ(MotionSticker::xy(Spot::corner), (MotionSticker::Point{0.76, 0.17}));
    EXPECT_EQ(MotionSticker::xy(Spot::center), (MotionSticker::Point{0.5, 0.42}));
    EXPECT_EQ(MotionSticker::centerFromBottom(Spot::center), (MotionSticker::Point{0.5, 1 - 0.42}));
    EXPECT_EQ(MotionSticker::centerFromBottom(Spot::top), (MotionSticker::Point{0.5, 1 - 0.2}));
    EXPECT_EQ(MotionSticker::label(Season::xmas), "คริสต์มาส (ธ.ค.)");
    EXPECT_EQ(MotionSticker::label(Season::halloween), "ฮาโลวีน (ต.ค.)");
}

TEST(MotionSticker, EqualStickersHashAlike) {
    MotionSticker a{.slug = "a", .name = "b", .group = "c", .art = Lettering{{{"x", 1}}, true}, .loop = 0.0};
    MotionSticker b = a;
    b.loop = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<MotionSticker>()(a), std::hash<MotionSticker>()(b));
    MotionSticker c = a;
    c.art = Lettering{{{"x", 1}}, false};
    MotionSticker d = a;
    d.season = Season::xmas;
    MotionSticker e = a;
    e.art = Badge{"x", 1, 0, 0};
    EXPECT_NE(a, c);
    EXPECT_NE(a, d);
    EXPECT_NE(a, e);
    std::unordered_set<MotionSticker> set{a, b, c, d, e};
    EXPECT_EQ(set.size(), 4u);
    // Same payload, other case: the case's number takes part.
    EXPECT_NE(StickerArt::hash(Word{"x", 1}), StickerArt::hash(NameTag{"x", 1}));
}

} // namespace
} // namespace rediv
