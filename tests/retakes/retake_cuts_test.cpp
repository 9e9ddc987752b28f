#include "retakes/retake_cuts.h"

#include <gtest/gtest.h>

#include "retakes/retakes_fixture.h"

namespace rediv {
namespace {

using RetakeCuts::RangesByClip;
using test::sentence;

RetakeTranscript gridOf(std::vector<double> lengths, double start = 0, double gap = 0) {
    std::vector<RetakeTranscript::Sentence> sentences;
    double at = start;
    for (double length : lengths) {
        sentences.push_back(sentence("ก", at, at + length));
        at += length + gap;
    }
    return test::transcript("c", sentences);
}

void expectRanges(const RangesByClip& actual, const RangesByClip& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [clip, ranges] : expected) {
        ASSERT_TRUE(actual.count(clip)) << clip;
        const std::vector<TimeRange>& got = actual.at(clip);
        ASSERT_EQ(got.size(), ranges.size()) << clip;
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            EXPECT_NEAR(got[i].lower, ranges[i].lower, 1e-9);
            EXPECT_NEAR(got[i].upper, ranges[i].upper, 1e-9);
        }
    }
}

TEST(RetakeCuts, GridSpansNeedFourBackToBackSentences) {
    expectRanges(RetakeCuts::gridSpans({gridOf({2, 2, 2, 2, 2, 2})}), {{"c", {{0, 12}}}});
    expectRanges(RetakeCuts::gridSpans({gridOf({2, 2, 2})}), {});
    expectRanges(RetakeCuts::gridSpans({gridOf({2, 2, 2, 1.4, 2, 2})}), {{"c", {{0, 7.4}}}});
    expectRanges(RetakeCuts::gridSpans({gridOf({2, 2, 2, 2}, 0, 0.05)}), {});
    expectRanges(RetakeCuts::gridSpans({gridOf({2, 2, 2, 2}, 0, 0.01)}), {{"c", {{0, 8.03}}}});
    expectRanges(RetakeCuts::gridSpans({gridOf({2, 2, 2, 2}), gridOf({2, 2, 2, 2}, 108)}), {{"c", {{0, 116}}}});
    expectRanges(RetakeCuts::gridSpans({gridOf({2, 2, 2, 2}), gridOf({2, 2, 2, 2}, 138)}),
                 {{"c", {{0, 8}, {138, 146}}}});
}

RetakeGroup group(std::vector<RetakeGroup::Take> takes, int keeper = -1, double confidence = 0.95,
                  RetakeGroup::Kind kind = RetakeGroup::Kind::mistake) {
    const int k = keeper < 0 ? static_cast<int>(takes.size()) - 1 : keeper;
    return {std::move(takes), k, {}, kind, confidence, {}};
}

RetakeGroup::Take take(double start, double end, std::string text = "วันนี้เราจะมาดูวิธีทำกาแฟ") {
    return {"c", 0, start, end, std::move(text), true};
}

TEST(RetakeCuts, OnlyClearGroupsAreCut) {
    EXPECT_TRUE(RetakeCuts::isClearRetake(group({take(0, 1), take(2, 3)})));
    EXPECT_FALSE(RetakeCuts::isClearRetake(group({take(0, 1), take(2, 3)}, -1, 0.5, RetakeGroup::Kind::unsure)));
    EXPECT_FALSE(RetakeCuts::isClearRetake(group({take(0, 1)})));
    EXPECT_FALSE(RetakeCuts::isClearRetake(group(std::vector<RetakeGroup::Take>(7, take(0, 1)))));
    EXPECT_FALSE(RetakeCuts::isClearRetake(group({take(0, 1), take(2, 3)}), {{"c", {{1.99, 10}}}}));
    // Fifteen letters (spaces and punctuation do not count) against sixteen.
    const std::string fifteen = "abcde fghij, klmno!";
    const std::string sixteen = "abcde fghij klmnop";
    EXPECT_FALSE(RetakeCuts::isClearRetake(group({take(0, 1, fifteen), take(2, 3, sixteen)}, -1, 0.85)));
    EXPECT_TRUE(RetakeCuts::isClearRetake(group({take(0, 1, sixteen), take(2, 3, sixteen)}, -1, 0.85)));
    EXPECT_TRUE(RetakeCuts::isClearRetake(group({take(0, 1, fifteen), take(2, 3, sixteen)}, -1, 0.9)));
}

TEST(RetakeCuts, RangesSpareEveryKeeperAndMergeNearTakes) {
    RetakeFindings findings;
    findings.groups.push_back(group({take(0, 2), take(2.2, 4), take(5, 7)}));
    findings.groups.push_back(group({take(10, 12), take(12.5, 14), take(15, 16)}));
    // A second group whose keeper overlaps the first group's cut takes.
    findings.groups.push_back(group({take(20, 21), take(1, 1.5)}));
    findings.groups[0].cues.push_back({"c", -1, 4, 5, "", RetakeGroup::Cue::Kind::gap, false});
    expectRanges(RetakeCuts::retakesByClip(findings), {{"c", {{0, 1}, {1.5, 5}, {10, 12}, {12.5, 14}, {20, 21}}}});
    EXPECT_EQ(RetakeCuts::retakesByClip({}), RangesByClip{});
}

TEST(RetakeCuts, JoinAndSubtract) {
    EXPECT_EQ(RetakeCuts::join({}, 0), std::vector<TimeRange>{});
    EXPECT_EQ(RetakeCuts::join({{5, 6}, {0, 1}, {1, 2}}, 0), (std::vector<TimeRange>{{0, 2}, {5, 6}}));
    EXPECT_EQ(RetakeCuts::subtract({{0, 10}}, {2, 3}), std::vector<TimeRange>{});
    EXPECT_EQ(RetakeCuts::subtract({{4, 5}}, {2, 8}), (std::vector<TimeRange>{{2, 4}, {5, 8}}));
    EXPECT_EQ(RetakeCuts::subtract({{0, 2}}, {2, 8}), (std::vector<TimeRange>{{2, 8}}));
}

} // namespace
} // namespace rediv
