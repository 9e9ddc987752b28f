#include "words/word_memory.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

struct KeepCase {
    const char* name;
    std::string from;
    std::string to;
    bool kept;
};

const KeepCase kKeepCases[] = {
    {"OneCharacterFrom", "ก", "ข", false},
    {"ThaiClusterIsOneCharacter", "ที่", "ทิ", false},
    {"TwoThaiCharacters", "เรียน", "เขียน", true},
    {"SpacingOnly", "ab c", "abc", false},
    {"EmptyTo", "abc", "  ", false},
    {"FromTooLong", std::string(41, 'a'), "b", false},
    {"FromAtLimit", std::string(40, 'a'), "b", true},
    {"WordsToDigits", "twenty", "20", false},
    {"PartlyToDigits", "room two", "room 2", false},
    {"DigitsBothSides", "room 2", "room 3", true},
    {"ThaiDigitOnFromSide", "ห้อง ๒", "ห้อง 2", true},
    {"TrimmedBeforeCounting", "  ab  ", "cd", true},
};

class WorthKeepingTest : public testing::TestWithParam<KeepCase> {};

TEST_P(WorthKeepingTest, FollowsTheKeepingRules) {
    const KeepCase& c = GetParam();
    EXPECT_EQ(WordMemory::isWorthKeeping(c.from, c.to), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Table, WorthKeepingTest, testing::ValuesIn(kKeepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WordMemory, RecordingTheSameCorrectionCountsIt) {
    std::vector<WordFix> fixes;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(WordMemory::recordFix("ทำมะดา", "ธรรมดา", {}, fixes));
    ASSERT_EQ(fixes.size(), 1u);
    EXPECT_EQ(fixes[0].count, 3);
}

TEST(WordMemory, TheOppositeCorrectionUndoesTheFix) {
    std::vector<WordFix> fixes;
    WordMemory::recordFix("AB", "CD", {}, fixes);
    EXPECT_TRUE(WordMemory::recordFix("CD", "AB", {}, fixes));
    EXPECT_TRUE(fixes.empty());
}

TEST(WordMemory, CanonicallyEquivalentSpellingsAreOneFix) {
    // "ทำ" with the composed vowel and with the decomposed one are only
    // compatibility-equivalent, so they stay two words.
    std::vector<WordFix> fixes;
    WordMemory::recordFix("ท\u0e4d\u0e32ไม", "ทำไม", {}, fixes);
    ASSERT_EQ(fixes.size(), 1u);
    // "e" + combining acute and the precomposed "é" are canonically equal.
    WordMemory::recordFix("cafe\u0301", "coffee", {}, fixes);
    WordMemory::recordFix("caf\u00e9", "coffee", {}, fixes);
    ASSERT_EQ(fixes.size(), 2u);
    EXPECT_EQ(fixes[1].count, 2);
}

TEST(WordMemory, ContextWordsAreTrimmedDeduplicatedAndCapped) {
    std::vector<WordFix> fixes;
    WordMemory::recordFix("ab", "cd", {" x ", "", "x", "y"}, fixes);
    EXPECT_EQ(fixes[0].near, (std::vector<std::string>{"x", "y"}));

    std::vector<WordFix> many;
    std::vector<std::string> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back("w" + std::to_string(i));
    WordMemory::recordFix("ab", "cd", ten, many);
    EXPECT_EQ(many[0].near.size(), 8u);
    WordMemory::recordFix("ab", "cd", {"later"}, many);
    EXPECT_EQ(many[0].near.size(), 8u);
    EXPECT_EQ(many[0].count, 2);
}

std::vector<WordFix> fullList(std::int64_t firstCounts, int countOnes) {
    std::vector<WordFix> fixes;
    for (int i = 0; i < 500; ++i)
        fixes.push_back(WordFix{"f" + std::to_string(i), "t" + std::to_string(i), i < countOnes ? 1 : firstCounts, {}, {}});
    return fixes;
}

TEST(WordMemory, AFullListDropsTheWeakestFix) {
    std::vector<WordFix> strong = fullList(2, 0);
    WordMemory::recordFix("new", "fix", {}, strong);
    EXPECT_EQ(strong.size(), 500u);
    EXPECT_EQ(strong.back().from, "f499"); // the new fix itself went

    std::vector<WordFix> weak = fullList(2, 3);
    weak[0].count = 2; // the earliest fix with count 1 is now f1
    WordMemory::recordFix("new", "fix", {}, weak);
    EXPECT_EQ(weak.size(), 500u);
    EXPECT_EQ(weak[1].from, "f2");
    EXPECT_EQ(weak.back().from, "new");
}

TEST(WordMemory, AnUndecodableFileIsMovedAsideOnWrite) {
    test::TempDir dir;
    const fs::path file = dir / "word-memory.json";
    const std::string broken =
        R"({"fixes":[{"from":"a","to":"b","count":1,"near":[]},{"from":"c","to":"d","near":[]}]})";
    test::writeFile(file, broken);
    EXPECT_TRUE(WordMemory::load(file).empty());
    EXPECT_EQ(test::readFile(file), broken);

    ASSERT_OK(WordMemory::record("สวัสดี", "หวัดดี", {}, file));
    const std::vector<WordFix> fixes = WordMemory::load(file);
    ASSERT_EQ(fixes.size(), 1u);
    EXPECT_EQ(fixes[0].from, "สวัสดี");
    int asides = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("word-memory.unreadable-") && name.ends_with(".json")) {
            ++asides;
            EXPECT_EQ(test::readFile(entry.path()), broken);
        }
    }
    EXPECT_EQ(asides, 1);
}

