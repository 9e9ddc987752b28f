// The golden corpus of lenient reading: each folder under
// tests/fixtures/timeline/ holds input.json, the exact issue lines the read
// notes (issues.txt, one a line, in order) and the document written back
// (output.json). REDIV_UPDATE_GOLDEN=1 rewrites the expectations from the code
// (review the diff before committing).
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "support/test_support.h"
#include "timeline/timeline_json.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

fs::path corpusDir() { return test::sourceDir() / "tests/fixtures/timeline"; }

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(corpusDir())) {
        if (entry.is_directory())
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

class TimelineCorpusTest : public ::testing::TestWithParam<std::string> {};

TEST_P(TimelineCorpusTest, ReadsWithExactIssuesAndWritesBack) {
    const fs::path dir = corpusDir() / GetParam();
    auto issues = std::make_shared<DecodeIssues>();
    JSONDecoder decoder(issues);
    decoder.setUserInfo(std::string(redivSkipLayerSettle), true);
    Result<TimelineDocument> document = decodeJSONText<TimelineDocument>(test::readFile(dir / "input.json"), decoder);
    ASSERT_OK(document);
    Result<std::string> written = encodeJSONText(*document);
    ASSERT_OK(written);
    const std::string issueText = joinLines(issues->messages);
    const std::string outputText = *written + "\n";
    if (std::getenv("REDIV_UPDATE_GOLDEN") != nullptr) {
        test::writeFile(dir / "issues.txt", issueText);
        test::writeFile(dir / "output.json", outputText);
        return;
    }
    EXPECT_EQ(issueText, test::readFile(dir / "issues.txt"));
    EXPECT_EQ(outputText, test::readFile(dir / "output.json"));

    // What was written reads back to the same document, without new issues.
    auto again = std::make_shared<DecodeIssues>();
    JSONDecoder second(again);
    second.setUserInfo(std::string(redivSkipLayerSettle), true);
    Result<TimelineDocument> reread = decodeJSONText<TimelineDocument>(*written, second);
    ASSERT_OK(reread);
    Result<std::string> rewritten = encodeJSONText(*reread);
    ASSERT_OK(rewritten);
    EXPECT_EQ(*rewritten, *written);
}

INSTANTIATE_TEST_SUITE_P(Corpus, TimelineCorpusTest, ::testing::ValuesIn(caseNames()), [](const auto& info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

} // namespace
} // namespace rediv
