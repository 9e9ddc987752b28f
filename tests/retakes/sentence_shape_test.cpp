#include "retakes/sentence_shape.h"

#include <gtest/gtest.h>

#include "retakes/retakes_fixture.h"

namespace rediv {
namespace {

using test::energyFromSpans;
using test::sentence;

// 4 s of speech from 0 to 4 with one quiet run around 2.0.
AudioEnergy pauseAtMiddle(double quietSeconds) {
    return energyFromSpans(6, {{0, 2.0 - quietSeconds / 2}, {2.0 + quietSeconds / 2, 4}});
}

// Two halves of six letters each around a space.
const char* kTwoHalves = "abcdef ghijkl";

TEST(SentenceShape, WithoutEnergyNothingChangesNorIsSorted) {
    const std::vector<RetakeTranscript::Sentence> given{sentence("b", 2, 3), sentence("a", 0, 1)};
    EXPECT_EQ(SentenceShape::reshape(given, std::nullopt), given);
    EXPECT_EQ(SentenceShape::reshape(given, AudioEnergy{}), given);
}

TEST(SentenceShape, SplitsAtAPauseNearASpace) {
    auto pieces = SentenceShape::reshape({sentence(kTwoHalves, 0, 4)}, pauseAtMiddle(0.5));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].text, "abcdef");
    EXPECT_EQ(pieces[1].text, "ghijkl");
    EXPECT_DOUBLE_EQ(pieces[0].end, 2.0);
    EXPECT_DOUBLE_EQ(pieces[1].start, 2.0);
    EXPECT_EQ(SentenceShape::reshape({sentence(kTwoHalves, 0, 4)}, pauseAtMiddle(0.4)).size(), 1u);
}

TEST(SentenceShape, NeverSplitsNearTheEdgesOrWithoutSpaces) {
    const AudioEnergy nearStart = energyFromSpans(6, {{0.15, 4}});
    EXPECT_EQ(SentenceShape::reshape({sentence(kTwoHalves, 0, 4)}, nearStart).size(), 1u);
    EXPECT_EQ(SentenceShape::reshape({sentence("วันนี้เราจะมาดูกัน", 0, 4)}, pauseAtMiddle(0.6)).size(), 1u);
}

TEST(SentenceShape, SnapsOnlyWithinItsDistance) {
    // Voiced frames: 35 before the pause, 35 after. A space after 4 of 10
    // letters is estimated at 1.375 s (0.625 s from the pause's middle); after
    // 4 of 12 letters at 1.175 s (0.825 s away).
    EXPECT_EQ(SentenceShape::reshape({sentence("abcd efghij", 0, 4)}, pauseAtMiddle(0.5)).size(), 2u);
    EXPECT_EQ(SentenceShape::reshape({sentence("abcd efghijkl", 0, 4)}, pauseAtMiddle(0.5)).size(), 1u);
}

TEST(SentenceShape, AShortTrailingPieceJoinsThePieceBefore) {
    const RetakeTranscript::Word late{"mnopq", 4.5, 5.0};
    auto pieces = SentenceShape::split(sentence("abcdef ghijkl mnopq", 0, 6, {late}),
                                       {energyFromSpans(8, {{0, 1.75}, {2.25, 3.75}, {4.25, 6}}), -38});
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[1].text, "ghijkl mnopq");
    EXPECT_DOUBLE_EQ(pieces[1].end, 6);
    EXPECT_TRUE(pieces[1].words.empty());
}

TEST(SentenceShape, JoinsAcrossAVoicedGapUnlessAParticleOrARestartStandsThere) {
    const AudioEnergy voiced = energyFromSpans(10, {{0, 4.2}}, -20, -70);
    const auto joined = SentenceShape::reshape({sentence("วันนี้เรา", 0, 2), sentence("จะมาดูกัน", 2.2, 4)}, voiced);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].text, "วันนี้เรา จะมาดูกัน");
    EXPECT_EQ(joined[0].end, 4);

    const AudioEnergy dip = test::energyFromLevels(10, {{0, 4.2, -20}, {2.1, 2.15, -70}});
    EXPECT_EQ(SentenceShape::reshape({sentence("วันนี้เรา", 0, 2), sentence("จะมาดูกัน", 2.2, 4)}, dip).size(), 2u);
    EXPECT_EQ(SentenceShape::reshape({sentence("วันนี้นะครับ", 0, 2), sentence("จะมาดูกัน", 2.2, 4)}, voiced).size(), 2u);
    EXPECT_EQ(SentenceShape::reshape({sentence("abcdefxy", 0, 2), sentence("abcdefzz", 2.2, 4)}, voiced).size(), 2u);
    EXPECT_EQ(SentenceShape::reshape({sentence("abcdexy", 0, 2), sentence("abcde", 2.2, 4)}, voiced).size(), 1u);
}

TEST(SentenceShape, SortsByStart) {
    const AudioEnergy quietGaps = energyFromSpans(20, {{0, 1}, {5, 6}});
    auto out = SentenceShape::reshape({sentence("second", 5, 6), sentence("first", 0, 1)}, quietGaps);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].text, "first");
}

} // namespace
} // namespace rediv
