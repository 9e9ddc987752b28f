#include "words/project_word_sets.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

TEST(ProjectWordSets, ReadsOnlyTheWordSetsMember) {
    struct Case {
        const char* name;
        const char* file; // null: no project.json
        std::optional<ProjectWordSets> expected;
    } cases[] = {
        {"NoFile", nullptr, std::nullopt},
        {"NotJSON", "{oops", std::nullopt},
        {"NoMember", R"({"recipe":{}})", std::nullopt},
        {"NullMember", R"({"wordSets":null})", std::nullopt},
        {"UseIsText", R"({"wordSets":{"use":"a"}})", std::nullopt},
        {"Empty", R"({"wordSets":{},"timeline":"garbage"})", ProjectWordSets{}},
        {"Both", R"({"wordSets":{"use":["a","b"],"recordTo":"b"}})",
         ProjectWordSets{std::vector<std::string>{"a", "b"}, "b"}},
        {"NullsAreAbsent", R"({"wordSets":{"use":null,"recordTo":null}})", ProjectWordSets{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        if (c.file)
            test::writeFile(dir / "project.json", c.file);
        EXPECT_EQ(ProjectWordSets::read(dir.path()), c.expected);
    }
}

TEST(ProjectWordSets, DefaultMeansEverySetAndGeneralRecording) {
    EXPECT_TRUE((ProjectWordSets{}).isDefault());
    EXPECT_TRUE((ProjectWordSets{std::nullopt, "general"}).isDefault());
    EXPECT_FALSE((ProjectWordSets{std::vector<std::string>{}, std::nullopt}).isDefault());
    EXPECT_FALSE((ProjectWordSets{std::nullopt, "shop"}).isDefault());
}

TEST(ProjectWordSets, EncodesOnlyPresentFields) {
    const JSONValue json = ProjectWordSets{std::nullopt, "shop"}.encode();
    EXPECT_EQ(writeJSON(json).value(), R"({"recordTo":"shop"})");
    EXPECT_EQ(writeJSON(ProjectWordSets{}.encode()).value(), "{}");
}

} // namespace
} // namespace rediv
