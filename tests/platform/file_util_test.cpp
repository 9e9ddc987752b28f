#include "platform/file_util.h"

#include <set>
#include <sys/stat.h>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

// Files from user folders may be anything: none of these may block or fill memory.
TEST(ReadFileBytes, RefusesSpecialFilesAndOversizedOnes) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir / "zero.json");
    fs::create_directories(dir / "folder.json");
    test::writeFile(dir / "big.json", std::string(100, 'x'));
    struct Case {
        const char* name;
        std::size_t limit;
    };
    for (const Case& c : {Case{"fifo.json", kReadFileLimit}, Case{"zero.json", kReadFileLimit},
                          Case{"folder.json", kReadFileLimit}, Case{"big.json", 99}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(readFileBytes(dir / c.name, c.limit).ok());
    }
    Result<std::string> whole = readFileBytes(dir / "big.json", 100);
    ASSERT_OK(whole);
    EXPECT_EQ(whole->size(), 100u);
}

// One folder that cannot be listed leaves out only what it holds.
TEST(WalkTree, SkipsOnlyTheFolderThatCannotBeListed) {
    test::TempDir dir;
    for (const char* name : {"a/1.txt", "b/2.txt", "c/3.txt", "z/d/4.txt"})
        test::writeFile(dir / name, "x");
    for (const char* name : {"a", "b", "c", "z"})
        test::makeUnlistableFolder(dir / name / "deep");
    fs::create_symlink(dir / "a", dir / "link");
    std::set<std::string> files;
    ASSERT_OK(walkTree(dir.path(), [&](const fs::directory_entry& entry) {
        if (entry.path().extension() == ".txt")
            files.insert(entry.path().lexically_relative(dir.path()).string());
    }));
    EXPECT_EQ(files, (std::set<std::string>{"a/1.txt", "b/2.txt", "c/3.txt", "z/d/4.txt"}));
    EXPECT_FALSE(walkTree(dir / "missing", [](const fs::directory_entry&) {}).ok());
}

} // namespace
} // namespace rediv
