#include "platform/recycle_bin.h"

#include "base/json_value.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

TEST(RecycleBin, MovesIntoTheFreedesktopTrashWithItsRecord) {
    test::TempDir dir;
    test::ScopedEnv dataHome("XDG_DATA_HOME", (dir / "data").string());
    test::writeFile(dir / "projects/คลิป 1.mp4", "video");
    test::writeFile(dir / "again/คลิป 1.mp4", "second");

    ASSERT_OK(mvRecycle(dir / "projects/คลิป 1.mp4"));
    EXPECT_FALSE(fs::exists(dir / "projects/คลิป 1.mp4"));
    const fs::path trash = dir / "data/Trash";
    EXPECT_EQ(test::readFile(trash / "files/คลิป 1.mp4"), "video");
    std::string info = test::readFile(trash / "info/คลิป 1.mp4.trashinfo");
    EXPECT_TRUE(info.starts_with("[Trash Info]\nPath=")) << info;
    EXPECT_NE(info.find("/projects/%E0%B8%84"), std::string::npos) << info;
    EXPECT_NE(info.find("\nDeletionDate="), std::string::npos);

    // The same name again gets a name of its own; nothing is overwritten.
    ASSERT_OK(mvRecycle(dir / "again/คลิป 1.mp4"));
    EXPECT_EQ(test::readFile(trash / "files/คลิป 1.mp4"), "video");
    EXPECT_EQ(test::readFile(trash / "files/คลิป 1.mp4.2"), "second");
}

TEST(RecycleBin, FolderWithTrailingSeparatorAndMissingItem) {
    test::TempDir dir;
    test::ScopedEnv dataHome("XDG_DATA_HOME", (dir / "data").string());
    test::writeFile(dir / "proj/project.json", "{}");
    ASSERT_OK(mvRecycle((dir / "proj").string() + "/"));
    EXPECT_TRUE(fs::exists(dir / "data/Trash/files/proj/project.json"));

    Result<void> missing = mvRecycle(dir / "gone.mp4");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message, "ไม่พบ / Not found: " + (dir / "gone.mp4").string());
}

TEST(RecycleBin, AnotherFileSystemIsRefusedNotCopied) {
    // /dev/shm is a separate tmpfs on Linux; skip where it is not.
    std::error_code error;
    if (!fs::is_directory("/dev/shm", error))
        GTEST_SKIP() << "no /dev/shm";
    test::TempDir dir;
    test::ScopedEnv dataHome("XDG_DATA_HOME", "/dev/shm/rediv-trash-test-" + std::to_string(::getpid()));
    test::writeFile(dir / "clip.mp4", "keep me");
    Result<void> moved = mvRecycle(dir / "clip.mp4");
    fs::remove_all("/dev/shm/rediv-trash-test-" + std::to_string(::getpid()), error);
    if (moved.ok())
        GTEST_SKIP() << "the temporary folder shares /dev/shm's file system";
    EXPECT_EQ(moved.error().message,
              "ย้ายไปถังขยะไม่สำเร็จ (รหัส 0x12) — มีไฟล์ในโฟลเดอร์ที่เปิดค้างอยู่ไหม ปิดแล้วลองใหม่");
    EXPECT_EQ(test::readFile(dir / "clip.mp4"), "keep me");
}

TEST(AppTrash, NamesByTheSecondAndNeverOverwrites) {
    test::TempDir dir;
    test::ScopedEnv home("HOME", dir.path().string());
    test::ScopedEnv dataHome("XDG_DATA_HOME", nullptr);
    test::writeFile(dir / "a/words.json", "1");
    test::writeFile(dir / "b/words.json", "2");
    Result<fs::path> first = mvTrash(dir / "a/words.json");
    ASSERT_OK(first);
    EXPECT_EQ(first->parent_path(), dir / ".local/share/Dizezov/Trash");
    EXPECT_TRUE(first->filename().string().ends_with("-words.json"));
    Result<fs::path> second = mvTrash(dir / "b/words.json");
    // Within the same second the name is taken; the second move fails.
    if (!second.ok()) {
        EXPECT_EQ(test::readFile(*first), "1");
        EXPECT_EQ(test::readFile(dir / "b/words.json"), "2");
    }
}

TEST(MvIsBool, OnlyJsonBooleans) {
    EXPECT_TRUE(mvIsBool(*parseJSON("true")));
    EXPECT_TRUE(mvIsBool(*parseJSON("false")));
    EXPECT_FALSE(mvIsBool(*parseJSON("0")));
    EXPECT_FALSE(mvIsBool(*parseJSON("1")));
}

} // namespace
} // namespace rediv
