#include "retakes/retake_text.h"

#include <gtest/gtest.h>

#include "retakes/retake_fillers.h"
#include "retakes/retake_noise.h"
#include "retakes/retake_rules.h"

namespace rediv {
namespace {

const RetakeFillerWords& thai() { return RetakeFillerWords::thaiDefault(); }

TEST(RetakeThaiText, PhrasesSplitOnlyAtSpaceLikeCharacters) {
    EXPECT_EQ(RetakeThaiText::phrases("   "), std::vector<std::string>{});
    EXPECT_EQ(RetakeThaiText::phrases("วันนี้  ไปไหน"), (std::vector<std::string>{"วันนี้", "ไปไหน"}));
    EXPECT_EQ(RetakeThaiText::phrases("วันนี้เราจะมาดู"), std::vector<std::string>{"วันนี้เราจะมาดู"});
    EXPECT_EQ(RetakeThaiText::phrases("ก\u200bข\nค"), (std::vector<std::string>{"ก", "ข", "ค"}));
}

TEST(RetakeThaiText, CompactAndStripKeepTheirOwnSets) {
    EXPECT_EQ(RetakeThaiText::compact(" ก ข\t!\u200b"), "กข!");
    EXPECT_EQ(RetakeThaiText::stripPunctuation("ดีๆ, ครับ! +5"), "ดีครับ5");
}

struct CoreCase {
    const char* text;
    const char* core;
};

TEST(RetakeThaiText, CoreDropsFillersParticlesAndExclamations) {
    const CoreCase cases[] = {
        {"เอ่อ วันนี้เราจะมาดู นะครับ", "วันนี้เราจะมาดู"},
        {"เอ่อ ครับ", ""},
        {"โอ้โห นะครับ", ""},
        {"วันนี้ดีนะครับ", "วันนี้ดี"},
        {"แบบว่า", ""},
        {"แบบว่าวันนี้", "วันนี้"},
        {"เอ่อวันนี้", "วันนี้"},
        {"Hello, World!", "helloworld"},
        {"วันนี้ แบบ ดี", "วันนี้ดี"},
    };
    for (const CoreCase& c : cases)
        EXPECT_EQ(RetakeThaiText::core(c.text, thai()), c.core) << c.text;
}

TEST(RetakeFillerWords, WordsMatchWholeCharactersOnly) {
    // "เอ" is not a filler word of its own and cannot begin "เอ่อ" either.
    const RetakeFillerWords words{{"เอ"}, {"เอ"}, {}, {}};
    EXPECT_FALSE(words.isFillerOnly("เอ่อ"));
    EXPECT_EQ(words.stripLeading("เอ่อวันนี้"), "เอ่อวันนี้");
    EXPECT_TRUE(words.isFillerOnly("เอเอ"));
}

TEST(RetakeFillerWords, DefaultListsAndTheirTests) {
    EXPECT_EQ(std::vector<std::string>(thai().particles.begin(), thai().particles.begin() + 3),
              (std::vector<std::string>{"นะครับผม", "ครับผม", "นะครับ"}));
    EXPECT_EQ(thai().exclamations.back(), "วู้");
    EXPECT_EQ(thai().stripLeading("อืม"), "อืม");
    EXPECT_EQ(thai().stripLeading("เอ่อวันนี้"), "วันนี้");
    EXPECT_TRUE(thai().isFillerOnly(""));
    EXPECT_FALSE(thai().isExclamationOnly(""));
    EXPECT_TRUE(thai().isFillerOnly("เอ่อครับ"));
    EXPECT_FALSE(thai().isExclamationOnly("เอ่อครับ"));
    EXPECT_TRUE(thai().isExclamationOnly("โอ้โหนะครับ"));
}

TEST(RetakeNoiseCheck, JudgesShortTextsAndChunksLongOnes) {
    EXPECT_FALSE(RetakeNoiseCheck::isNoise("ฮาฮาฮ"));
    EXPECT_TRUE(RetakeNoiseCheck::isNoise("ฮาฮาฮา"));
    EXPECT_FALSE(RetakeNoiseCheck::isNoise("วันนี้เราจะมาดูวิธีทำกาแฟเย็นแบบง่ายๆที่บ้าน"));
    std::string said;
    for (int i = 0; i < 40; ++i)
        said += "ใช่ ";
    EXPECT_TRUE(RetakeNoiseCheck::isNoise(said));
    // 200 scalars of ordinary text are three chunks, none of them noise.
    std::string line = "วันนี้เราจะมาดูวิธีทำกาแฟเย็นแบบง่ายที่บ้านกันนะครับ ขั้นแรกเตรียมน้ำร้อนและผงกาแฟให้พร้อม "
                       "แล้วค่อยเทนมสดลงไปคนให้เข้ากันจนหอมกรุ่น จากนั้นใส่น้ำแข็งแล้วชิมรสชาติดูว่าหวานพอหรือยัง";
    EXPECT_FALSE(RetakeNoiseCheck::isNoise(line));
}

TEST(RetakeNoiseCheck, DeflatedCountIsTheRawStreamSize) {
    ASSERT_TRUE(RetakeNoiseCheck::deflatedCount(""));
    EXPECT_GE(*RetakeNoiseCheck::deflatedCount(""), 1u);
    const std::string repeated(300, 'a');
    EXPECT_LT(*RetakeNoiseCheck::deflatedCount(repeated), 20u);
}

TEST(RetakeThaiText, MeasuresCountScalars) {
    EXPECT_EQ(RetakeThaiText::commonPrefixLength("วันนี้", "วันนี้"), 6u);
    EXPECT_EQ(RetakeThaiText::commonPrefixLength("", "ก"), 0u);
    EXPECT_EQ(RetakeThaiText::longestCommonRun("", "ก"), 0u);
    EXPECT_EQ(RetakeThaiText::longestCommonRun("xxabcdy", "zabcdz"), 4u);
    EXPECT_EQ(RetakeThaiText::dice("a", "a"), 1);
    EXPECT_EQ(RetakeThaiText::dice("", ""), 0);
    EXPECT_EQ(RetakeThaiText::dice("a", "b"), 0);
    // "abab" has ab twice, "abc" once: one match of 3 + 2 bigrams.
    EXPECT_DOUBLE_EQ(RetakeThaiText::dice("abab", "abc"), 2.0 * 1 / 5);
    // The same two marks in either order are one bigram.
    EXPECT_EQ(RetakeThaiText::dice("\u0e38\u0e48", "\u0e48\u0e38"), 1);
    EXPECT_EQ(RetakeThaiText::editSimilarity("", ""), 1);
    EXPECT_EQ(RetakeThaiText::editSimilarity("", "a"), 0);
    EXPECT_EQ(RetakeThaiText::editSimilarity("abcd", "abxd"), 0.75);
    EXPECT_NE(RetakeThaiText::editSimilarity("\u0e38\u0e48", "\u0e48\u0e38"), 1);
}

struct RuleCase {
    const char* name;
    const char* earlier;
    const char* later;
    bool retake;
    bool stutter;
};

TEST(RetakeRules, LinkCoresByTheirOwnThresholds) {
    const RuleCase cases[] = {
        {"ThreeScalarsNeverLink", "abc", "abc", false, false},
        {"EqualFourScalars", "abcd", "abcd", true, true},
        {"LaterBeginsWithEarlier", "abcdef", "abcdefghij", true, true},
        {"SharedBeginningOfSix", "abcdefghij", "abcdefxyzw", true, false},
        {"FiveScalarsOneDifference", "abcde", "abxde", false, false},
        {"EarlierLongerSharesItsStart", "abcdefghij", "abcdef", true, false},
        {"CommonRunOfSeven", "xyzabcdefgh", "abcdefghqq", true, false},
        {"DifferentLines", "abcdefgh", "qrstuvwx", false, false},
        {"CanonicallyEqual", "ab\u0e38\u0e48", "ab\u0e48\u0e38", true, true},
    };
    const RetakeRules rules;
    for (const RuleCase& c : cases) {
        EXPECT_EQ(rules.isRetake(c.earlier, c.later), c.retake) << c.name;
        EXPECT_EQ(rules.isStutter(c.earlier, c.later), c.stutter) << c.name;
    }
}

TEST(RetakeRules, PairsBeyondTheTableLimitDoNotMatch) {
    const std::string a(5000, 'a');
    std::string b = a;
    b[0] = 'b';
    EXPECT_TRUE(fitsRetakeTable(3999, 3999));
    EXPECT_FALSE(fitsRetakeTable(4000, 4000));
    EXPECT_FALSE(RetakeRules().isStutter(a, b));
    EXPECT_FALSE(RetakeRules().isRetake(a, b));
    EXPECT_FALSE(RetakeRules().isRetake(a, a));
}

} // namespace
} // namespace rediv
