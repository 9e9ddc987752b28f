#include "retakes/retake_transcript.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "timeline/speech_span_files.h"

namespace rediv {
namespace {

using Sentence = RetakeTranscript::Sentence;

std::vector<std::string> texts(const RetakeTranscript& t) {
    std::vector<std::string> out;
    for (const Sentence& s : t.sentences)
        out.push_back(s.text);
    return out;
}

struct ParseCase {
    const char* name;
    std::string json;
    bool parses;
    std::vector<std::string> sentences;
};

const ParseCase kParseCases[] = {
    {"NotJSON", "{words", false, {}},
    {"NotAnObject", "[1,2]", false, {}},
    {"OnlyRawWords", R"({"words_raw":[{"text":"ก","start":0,"end":1}]})", false, {}},
    {"NumberInWordsDropsTheList", R"({"words":[{"text":"ก","start":0,"end":1}, 3]})", false, {}},
    {"StringStartSkipped", R"({"words":[{"text":"ก","start":"0"},{"text":"ข","start":1,"end":1.2}]})", true, {"ข"}},
    {"GapOfSevenTenthsSplits",
     R"({"words":[{"text":"วันนี้","start":0,"end":0.5},{"text":"ไป","start":1.2,"end":1.5}]})",
     true,
     {"วันนี้", "ไป"}},
    {"GapOfHalfSecondJoins",
     R"({"words":[{"text":"วันนี้","start":0,"end":0.5},{"text":"ไป","start":1.0,"end":1.5}]})",
     true,
     {"วันนี้ ไป"}},
    {"FullStopCloses",
     R"({"words":[{"text":"ดี.","start":0,"end":0.5},{"text":"ไป","start":0.6,"end":1}]})",
     true,
     {"ดี.", "ไป"}},
    {"EllipsisCloses",
     R"({"words":[{"text":"ดี…","start":0,"end":0.5},{"text":"ไป","start":0.6,"end":1}]})",
     true,
     {"ดี…", "ไป"}},
    {"StopInsideWordDoesNotClose",
     R"({"words":[{"text":"a.b","start":0,"end":0.5},{"text":"ไป","start":0.6,"end":1}]})",
     true,
     {"a.b ไป"}},
    {"SpacingPiecesKeepExactText",
     R"({"words":[{"text":" ","start":0,"end":0.1,"type":"spacing"},{"text":"วัน","start":0.1,"end":0.3},
        {"text":"  ","start":0.3,"end":0.3},{"text":"นี้","start":0.35,"end":0.5}]})",
     true,
     {"วัน  นี้"}},
    {"OutOfOrderSorted",
     R"({"words":[{"text":"ข","start":0.5,"end":0.6},{"text":"ก","start":0.1,"end":0.2}]})",
     true,
     {"ก ข"}},
};

class RetakeTranscriptParse : public testing::TestWithParam<ParseCase> {};

TEST_P(RetakeTranscriptParse, FollowsTheFileRules) {
    const ParseCase& c = GetParam();
    std::optional<RetakeTranscript> t = RetakeTranscript::parse("clip", c.json);
    ASSERT_EQ(t.has_value(), c.parses);
    if (t) {
        EXPECT_EQ(texts(*t), c.sentences);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RetakeTranscriptParse, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RetakeTranscript, EndBelowStartIsRaisedAndMissingEndEqualsStart) {
    auto t = RetakeTranscript::parse("c", R"({"words":[{"text":"ก","start":1,"end":0.5},{"text":"ข","start":1.2}]})");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->sentences.size(), 1u);
    EXPECT_EQ(t->sentences[0].words[0].end, 1);
    EXPECT_EQ(t->sentences[0].words[1].end, 1.2);
    EXPECT_EQ(t->duration, 1.2);
}

TEST(RetakeTranscript, PositiveDurationCapsEndsAndOthersAreIgnored) {
    auto capped = RetakeTranscript::parse("c", R"({"duration":1.5,"words":[{"text":"ก","start":1,"end":2}]})");
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->duration, 1.5);
    EXPECT_EQ(capped->sentences[0].end, 1.5);
    auto ignored = RetakeTranscript::parse("c", R"({"duration":0,"words":[{"text":"ก","start":1,"end":2}]})");
    ASSERT_TRUE(ignored);
    EXPECT_EQ(ignored->duration, 2);
}

TEST(RetakeTranscript, PhraseModeHandsOutRawWords) {
    // Two phrases, more raw words than phrases: the last phrase takes the raw
    // word starting exactly at its end, the middle phrase does not.
    const std::string json = R"({"words":[{"text":"ก ข","start":0,"end":1},{"text":"ค","start":1,"end":2}],
        "words_raw":[{"text":"ก","start":0,"end":0.5},{"text":"ข","start":0.5,"end":1},
                     {"text":"ค","start":1,"end":2},{"text":"ง","start":2,"end":2.5},{"text":"จ","start":3,"end":3.5}]})";
    auto t = RetakeTranscript::parse("c", json);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->sentences.size(), 2u);
    EXPECT_EQ(t->sentences[0].words.size(), 2u);
    ASSERT_EQ(t->sentences[1].words.size(), 2u);
    EXPECT_EQ(t->sentences[1].words[1].text, "ง");
    EXPECT_EQ(t->duration, 3.5);
}

TEST(RetakeTranscript, LoadGivesOneTranscriptPerSourceInOrder) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "analyze/transcripts");
    test::writeFile(dir / "analyze/transcripts/a.json", R"({"words":[{"text":"ก","start":0,"end":1}]})");
    test::writeFile(dir / "analyze/transcripts/c.json", "not json");
    auto all = RetakeTranscript::load(dir.path(), {"/m/a.mp4", "/m/b.mov", "/m/c.mp4"});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].sentences.size(), 1u);
    EXPECT_EQ(all[1], (RetakeTranscript{"b", 0, {}}));
    EXPECT_EQ(all[2], (RetakeTranscript{"c", 0, {}}));
}

TEST(SpeechSpanFiles, FindsTheExactNameThenALowerCaseMatchInNameOrder) {
    test::TempDir dir;
    const auto folder = dir / "analyze/transcripts";
    std::filesystem::create_directories(folder);
    test::writeFile(folder / "take1.json", "{}");
    test::writeFile(folder / "TAKE2.JSON", "{}");
    test::writeFile(folder / "Take3.json", "{}");
    test::writeFile(folder / "take3.json", "{}");
    EXPECT_EQ(SpeechSpanFiles::transcriptFile("/m/Take1.MOV", dir.path()), folder / "take1.json");
    EXPECT_EQ(SpeechSpanFiles::transcriptFile("/m/take2.mov", dir.path()), std::nullopt);
    EXPECT_EQ(SpeechSpanFiles::transcriptFile("/m/TAKE3.mp4", dir.path()), folder / "Take3.json");
    EXPECT_EQ(SpeechSpanFiles::transcriptFile("/m/x.mp4", dir / "missing"), std::nullopt);
}

} // namespace
} // namespace rediv
