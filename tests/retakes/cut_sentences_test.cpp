#include "retakes/cut_sentences.h"

#include <gtest/gtest.h>

#include "retakes/retakes_fixture.h"

namespace rediv {
namespace {

using test::energyFromSpans;
using test::sentence;

const std::string kLine = "วันนี้เราจะมาสอนทำกาแฟเย็นแบบง่ายๆ ที่บ้านกันนะครับ";

TEST(CutSentences, ShapeWithoutEnergyChangesAndLogsNothing) {
    const auto t = test::transcript("a", {sentence("ab", 0, 1), sentence("cd", 1.1, 2)});
    std::vector<std::string> lines;
    EXPECT_EQ(CutSentences::shape(t, std::nullopt, [&](std::string_view l) { lines.emplace_back(l); }), t);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(CutSentences::load("/nowhere", {}, false).raw.empty());
}

TEST(CutSentences, ShapeLogsCountsAndStretchedSentences) {
    // Two sentences that the sound joins (3.8 s together: not stretched), then
    // one long sentence of three takes.
    const auto t = test::transcript("a", {sentence("วันนี้เรา", 0, 1.8), sentence("จะมาดูกัน", 2.0, 3.8),
                                          sentence("abcdefghijklmnopqrstuvwxyz", 10, 22)});
    const AudioEnergy energy = energyFromSpans(24, {{0, 4.0}, {10.4, 12.6}, {13.6, 15.8}, {16.8, 19.0}});
    std::vector<std::string> lines;
    const RetakeTranscript shaped = CutSentences::shape(t, energy, [&](std::string_view l) { lines.emplace_back(l); });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "RETAKE sentences a: 3 lines → 2 sentences");
    EXPECT_EQ(lines[1], "RETAKE stretched a 10.00-22.00 \"abcdefghijklmnopqrstuvwxyz\" → 3 takes · need 2.0s · "
                        "line -38 dB · runs 3: 10.40-12.60 13.60-15.80 16.80-19.00");
    EXPECT_EQ(shaped.sentences.size(), 4u);
    EXPECT_EQ(shaped.duration, t.duration);
}

TEST(CutSentences, FreeCutDropsRepeatsThatTouchUnreliableSpansAndMergesRanges) {
    // Clip "a": a repeated line (a clear mistake) whose cut merges with a
    // cross-line repeat. Clip "g": a two-second grid holding a repeat.
    const RetakeTranscript a = test::transcript(
        "a", {sentence(kLine, 0, 4), sentence(kLine, 5, 9),
              sentence("วันนี้อากาศดีมาก เราจะไปเที่ยวทะเล", 10, 14), sentence("เราจะไปเที่ยวทะเล กับเพื่อนๆ", 14.5, 18)},
        30);
    std::vector<RetakeTranscript::Sentence> grid;
    for (int i = 0; i < 4; ++i)
        grid.push_back(sentence(i == 2 ? "วันนี้อากาศดีมาก เราจะไปเที่ยวทะเล" : i == 3 ? "เราจะไปเที่ยวทะเล กับเพื่อนๆ"
                                                                              : "ประโยคที่" + std::to_string(i),
                                2.0 * i, 2.0 * i + 2));
    const RetakeTranscript g = test::transcript("g", grid, 30);
    const CutSentences::FreeCut cut = CutSentences::freeCut({{a, g}, {a, g}});
    ASSERT_EQ(cut.repeats.size(), 1u);
    EXPECT_EQ(cut.repeats[0].clip, "a");
    ASSERT_EQ(cut.retakes.count("g"), 0u);
    ASSERT_EQ(cut.retakes.at("a").size(), 2u);
    EXPECT_EQ(cut.retakes.at("a")[0].lower, 0);
    EXPECT_EQ(cut.retakes.at("a")[0].upper, 5); // the pause between the takes is a cue of the group
    EXPECT_EQ(cut.retakes.at("a")[1].upper, 14);
}

TEST(CutSentences, PromptBlockNotesAndLimits) {
    const RetakeTranscript a = test::transcript(
        "a", {sentence(kLine, 0, 4), sentence(kLine, 5, 9), sentence("ขั้นแรก", 10, 11)});
    const RetakeTranscript empty = test::transcript("e", {});
    RetakeFindings findings;
    findings.groups.push_back({{{"a", 0, 0, 4, kLine, true}, {"a", 1, 5, 9, kLine, true}},
                               1,
                               {},
                               RetakeGroup::Kind::mistake,
                               0.7,
                               {}});
    findings.groups.push_back({{{"a", 2, 10, 11, "x", true}, {"a", 0, 0, 4, "x", true}},
                               1,
                               {},
                               RetakeGroup::Kind::unsure,
                               0.5,
                               {}});
    const std::vector<CrossLineRepeats::Cut> repeats{
        {"a", 0, 1, 2.5, 4, "วันนี้เราจะมาสอนทำกาแฟเย็นแบบง่ายๆ ที่บ้านกันนะครับ"}};
    const std::string block = CutSentences::promptBlock({a, empty, a}, findings, repeats);
    const std::string clip = "### a\n"
                             "[0.00–4.00] " + kLine +
                             "  ← พูดผิด/พูดซ้ำ — เทคที่ใช้อยู่ที่ 5.00–9.00 · ท้ายประโยค \"วันนี้เราจะมาสอนทำกาแฟเย็นแบบง่ายๆ ที่\" "
                             "(2.50–4.00) พูดซ้ำต้นประโยคถัดไป\n"
                             "[5.00–9.00] " + kLine + "\n"
                             "[10.00–11.00] ขั้นแรก\n";
    EXPECT_EQ(block, clip + "\n" + clip);
    EXPECT_EQ(CutSentences::promptBlock({a}, std::nullopt, {}, 0), "### a\n…\n");
    EXPECT_EQ(CutSentences::promptBlock({empty}, findings, repeats), "");
    // Room for exactly the first line without its newline (52 characters:
    // a consonant with its marks counts once).
    const std::string first = "[0.00–4.00] " + kLine;
    EXPECT_EQ(CutSentences::promptBlock({a}, std::nullopt, {}, 52), "### a\n" + first + "\n…\n");
    EXPECT_EQ(CutSentences::promptBlock({a}, std::nullopt, {}, 51), "### a\n…\n");
}

} // namespace
} // namespace rediv