TEST(WordMemory, MoveAsideCountsUpOnAClash) {
    test::TempDir dir;
    const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
    const char* expected[] = {"word-memory.unreadable-1700000000.json", "word-memory.unreadable-1700000000-2.json",
                              "word-memory.unreadable-1700000000-3.json"};
    for (const char* name : expected) {
        test::writeFile(dir / "word-memory.json", "x");
        std::optional<fs::path> moved = WordMemory::moveAside(dir / "word-memory.json", now);
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->filename().string(), name);
    }
}

TEST(WordMemory, FileIsPrettyWithSortedKeys) {
    test::TempDir dir;
    const fs::path file = dir / "deep" / "word-memory.json";
    ASSERT_OK(WordMemory::save({WordFix{"a/b", "c", 2, {"n"}, true}}, file));
    EXPECT_EQ(test::readFile(file), "{\n  \"fixes\": [\n    {\n      \"count\": 2,\n      \"from\": \"a/b\",\n"
                                    "      \"manual\": true,\n      \"near\": [\n        \"n\"\n      ],\n"
                                    "      \"to\": \"c\"\n    }\n  ]\n}");
}

TEST(WordMemory, RemoveRewritesEvenWhenNothingMatched) {
    test::TempDir dir;
    const fs::path file = dir / "word-memory.json";
    ASSERT_OK(WordMemory::remove(WordFix{"x", "y", 1, {}, {}}, file));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(WordMemory::load(file).empty());
}

TEST(WordMemory, AFailedWriteIsReported) {
    test::TempDir dir;
    test::writeFile(dir / "blocker", "a file where a folder should be");
    EXPECT_FALSE(WordMemory::record("abc", "xyz", {}, dir / "blocker" / "word-memory.json").ok());
}

TEST(WordMemory, TemporaryCopyAndArguments) {
    test::TempDir dir;
    EXPECT_FALSE(WordMemory::writeTemporary({}, dir.path()));
    EXPECT_TRUE(fs::is_empty(dir.path()));
    std::optional<fs::path> copy = WordMemory::writeTemporary({WordFix{"ab", "cd", 1, {}, {}}}, dir.path());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->filename().string().starts_with("dizezov-word-memory-"));
    EXPECT_EQ(WordMemory::arguments(*copy), (std::vector<std::string>{"--word-memory", copy->string()}));
    EXPECT_TRUE(WordMemory::arguments(dir / "missing.json").empty());
}

} // namespace
} // namespace rediv
