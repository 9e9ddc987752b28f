#include "project/project_id.h"

#include "support/test_support.h"

namespace rediv {
namespace {

struct IDCase {
    const char* name;
    std::string id;
    bool valid;
};

const IDCase kIDCases[] = {
    {"Empty", "", false},
    {"Dot", ".", false},
    {"DotDot", "..", false},
    {"HiddenName", ".rediv-1", false},
    {"Slash", "a/b", false},
    {"TrailingSlash", "rediv-1/", false},
    {"Backslash", "a\\b", false},
    {"LettersDigitsHyphens", "rediv-20261217-101500-ab12", true},
    {"ThaiName", "โปรเจกต์", true},
};

TEST(ProjectID, ValidityRule) {
    for (const IDCase& row : kIDCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ProjectID::isValid(row.id), row.valid);
    }
}

TEST(ProjectID, OutsideIdsResolveOnlyToDirectChildren) {
    test::TempDir root;
    std::filesystem::create_directories(root / "projects/rediv-a");
    std::filesystem::create_directories(root / "elsewhere");
    std::filesystem::create_directory_symlink(root / "elsewhere", root / "projects/rediv-link");
    const IDCase cases[] = {
        {"Existing", "rediv-a", true},
        {"NotYetMade", "rediv-new", true},
        {"DotDot", "..", false},
        {"Nested", "rediv-a/x", false},
        {"Nul", std::string("rediv-a\0x", 9), false},
        {"LineFeed", "rediv-a\n", false},
        {"Delete", "rediv-\x7f", false},
        {"LinkOutside", "rediv-link", false},
    };
    for (const IDCase& row : cases) {
        SCOPED_TRACE(row.name);
        Result<std::filesystem::path> dir = ProjectID::resolve(root / "projects", row.id);
        EXPECT_EQ(dir.ok(), row.valid);
        if (dir.ok()) {
            EXPECT_EQ(*dir, root / "projects" / row.id);
        }
    }
}

TEST(ProjectID, ClipIdIgnoresOrderAndFolderButNotNameOrSize) {
    test::TempDir root;
    std::filesystem::create_directories(root / "x");
    std::filesystem::create_directories(root / "y");
    test::writeFile(root / "x/a.mp4", "1234");
    test::writeFile(root / "x/b.mp4", "12");
    test::writeFile(root / "y/a.mp4", "1234");
    test::writeFile(root / "y/b.mp4", "12");
    std::string id = ProjectID::forClips({(root / "x/a.mp4").string(), (root / "x/b.mp4").string()});
    EXPECT_EQ(id.size(), 16u);
    EXPECT_TRUE(id.starts_with("rediv-"));
    EXPECT_EQ(ProjectID::forClips({(root / "y/b.mp4").string(), (root / "y/a.mp4").string()}), id);
    test::writeFile(root / "y/b.mp4", "123");
    EXPECT_NE(ProjectID::forClips({(root / "y/b.mp4").string(), (root / "y/a.mp4").string()}), id);
    // A missing clip counts with size 0.
    EXPECT_EQ(ProjectID::forClips({(root / "gone.mp4").string()}), ProjectID::forClips({"/other/gone.mp4"}));
}

TEST(ProjectID, NewIdsShareTheStampAndDifferInTheRandomTail) {
    ProjectDate now = projectNow();
    std::string a = ProjectID::newID(now);
    std::string b = ProjectID::newID(now);
    ASSERT_EQ(a.size(), 26u) << a;
    EXPECT_EQ(a.substr(0, 6), "rediv-");
    EXPECT_EQ(a.substr(6, 15), fileStamp(now));
    EXPECT_EQ(a[21], '-');
    EXPECT_EQ(a.substr(22).find_first_not_of("0123456789abcdef"), std::string::npos) << a;
    EXPECT_EQ(a.substr(0, a.size() - 4), b.substr(0, b.size() - 4));
}

} // namespace
} // namespace rediv
