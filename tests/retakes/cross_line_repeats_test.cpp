#include "retakes/cross_line_repeats.h"

#include <gtest/gtest.h>

#include "retakes/retakes_fixture.h"

namespace rediv {
namespace {

using test::sentence;

std::vector<CrossLineRepeats::Cut> cutsOf(std::vector<RetakeTranscript::Sentence> sentences,
                                          CrossLineRepeats::Options options = {}) {
    return CrossLineRepeats::find({test::transcript("c", std::move(sentences))}, options);
}

TEST(CrossLineRepeats, CutsTheEarlierCopyOfARepeatedEnding) {
    const auto cuts = cutsOf({sentence("วันนี้อากาศดีมาก เราจะไปเที่ยวทะเล", 0, 4),
                              sentence("เราจะไปเที่ยวทะเล กับเพื่อนๆ", 4.5, 8)});
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0].sentence, 0);
    EXPECT_EQ(cuts[0].laterSentence, 1);
    EXPECT_EQ(cuts[0].text, "เราจะไปเที่ยวทะเล");
    EXPECT_GT(cuts[0].start, 1.0);
    EXPECT_EQ(cuts[0].end, 4);
}

TEST(CrossLineRepeats, EdgeCases) {
    CrossLineRepeats::Options off;
    off.lookaheadUnits = 0;
    EXPECT_TRUE(cutsOf({sentence("วันนี้อากาศดีมาก เราจะไปเที่ยวทะเล", 0, 4),
                        sentence("เราจะไปเที่ยวทะเล กับเพื่อนๆ", 4.5, 8)},
                       off)
                    .empty());
    // One phrase before: the match would cover the whole earlier sentence.
    EXPECT_TRUE(cutsOf({sentence("เราจะไปเที่ยวทะเล", 0, 2), sentence("เราจะไปเที่ยวทะเล กับเพื่อนๆ", 2.5, 6)}).empty());
    // Too long a pause.
    EXPECT_TRUE(cutsOf({sentence("วันนี้อากาศดีมาก เราจะไปเที่ยวทะเล", 0, 4),
                        sentence("เราจะไปเที่ยวทะเล กับเพื่อนๆ", 5.6, 8)})
                    .empty());
    // A filler-only sentence between them breaks the chain; a noise line does not.
    EXPECT_TRUE(cutsOf({sentence("วันนี้อากาศดีมาก เราจะไปเที่ยวทะเล", 0, 4), sentence("เอ่อ", 4.1, 4.3),
                        sentence("เราจะไปเที่ยวทะเล กับเพื่อนๆ", 4.5, 8)})
                    .empty());
    EXPECT_EQ(cutsOf({sentence("วันนี้อากาศดีมาก เราจะไปเที่ยวทะเล", 0, 4), sentence("ฮาฮาฮาฮา", 4.1, 4.3),
                      sentence("เราจะไปเที่ยวทะเล กับเพื่อนๆ", 4.5, 8)})
                  .size(),
              1u);
    // A short earlier ending (fewer than 6 scalars in its core).
    EXPECT_TRUE(cutsOf({sentence("วันนี้อากาศดีมาก ไปไหน", 0, 4), sentence("ไปไหน กับเพื่อนๆ", 4.5, 8)}).empty());
}

TEST(CrossLineRepeats, PhrasesGlueLetterlessPiecesToTheNext) {
    const auto phrases = CrossLineRepeats::phrases(sentence("ราคา 20 บาท", 0, 3));
    ASSERT_EQ(phrases.size(), 2u);
    EXPECT_EQ(phrases[0].text, "ราคา");
    EXPECT_EQ(phrases[1].text, "20 บาท");
    EXPECT_TRUE(CrossLineRepeats::hasLetters("ก1"));
    EXPECT_FALSE(CrossLineRepeats::hasLetters("12 !"));
}

} // namespace
} // namespace rediv
