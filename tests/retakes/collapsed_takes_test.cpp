#include "retakes/collapsed_takes.h"

#include <gtest/gtest.h>

#include "retakes/retakes_fixture.h"

namespace rediv {
namespace {

using test::energyFromSpans;
using test::sentence;

// 26 spoken letters: 2 s needed at 13 letters a second.
const std::string kLine = "abcdefghijklmnopqrstuvwxyz";

TEST(CollapsedTakes, NeedCountsSpokenLettersOnly) {
    // 13 base characters with 10 signs above or below them need 1 s.
    EXPECT_DOUBLE_EQ(CollapsedTakes::need("กิ่กี่กึ่กื่กุ่ก ก ก ก ก ก ก, ก"), 1.0);
    EXPECT_FALSE(CollapsedTakes::stretched(sentence("ก", 0, 3.9)));
    EXPECT_TRUE(CollapsedTakes::stretched(sentence("ก", 0, 4)));
    EXPECT_FALSE(CollapsedTakes::stretched(sentence(kLine, 0, 4.9)));
    EXPECT_TRUE(CollapsedTakes::stretched(sentence(kLine, 0, 5)));
}

TEST(CollapsedTakes, VoiceRunsBridgeShortGapsAndDropTinyRuns) {
    const AudioEnergy energy = energyFromSpans(10, {{1, 2}, {2.1, 3}, {5, 5.1}, {6, 6.5}});
    const auto runs = CollapsedTakes::voiceRuns(energy, 0, 10);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_DOUBLE_EQ(runs[0].first, 1);
    EXPECT_DOUBLE_EQ(runs[0].second, 3);
    EXPECT_DOUBLE_EQ(runs[1].first, 6);
}

TEST(CollapsedTakes, ThreeBurstsMakeThreeTakes) {
    const auto s = sentence(kLine, 0, 12, {{"a", 0.5, 1}, {"b", 6.7, 7}});
    const AudioEnergy energy = energyFromSpans(12, {{0.4, 2.6}, {3.6, 5.8}, {6.8, 9.0}});
    std::string why;
    const auto takes = CollapsedTakes::takes(s, energy, {}, why);
    ASSERT_TRUE(takes);
    ASSERT_EQ(takes->size(), 3u);
    EXPECT_EQ(why, "need 2.0s · line -38 dB · runs 3: 0.40-2.60 3.60-5.80 6.80-9.00");

    const auto split = CollapsedTakes::split({s}, energy);
    ASSERT_EQ(split.size(), 3u);
    EXPECT_EQ(split[0].text, kLine);
    EXPECT_TRUE(split[0].words.empty());
    EXPECT_TRUE(split[1].words.empty());
    EXPECT_NEAR(split[2].start, 6.75, 1e-9);
    EXPECT_EQ(split[2].end, 12);
    EXPECT_EQ(split[2].words.size(), 1u);
}

TEST(CollapsedTakes, ExplainsWhyASentenceStaysWhole) {
    const auto s = sentence(kLine, 0, 12);
    struct Case {
        AudioEnergy energy;
        std::string ending;
    };
    const Case cases[] = {
        {energyFromSpans(12, {{0.4, 9}}), " · one run of voice"},
        {energyFromSpans(12, {{0.4, 2.6}, {2.85, 5}}), " · no pause of 0.3 s"},
        {energyFromSpans(12, {{0.4, 1.0}, {3.6, 4.2}}), " · one take"},
        {energyFromSpans(12, {{0.4, 0.7}, {3.6, 5.8}}), " · earlier voice 0.3s too little"},
        {energyFromSpans(12, {{0.4, 2.6}, {3.6, 8.8}}), " · last take 5.2s too long"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(CollapsedTakes::takes(s, c.energy, {}, why));
        EXPECT_TRUE(why.ends_with(c.ending)) << why;
    }
    std::string why;
    EXPECT_FALSE(CollapsedTakes::takes(sentence("ab", 0, 1), energyFromSpans(2, {{0, 1}}), {}, why));
    EXPECT_EQ(why, "not stretched");
}

TEST(CollapsedTakes, DiagnosisLinesAndNoEnergy) {
    const std::vector<RetakeTranscript::Sentence> sentences{sentence("ab", 0, 1), sentence(kLine, 0, 12)};
    EXPECT_EQ(CollapsedTakes::diagnose(sentences, std::nullopt),
              std::vector<std::string>{"0.00-12.00 \"abcdefghijklmnopqrstuvwxyz\" · no sound measured"});
    const auto lines = CollapsedTakes::diagnose(sentences, energyFromSpans(12, {{0.4, 9}}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("0.00-12.00 \"abcdefghijklmnopqrstuvwxyz\" → not split · need 2.0s")) << lines[0];
    EXPECT_EQ(CollapsedTakes::split(sentences, std::nullopt), sentences);
}

} // namespace
} // namespace rediv
