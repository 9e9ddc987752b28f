#include "retakes/retake_units.h"

#include <gtest/gtest.h>

#include "retakes/retake_unicode.h"
#include "retakes/retakes_fixture.h"

namespace rediv {
namespace {

using RetakeFinder::CountIn;
using RetakeFinder::Hunk;
using RetakeFinder::Link;
using test::sentence;

std::u32string s32(std::string_view text) { return RetakeUnicode::scalars(text); }

TEST(RetakeFinderUnits, CountInHeads) {
    struct Case {
        const char* text;
        std::optional<CountIn> expected;
    };
    const Case cases[] = {
        {"หนึ่ง สอง สาม แอ็คชั่น วันนี้", CountIn{19, 22}},
        {"1 2 3", CountIn{3, 5}},
        {"3 2 1 ไป", CountIn{5, 8}},
        {"หนึ่ง วันนี้", std::nullopt},
        {"12 3", std::nullopt},
        {"1-2 3", std::nullopt},
        {"1 3 5", std::nullopt},
        {"One, Two! three", CountIn{11, 15}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RetakeFinder::countInHead(c.text), c.expected) << c.text;
}

TEST(RetakeFinderUnits, LaughterAndSkeleton) {
    EXPECT_TRUE(RetakeFinder::isLaugh("ฮ่าๆๆ"));
    EXPECT_TRUE(RetakeFinder::isLaugh("55555"));
    EXPECT_TRUE(RetakeFinder::isLaugh("Ha ha HA!"));
    EXPECT_FALSE(RetakeFinder::isLaugh("ฮ"));
    EXPECT_FALSE(RetakeFinder::isLaugh("55"));
    EXPECT_FALSE(RetakeFinder::isLaugh("ฮ่าวันนี้"));
    EXPECT_EQ(RetakeFinder::skeleton("ไม่ใช่ABC"), s32("ไมใชabc"));
}

TEST(RetakeFinderUnits, NumbersAreRunsOfDigitsOrNumberWords) {
    EXPECT_EQ(RetakeFinder::numbers("ราคา1,500บาทสิบสองชิ้น"),
              (std::vector<std::string>{"1", "500", "สิบ", "สอง"}));
    EXPECT_EQ(RetakeFinder::numbers("๒๐ปี"), std::vector<std::string>{"๒๐"});
}

TEST(RetakeFinderUnits, Differences) {
    EXPECT_EQ(RetakeFinder::differences(U"", U""), std::vector<Hunk>{});
    EXPECT_EQ(RetakeFinder::differences(U"", U"ab"), (std::vector<Hunk>{{0, 2, false, true}}));
    EXPECT_EQ(RetakeFinder::differences(U"abcdef", U"abXdef"), (std::vector<Hunk>{{1, 1, true, false}}));
    EXPECT_EQ(RetakeFinder::differences(s32("กขคงจ"), s32("กขคงจฉช")), (std::vector<Hunk>{{0, 2, false, true}}));
    EXPECT_EQ(RetakeFinder::differences(s32("กขคงจ"), s32("กฉฉคงจ")), (std::vector<Hunk>{{1, 2, false, false}}));
}

TEST(RetakeFinderUnits, LinkTest) {
    const RetakeFinderOptions o;
    struct Case {
        const char* name;
        std::string a;
        std::string b;
        std::vector<std::string> na;
        std::vector<std::string> nb;
        std::optional<Link> expected;
    };
    const Case cases[] = {
        {"IdenticalFourScalars", "กขคง", "กขคง", {}, {}, Link::same},
        {"DifferentFiveScalars", "กขคงจ", "กขคงฉ", {}, {}, std::nullopt},
        {"DifferentEnding", "วันนี้เราจะมาดูกันครับ", "วันนี้เราจะมาดูกันจ้า", {}, {}, Link::same},
        {"DifferentNumber", "ราคาสินค้า20บาทเท่านั้น", "ราคาสินค้า30บาทเท่านั้น", {"20"}, {"30"}, Link::variation},
        {"NumberByDigitOnly", "ราคาสินค้า20บาทเท่านั้น", "ราคาสินค้า30บาทเท่านั้น", {}, {}, Link::variation},
        {"Unrelated", "วันนี้อากาศดีมาก", "พรุ่งนี้ไปทะเลกัน", {}, {}, std::nullopt},
        {"RunOnAtEndIsSame", "วันนี้เราจะมาดูกัน", "วันนี้เราจะมาดูกันว่าทำยังไง", {}, {}, Link::same},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RetakeFinder::link(s32(c.a), s32(c.b), c.na, c.nb, o), c.expected) << c.name;
}

TEST(RetakeFinderUnits, TimeOfScalar) {
    const auto s = sentence("ab cd", 1, 3, {{"ab", 1.2, 1.6}, {"cd", 2.0, 2.5}});
    EXPECT_EQ(RetakeFinder::timeOfScalar(0, s), 1.2);
    EXPECT_EQ(RetakeFinder::timeOfScalar(2, s), 2.0);
    EXPECT_EQ(RetakeFinder::timeOfScalar(4, s), 3);
    EXPECT_EQ(RetakeFinder::timeOfScalar(0, sentence("abcd", 1, 3)), 1);
    EXPECT_EQ(RetakeFinder::timeOfScalar(2, sentence("abcd", 1, 3)), 2);
    // An untrusted word (starting long before the sentence) means an estimate.
    EXPECT_EQ(RetakeFinder::timeOfScalar(2, sentence("abcd", 1, 3, {{"ab", 0, 0.2}})), 2);
}

TEST(RetakeFinderUnits, UnitsOfACountInAndOfSkippedSentences) {
    const std::vector<RetakeTranscript::Word> words{
        {"หนึ่ง", 0, 0.3}, {"สอง", 0.4, 0.6}, {"สาม", 0.7, 0.9}, {"แอ็คชั่น", 1.0, 1.4}, {"วันนี้", 2.0, 2.5}, {"ดีมาก", 2.6, 3}};
    const RetakeTranscript t = test::transcript(
        "clip", {sentence("ก", 5, 5), sentence("หนึ่ง สอง สาม แอ็คชั่น วันนี้ ดีมาก", 0, 3, words), sentence("ข", 20, 21)},
        10);
    const auto units = RetakeFinder::units({t}, {});
    ASSERT_EQ(units.size(), 1u);
    const RetakeFinder::Unit& u = units[0];
    EXPECT_EQ(u.sentence, 1);
    EXPECT_EQ(u.text, "วันนี้ ดีมาก");
    EXPECT_EQ(u.head, 2.0);
    EXPECT_EQ(u.start, 2.0);
    EXPECT_EQ(u.lineStart, 0);
    EXPECT_EQ(u.firstWord, 2.0);
    EXPECT_FALSE(u.wholeCountIn);
}

TEST(RetakeFinderUnits, CueFlagsMatchWholeCharacters) {
    const RetakeTranscript t = test::transcript(
        "clip", {sentence("วันนี้เราจะพูดเรื่องกาแฟ เอาใหม่", 0, 3), sentence("เดี๋ยวก่อน", 4, 5),
                 sentence("เหี้ย พูดผิด", 6, 7), sentence("วันนี้เราจะพูดเรื่องแบบ", 8, 9)});
    const auto units = RetakeFinder::units({t}, {});
    ASSERT_EQ(units.size(), 4u);
    EXPECT_TRUE(units[0].strong);
    EXPECT_TRUE(units[0].tailCue);
    EXPECT_TRUE(units[1].strong);
    EXPECT_TRUE(units[1].weak);
    EXPECT_FALSE(units[1].tailCue);
    EXPECT_TRUE(units[2].swear);
    EXPECT_TRUE(units[3].hanging);
}

} // namespace
} // namespace rediv
