#include "project/project_copies.h"

#include "project/file_io.h"
#include "project/project_repository.h"
#include "project_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

ProjectDate at(int seconds) { return ProjectDate(std::chrono::seconds(1'800'000'000 + seconds)); }

// Backups go here instead of the app trash.
struct Bin {
    std::vector<std::string> names;
    ProjectCopies::Disposer disposer() {
        return [this](const std::filesystem::path& path) -> Result<void> {
            names.push_back(path.filename().string());
            std::filesystem::remove(path);
            return {};
        };
    }
};

TEST(ProjectCopies, BackupsOfOneSecondGetAClashSuffix) {
    test::TempDir dir;
    test::writeFile(dir / "project.json", "{\"a\":1}");
    Result<std::filesystem::path> first = ProjectCopies::backup(dir.path(), at(0), FileIO::system(), {});
    Result<std::filesystem::path> second = ProjectCopies::backup(dir.path(), at(0), FileIO::system(), {});
    ASSERT_OK(first);
    ASSERT_OK(second);
    std::string base = "project.json.bak-" + fileStamp(at(0));
    EXPECT_EQ(first->filename().string(), base);
    EXPECT_EQ(second->filename().string().substr(0, base.size() + 1), base + "-");
    EXPECT_EQ(second->filename().string().size(), base.size() + 5);
    EXPECT_EQ(test::readFile(*second), "{\"a\":1}");
}

TEST(ProjectCopies, TwentyFirstBackupSendsTheOldestToTheBin) {
    test::TempDir dir;
    test::writeFile(dir / "project.json", "{}");
    Bin bin;
    for (int i = 0; i < 21; ++i)
        ASSERT_OK(ProjectCopies::backup(dir.path(), at(i), FileIO::system(), bin.disposer()));
    EXPECT_EQ(bin.names, std::vector<std::string>{"project.json.bak-" + fileStamp(at(0))});
    EXPECT_EQ(ProjectCopies::backupNames(dir.path()).size(), 20u);
}

// A project on another file system than the app trash still keeps only 20
// backups: the surplus copies cannot be renamed there, so they are removed.
TEST(ProjectCopies, BackupsAcrossFileSystemsArePrunedToo) {
    std::error_code error;
    if (!std::filesystem::is_directory("/dev/shm", error))
        GTEST_SKIP() << "no /dev/shm";
    const std::filesystem::path data = "/dev/shm/rediv-prune-test-" + std::to_string(::getpid());
    test::ScopedEnv dataHome("XDG_DATA_HOME", data.string());
    test::TempDir dir;
    test::writeFile(dir / "project.json", "{}");
    for (int i = 0; i < 25; ++i)
        ASSERT_OK(ProjectRepository::backup(dir.path(), at(i)));
    std::filesystem::remove_all(data, error);
    const std::vector<std::string> names = ProjectCopies::backupNames(dir.path());
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names.back(), "project.json.bak-" + fileStamp(at(5)));
}

TEST(ProjectCopies, BackupFailureLeavesNoPartialCopy) {
    test::TempDir dir;
    test::writeFile(dir / "project.json", "{\"big\":1}");
    test::FaultyFileIO io(test::FaultyFileIO::Step::writeAll, ENOSPC);
    EXPECT_FALSE(ProjectCopies::backup(dir.path(), at(0), io, {}).ok());
    EXPECT_EQ(test::folderNames(dir.path()), std::vector<std::string>{"project.json"});
    EXPECT_FALSE(ProjectCopies::backup(dir / "missing", at(0), FileIO::system(), {}).ok());
}

TEST(ProjectCopies, UnreadableCopyIsReusedOnlyForTheSameDamage) {
    test::TempDir dir;
    std::filesystem::path file = dir / "project.json";
    // Issue lines of a byte text: its first word stands for its damage.
    ProjectCopies::IssuesOf issuesOf = [](std::string_view bytes) {
        return std::optional<std::vector<std::string>>({std::string(bytes.substr(0, bytes.find(' ')))});
    };
    std::vector<std::string> modeIssue{"mode"};
    auto first = ProjectCopies::keepUnreadableCopy(file, "mode a", &modeIssue, issuesOf, at(0), FileIO::system());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->filename().string(), "project.json.unreadable-" + fileStamp(at(0)));
    EXPECT_EQ(test::readFile(*first), "mode a");

    // Same bytes, or other bytes with the same issue lines: the copy is reused.
    EXPECT_EQ(ProjectCopies::keepUnreadableCopy(file, "mode a", &modeIssue, issuesOf, at(5), FileIO::system()),
              first);
    EXPECT_EQ(ProjectCopies::keepUnreadableCopy(file, "mode b", &modeIssue, issuesOf, at(5), FileIO::system()),
              first);
    // A new kind of damage is copied before anything can overwrite it.
    std::vector<std::string> timelineIssue{"timeline"};
    auto second =
        ProjectCopies::keepUnreadableCopy(file, "timeline c", &timelineIssue, issuesOf, at(0), FileIO::system());
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(test::readFile(*second), "timeline c");
    // A whole-file failure has no issue lines: only equal bytes are reused.
    auto third = ProjectCopies::keepUnreadableCopy(file, "mode z", nullptr, issuesOf, at(9), FileIO::system());
    ASSERT_TRUE(third);
    EXPECT_EQ(test::readFile(*third), "mode z");
    EXPECT_EQ(test::folderNames(dir.path()).size(), 3u);
}

TEST(ProjectCopies, ClashSuffixOfUnreadableCopiesIsUpperCase) {
    test::TempDir dir;
    std::filesystem::path file = dir / "project.json";
    ASSERT_TRUE(ProjectCopies::keepUnreadableCopy(file, "a", nullptr, {}, at(0), FileIO::system()));
    auto second = ProjectCopies::keepUnreadableCopy(file, "b", nullptr, {}, at(0), FileIO::system());
    ASSERT_TRUE(second);
    std::string suffix = second->filename().string().substr(("project.json.unreadable-" + fileStamp(at(0))).size());
    ASSERT_EQ(suffix.size(), 5u);
    EXPECT_EQ(suffix.find_first_not_of("-0123456789ABCDEF"), std::string::npos) << suffix;
}

TEST(ProjectCopies, CopyThatCannotBeWrittenGivesNothing) {
    test::TempDir dir;
    test::FaultyFileIO io(test::FaultyFileIO::Step::writeAll, EIO);
    EXPECT_FALSE(ProjectCopies::keepUnreadableCopy(dir / "project.json", "x", nullptr, {}, at(0), io));
    EXPECT_TRUE(test::folderNames(dir.path()).empty());
}

} // namespace
} // namespace rediv
