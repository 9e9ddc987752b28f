#include "skills/skill_frontmatter.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

using Map = SkillFrontmatter::Map;

TEST(SkillFrontmatter, ReadsTheLenientSubset) {
    struct Case {
        const char* text;
        std::optional<Map> expected;
    };
    const Case cases[] = {
        {"---\nname: a\n---\nbody", Map{{"name", "a"}}},
        {"\xEF\xBB\xBF---\r\nname: a\r\n---\r\n", Map{{"name", "a"}}},
        {"\n---\nname: a\n---\n", std::nullopt},
        {"--- x\nname: a\n---\n", std::nullopt},
        {"---\nname: a\n", std::nullopt},
        {"---\n---\n", Map{}},
        {"---\nname: a\nname: b\nName: c\n---\n", Map{{"name", "b"}, {"Name", "c"}}},
        {"---\nd: text #note\ne: a#b\nf: 'x # y'\n---\n", Map{{"d", "text"}, {"e", "a#b"}, {"f", "x # y"}}},
        {"---\na: 'it''s'\nb: \"q\\\"n\\nt\\t\"\n---\n", Map{{"a", "it's"}, {"b", "q\"n\nt\\t"}}},
        {"---\nd: \"one\ntwo: x\n three\n four\"\n---\n", Map{{"d", "one two: x three four"}}},
        {"---\nb: |\n  l1\n\n  l2\nf: >\n  l1\n\n  l2\n---\n", Map{{"b", "l1\n\nl2"}, {"f", "l1  l2"}}},
        {"---\np: first\n\n  indented\n---\n", Map{{"p", "first"}}},
        {"---\nlist:\n  - a\n  - b\nbad key: x\n---\n", Map{{"list", "- a - b"}}},
        {"---\n---\n---\n", Map{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkillFrontmatter::parse(c.text), c.expected) << c.text;
}

TEST(SkillFrontmatter, VersionPrefersVersionTxtAndDescriptionsShorten) {
    test::TempDir dir;
    test::writeFile(dir / "SKILL.md", "---\nversion: 2.0\n---\n");
    EXPECT_EQ(SkillLibrary::readVersion(dir.path()), "2.0");
    test::writeFile(dir / "VERSION.txt", "\n  1.5 \nx\n");
    EXPECT_EQ(SkillLibrary::readVersion(dir.path()), "1.5");
    test::writeFile(dir / "VERSION.txt", "   \n1.6\n");
    EXPECT_EQ(SkillLibrary::readVersion(dir.path()), "2.0");
    test::writeFile(dir / "SKILL.md", "---\nversion:\n---\n");
    EXPECT_EQ(SkillLibrary::readVersion(dir.path()), std::nullopt);

    const std::string thai = "กี่";
    EXPECT_EQ(SkillLibrary::shortDescription(std::string(160, 'a')), std::string(160, 'a'));
    EXPECT_EQ(SkillLibrary::shortDescription(std::string(161, 'a')), std::string(159, 'a') + "…");
    EXPECT_EQ(SkillLibrary::shortDescription("a\nb"), "a b");
    EXPECT_EQ(SkillLibrary::shortDescription(thai + thai + thai, 2), thai + "…");
}

} // namespace
} // namespace rediv
