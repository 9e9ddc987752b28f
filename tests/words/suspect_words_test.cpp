#include "words/suspect_words.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

TEST(SuspectWords, MarksRunsOfLowWords) {
    struct Case {
        const char* name;
        const char* raw;
        std::optional<std::string> expected;
    } cases[] = {
        {"SpaceSplitsRuns",
         R"({"words_raw":[{"text":"ก","type":"word","logprob":0.1},{"text":" ","type":"spacing"},)"
         R"({"text":"ข","type":"word","logprob":0.49}]})",
         "⟦ก⟧ ⟦ข⟧"},
        {"AdjacentShareARun",
         R"({"words_raw":[{"text":"ก","type":"word","logprob":0.1},{"text":"ข","type":"word","logprob":0.2},)"
         R"({"text":"ค","type":"word","logprob":0.5}]})",
         "⟦กข⟧ค"},
        {"TextOrMissingLogprobIsNotLow",
         R"({"words_raw":[{"text":"ก","type":"word","logprob":"0.1"},{"text":"ข","type":"word"}]})", "กข"},
        {"MissingTypeCloses",
         R"({"words_raw":[{"text":"ก","type":"word","logprob":0.1},{"text":"x"},{"text":"ข","type":"word","logprob":0}]})",
         "⟦ก⟧x⟦ข⟧"},
        {"EmptyArray", R"({"words_raw":[]})", std::nullopt},
        {"NotObjects", R"({"words_raw":[1]})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::writeFile(dir / "t.json", c.raw);
        EXPECT_EQ(SuspectWords::marked(dir / "t.json"), c.expected);
    }
}

TEST(SuspectWords, LocatesSuspectsAmongTheWords) {
    const std::vector<SuspectWords::Word> words = {
        {"ผม", 0, 1}, {"ชอบ", 1, 2}, {"กิน", 2, 3}, {"ข้าว", 3, 4}, {"ชอบ", 4, 5}, {"กิน", 5, 6}};
    SuspectWords::Answer answer;
    answer.suspects = std::vector<SuspectWords::Answer::Item>{
        {"ชอบ ⟦กิน", "ชอบกิน"}, // marks and spaces are ignored; a guess equal to the heard text is dropped
        {"ชอบกิน", "ชอบบิน"},    // the next occurrence
        {"บกิ", " ชอบบิน "},     // parts of two words cover both; found again from the start
        {"ชอบกิน", "ชอบบิน"},    // equal to an earlier one after wrapping: not repeated
        {"  ", "x"},
        {std::nullopt, "x"},
        {"ไม่มี", ""},
    };
    const std::vector<SuspectWord> found = SuspectWords::locate(answer, words);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], (SuspectWord{"ชอบกิน", "", 1, 3}));
    EXPECT_EQ(found[1], (SuspectWord{"ชอบกิน", "ชอบบิน", 4, 6}));
    EXPECT_EQ(found[2], (SuspectWord{"ชอบกิน", "ชอบบิน", 1, 3}));
}

TEST(SuspectWords, SavesLoadsAndEmptiesPerClip) {
    test::TempDir project;
    const std::vector<SuspectWord> suspects = {{"ก", "ข", 0.5, 1.25}};
    SuspectWords::save(suspects, project.path(), "clip1");
    EXPECT_EQ(SuspectWords::load(project.path(), "clip1"), suspects);
    EXPECT_EQ(test::readFile(SuspectWords::file(project.path(), "clip1")).find('\n'), std::string::npos);
    SuspectWords::save({}, project.path(), "clip1");
    EXPECT_FALSE(std::filesystem::exists(SuspectWords::file(project.path(), "clip1")));
    EXPECT_TRUE(SuspectWords::load(project.path(), "clip1").empty());
}

TEST(SuspectWords, DecodesOnlyWellFormedAnswers) {
    test::TempDir dir;
    test::writeFile(dir / "a.json", R"({"suspects":[{"text":"ก","guess":"ข","other":1},{}]})");
    std::optional<SuspectWords::Answer> answer = SuspectWords::decode(dir / "a.json");
    ASSERT_TRUE(answer && answer->suspects);
    EXPECT_EQ(answer->suspects->size(), 2u);
    test::writeFile(dir / "b.json", R"({"suspects":[{"text":5}]})");
    EXPECT_FALSE(SuspectWords::decode(dir / "b.json"));
}

} // namespace
} // namespace rediv
