#include "project/atomic_file.h"

#include "project_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using Step = test::FaultyFileIO::Step;

struct FaultCase {
    const char* name;
    Step step;
    int errnum;
    bool replaced; // the new content is in place although the call failed
};

const FaultCase kFaults[] = {
    {"CreateNoSpace", Step::createNew, ENOSPC, false},
    {"WriteDiskFull", Step::writeAll, ENOSPC, false},
    {"WriteIOError", Step::writeAll, EIO, false},
    {"SyncIOError", Step::sync, EIO, false},
    {"CloseIOError", Step::close, EIO, false},
    {"RenameIOError", Step::rename, EIO, false},
    // The rename happened; only its durability is unknown, and that is reported.
    {"FolderSyncIOError", Step::syncFolder, EIO, true},
};

TEST(AtomicFile, EveryFailureIsReportedLeavesTheOldFileAndNoTemporary) {
    for (const FaultCase& row : kFaults) {
        SCOPED_TRACE(row.name);
        test::TempDir dir;
        test::writeFile(dir / "project.json", "old");
        test::FaultyFileIO io(row.step, row.errnum);
        Result<void> written = AtomicFile::replace(dir / "project.json", "new content", io);
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().sysErrno, row.errnum);
        EXPECT_EQ(test::readFile(dir / "project.json"), row.replaced ? "new content" : "old");
        EXPECT_EQ(test::folderNames(dir.path()), std::vector<std::string>{"project.json"});
    }
}

TEST(AtomicFile, ReplacesWholeAndCreatesMissingTarget) {
    test::TempDir dir;
    EXPECT_OK(AtomicFile::replace(dir / "a.json", "one"));
    EXPECT_OK(AtomicFile::replace(dir / "a.json", "two"));
    EXPECT_EQ(test::readFile(dir / "a.json"), "two");
    EXPECT_EQ(test::folderNames(dir.path()), std::vector<std::string>{"a.json"});
}

TEST(AtomicFile, CreateNewNeverOverwrites) {
    test::TempDir dir;
    EXPECT_OK(AtomicFile::createNew(dir / "copy", "first"));
    Result<void> again = AtomicFile::createNew(dir / "copy", "second");
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().sysErrno, EEXIST);
    EXPECT_EQ(test::readFile(dir / "copy"), "first");
    EXPECT_EQ(test::folderNames(dir.path()), std::vector<std::string>{"copy"});
}

TEST(AtomicFile, RealFileSizeLimitLeavesTheOldFile) {
    test::TempDir dir;
    test::writeFile(dir / "project.json", "{}");
    test::RunOutput run = test::runProgram({test::faultHelper().string(), "limited-save", dir.path().string(), "4096"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("File too large"), std::string::npos) << run.out;
    EXPECT_EQ(test::readFile(dir / "project.json"), "{}");
    EXPECT_EQ(test::folderNames(dir.path()), std::vector<std::string>{"project.json"});
}

} // namespace
} // namespace rediv
