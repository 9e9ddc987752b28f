#include "platform/file_replace.h"

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

TEST(FileReplace, ReplacesAFileInOneMove) {
    test::TempDir dir;
    test::writeFile(dir / "target.json", "old");
    test::writeFile(dir / "target.json.tmp", "new");
    EXPECT_OK(mvReplace(dir / "target.json", dir / "target.json.tmp"));
    EXPECT_EQ(test::readFile(dir / "target.json"), "new");
    EXPECT_FALSE(fs::exists(dir / "target.json.tmp"));

    // A missing target is simply created.
    test::writeFile(dir / "b.tmp", "b");
    EXPECT_OK(mvReplace(dir / "b", dir / "b.tmp"));
    EXPECT_EQ(test::readFile(dir / "b"), "b");
}

TEST(FileReplace, FailedMoveNamesTheTargetAndKeepsBoth) {
    test::TempDir dir;
    test::writeFile(dir / "target", "keep");
    Result<void> moved = mvReplace(dir / "target", dir / "missing");
    ASSERT_FALSE(moved.ok());
    EXPECT_NE(moved.error().message.find((dir / "target").string()), std::string::npos);
    EXPECT_NE(moved.error().sysErrno, 0);
    EXPECT_EQ(test::readFile(dir / "target"), "keep");
}

TEST(FileReplace, ItemReplacesAWholeFolder) {
    test::TempDir dir;
    test::writeFile(dir / "pack/old.txt", "old");
    test::writeFile(dir / "staged/new.txt", "new");
    Result<fs::path> replaced = mvReplaceItem(dir / "pack", dir / "staged");
    ASSERT_OK(replaced);
    EXPECT_EQ(*replaced, dir / "pack");
    EXPECT_EQ(test::readFile(dir / "pack/new.txt"), "new");
    EXPECT_FALSE(fs::exists(dir / "pack/old.txt"));
    EXPECT_FALSE(fs::exists(dir / "staged"));
}

TEST(FileReplace, ItemKeepsTheTargetFolderWhenTheMoveFails) {
    test::TempDir dir;
    test::writeFile(dir / "pack/old.txt", "old");
    EXPECT_FALSE(mvReplaceItem(dir / "pack", dir / "nothing-here").ok());
    EXPECT_EQ(test::readFile(dir / "pack/old.txt"), "old");
}

} // namespace
} // namespace rediv
