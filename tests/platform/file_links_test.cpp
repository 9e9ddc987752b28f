#include "platform/file_links.h"

#include "base/json_value.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

TEST(FileLinks, MissingTargetBecomesAFolderLinkToTheAbsolutePath) {
    test::TempDir dir;
    fs::create_directories(dir / "work");
    ASSERT_OK(FileLinks::link(dir / "work" / "skills", "../kit/skills"));
    EXPECT_TRUE(fs::is_symlink(dir / "work" / "skills"));
    const std::string expected = (dir / "kit" / "skills").string();
    EXPECT_EQ(FileLinks::destination(dir / "work" / "skills"), expected);
    EXPECT_EQ(FileLinks::resolved(dir / "work" / "skills"), fs::path(expected));
    EXPECT_FALSE(fs::exists(dir / "work" / FileLinks::kRecordFileName));
}

// A link path given relative to the working folder still gets an absolute
// target: a relative one would be read from the link's own folder.
TEST(FileLinks, RelativeLinkPathsGiveAbsoluteTargets) {
    test::TempDir dir;
    fs::create_directories(dir / "kit/skills");
    test::writeFile(dir / "kit/prompt.md", "p");
    fs::create_directories(dir / "work");
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    Result<void> folder = FileLinks::link("work/skills", "kit/skills");
    Result<void> file = FileLinks::link("work/prompt.md", "../kit/prompt.md");
    fs::current_path(before);
    ASSERT_OK(folder);
    ASSERT_OK(file);
    EXPECT_EQ(FileLinks::destination(dir / "work/skills"), (dir / "work/kit/skills").string());
    EXPECT_EQ(FileLinks::recordedDestination(dir / "work/prompt.md"), (dir / "kit/prompt.md").string());

    fs::current_path(dir / "work");
    Result<void> up = FileLinks::link("skills2", "../kit/skills");
    fs::current_path(before);
    ASSERT_OK(up);
    EXPECT_EQ(FileLinks::destination(dir / "work/skills2"), (dir / "kit/skills").string());
    EXPECT_TRUE(fs::is_directory(dir / "work/skills2"));
}

TEST(FileLinks, FileLinkIsRecordedAndGoesStaleWhenTheContentDiffers) {
    test::TempDir dir;
    test::writeFile(dir / "kit/prompt.md", "v1");
    fs::create_directories(dir / "run");
    ASSERT_OK(FileLinks::link(dir / "run/prompt.md", (dir / "kit/prompt.md").string()));
    const std::string target = (dir / "kit/prompt.md").string();
    EXPECT_EQ(FileLinks::recordedDestination(dir / "run/prompt.md"), target);
    EXPECT_EQ(FileLinks::resolved(dir / "run/prompt.md"), fs::path(target));

    Result<JSONValue> record = parseJSON(test::readFile(dir / "run" / FileLinks::kRecordFileName));
    ASSERT_OK(record);
    EXPECT_EQ(*record, JSONValue(JSONValue::Object{{"prompt.md", JSONValue(target)}}));

    // A hard link shares the content, so break it the way a copy would go stale.
    fs::remove(dir / "run/prompt.md");
    test::writeFile(dir / "run/prompt.md", "v2");
    EXPECT_EQ(FileLinks::recordedDestination(dir / "run/prompt.md"), std::nullopt);
    EXPECT_EQ(FileLinks::resolved(dir / "run/prompt.md"), fs::weakly_canonical(dir / "run/prompt.md"));
}

TEST(FileLinks, RecordingKeepsOtherEntriesAndHealsABrokenRecord) {
    test::TempDir dir;
    test::writeFile(dir / FileLinks::kRecordFileName, "[1, 2]");
    FileLinks::record(dir / "a", std::string("/t/a"));
    FileLinks::record(dir / "b", std::string("/t/b"));
    FileLinks::record(dir / "a", std::nullopt);
    Result<JSONValue> record = parseJSON(test::readFile(dir / FileLinks::kRecordFileName));
    ASSERT_OK(record);
    EXPECT_EQ(*record, JSONValue(JSONValue::Object{{"b", JSONValue("/t/b")}}));
}

TEST(FileLinks, SamePathRules) {
    struct Case {
        const char* a;
        const char* b;
        bool windows;
        bool same;
    };
    const Case cases[] = {
        {"C:/Kit/", "\\\\?\\c:\\kit", true, true},
        {"C:\\", "c:", true, false},
        {"\\??\\C:\\kit\\skills", "c:/kit/skills", true, true},
        {"/a/B", "/a/b", false, false},
        {"/a/b/", "/a/b", false, true},
        {"a\\b", "a/b", false, false},
        {"/", "/", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(FileLinks::samePath(c.a, c.b, c.windows), c.same);
    }
}

TEST(FileLinks, PointsMakesRelativeDestinationsAbsolute) {
    EXPECT_TRUE(FileLinks::points("..\\shared", "C:\\a\\shared", "C:\\a\\b"));
    EXPECT_TRUE(FileLinks::points("../shared", "/a/shared/", "/a/b"));
    EXPECT_FALSE(FileLinks::points("../other", "/a/shared", "/a/b"));
    EXPECT_EQ(FileLinks::absoluteTarget("D:\\x", "/a"), "D:\\x");
}

} // namespace
} // namespace rediv
