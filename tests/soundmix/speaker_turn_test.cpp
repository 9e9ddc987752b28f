#include "soundmix/speaker_turn.h"

#include "support/test_support.h"

namespace rediv {
namespace {

using Turns = std::vector<SpeakerTurn>;

struct TurnsCase {
    const char* name;
    const char* transcript;
    Turns expected;
};

const TurnsCase kTurnsCases[] = {
    {"NoWordLists", R"({"text":"x"})", {}},
    {"NotAnObject", R"([{"speaker_id":"a","start":0,"end":1}])", {}},
    {"Unreadable", R"({"words":[)", {}},
    {"WordsRawThatIsNoListHidesGoodWords",
     R"({"words_raw":"x","words":[{"speaker_id":"a","start":0,"end":1}]})", {}},
    {"AListWithANonObject", R"({"words":[{"speaker_id":"a","start":0,"end":1},3]})", {}},
    {"LongWordCountsForAFewTenths", R"({"words":[{"speaker_id":"a","start":1,"end":3}]})", {{1, 1.3, 1}}},
    {"LaterWordExtendsTheTurn",
     R"({"words":[{"speaker_id":"a","start":1,"end":3},{"speaker_id":"a","start":1.5,"end":1.7}]})",
     {{1, 1.7, 1}}},
    {"JoinBelowTheGapOnly",
     R"({"words":[{"speaker_id":"a","start":0,"end":0.3},{"speaker_id":"a","start":0.8,"end":1.0},
                  {"speaker_id":"a","start":1.6,"end":1.7}]})",
     {{0, 1.0, 1}, {1.6, 1.7, 1}}},
    {"IgnoredWords",
     R"({"words":[{"speaker_id":null,"start":0,"end":1},{"speaker_id":"a","type":"spacing","start":0,"end":1},
                  {"speaker_id":"a","start":"0","end":1},{"speaker_id":"a","start":2},
                  {"speaker_id":"a","start":3,"end":2.5},{"speaker_id":"a","start":4,"end":4},
                  {"start":5,"end":6}]})",
     {{4, 4, 1}}},
    {"LongestTalkerIsSpeakerOne",
     R"({"words":[{"speaker_id":"A","start":0,"end":5},{"speaker_id":"B","start":1,"end":9},
                  {"speaker_id":"B","start":1.2,"end":9},{"speaker_id":"A","start":10,"end":10.1}]})",
     {{0, 0.3, 2}, {1, 1.5, 1}, {10, 10.1, 2}}},
    {"EqualTotalsGoByTheIdentityText",
     R"({"words_raw":[{"speaker_id":"zed","start":0,"end":0.25},{"speaker_id":"amy","start":2,"end":2.25}],
         "words":[{"speaker_id":"x","start":0,"end":1}]})",
     {{0, 0.25, 2}, {2, 2.25, 1}}},
    {"NumberIdsAreIdentitiesToo",
     R"({"words":[{"speaker_id":7,"start":0,"end":1},{"speaker_id":"7","start":1,"end":1.2}]})",
     {{0, 0.3, 1}, {1, 1.2, 1}}},
};

TEST(SpeakerTurn, TurnsFromTranscripts) {
    for (const TurnsCase& c : kTurnsCases) {
        SCOPED_TRACE(c.name);
        const Turns got = SpeakerTurn::turns(c.transcript, 0.6);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].start, c.expected[i].start, 1e-9);
            EXPECT_NEAR(got[i].end, c.expected[i].end, 1e-9);
            EXPECT_EQ(got[i].speaker, c.expected[i].speaker);
        }
    }
}

struct PiecesCase {
    const char* name;
    double from;
    double to;
    Turns turns;
    Turns expected;
};

const PiecesCase kPiecesCases[] = {
    {"NoOverlapGivesNothing", 0, 6, {{6, 8, 1}, {-2, 0, 2}}, {}},
    {"OneTurnCoversTheStretch", 0, 6, {{2, 3, 2}}, {{0, 6, 2}}},
    {"CutInTheMiddleOfTheSilence", 0, 6, {{0, 2, 1}, {3, 5, 2}}, {{0, 2.5, 1}, {2.5, 6, 2}}},
    {"OverlapCutsAtTheReach", 0, 6, {{0, 2, 1}, {1.5, 4, 2}}, {{0, 2, 1}, {2, 6, 2}}},
    {"ShortMiddleIsAbsorbedAndItsNeighboursJoin",
     0,
     6,
     {{0, 2, 1}, {2, 2.1, 2}, {2.1, 4, 1}},
     {{0, 6, 1}}},
    {"ShortMiddleAbsorbedBeforeAnotherSpeaker",
     0,
     6,
     {{0, 2, 1}, {2, 2.1, 2}, {2.1, 4, 3}},
     {{0, 2.1, 1}, {2.1, 6, 3}}},
    {"ShortFirstGoesToTheSecond", 0, 6, {{-1, 0.1, 1}, {0.1, 4, 2}}, {{0, 6, 2}}},
    {"UnsortedTurnsAreSortedFirst", 10, 20, {{15, 18, 2}, {10, 12, 1}}, {{10, 13.5, 1}, {13.5, 20, 2}}},
};

TEST(SpeakerTurn, PiecesTileTheStretch) {
    for (const PiecesCase& c : kPiecesCases) {
        SCOPED_TRACE(c.name);
        const Turns got = SpeakerTurn::pieces(c.from, c.to, c.turns, 0.15);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].start, c.expected[i].start, 1e-9);
            EXPECT_NEAR(got[i].end, c.expected[i].end, 1e-9);
            EXPECT_EQ(got[i].speaker, c.expected[i].speaker);
        }
    }
}

} // namespace
} // namespace rediv
