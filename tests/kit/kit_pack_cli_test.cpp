#include "kit/kit_pack_cli.h"

#include <gtest/gtest.h>

#include "kit/kit_pack.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

test::RunOutput core(std::vector<std::string> args) {
    args.insert(args.begin(), test::coreBinary().string());
    return test::runProgram(args);
}

TEST(KitPackCLI, BuildsFromFoldersAndFilesAndPatchesInPlace) {
    TempDir temp;
    writeFile(temp / "prompts" / "a.txt", "A");
    writeFile(temp / "prompts" / "__pycache__" / "x.pyc", "x");
    writeFile(temp / "one.json", "{}");
    const std::string pack = (temp / "out.mvpack").string();
    test::RunOutput built = core({"--kitpack-build", pack, "3.0", "PromptText=" + (temp / "prompts").string(),
                                  "Data/one.json=" + (temp / "one.json").string()});
    ASSERT_EQ(built.status, 0) << built.err;
    const std::string size = std::to_string(fs::file_size(pack));
    EXPECT_EQ(built.out, "kitpack: 2 files, " + size + " bytes → " + pack + "\n");
    const std::string oldID = KitPack::Reader::open(fs::path(pack))->packID();

    writeFile(temp / "b.txt", "B");
    test::RunOutput patched = core({"--kitpack-patch", pack, pack, "PromptText/a.txt=" + (temp / "b.txt").string(),
                                    "New=" + (temp / "b.txt").string()});
    ASSERT_EQ(patched.status, 0) << patched.err;
    EXPECT_EQ(patched.out, "kitpack: 3 files (PromptText/a.txt, New) · 3.0 → " + pack + "\n");
    Result<KitPack::Reader> reader = KitPack::Reader::open(fs::path(pack));
    ASSERT_OK(reader);
    EXPECT_EQ(*reader->data("PromptText/a.txt"), "B");
    EXPECT_EQ(*reader->data("Data/one.json"), "{}");
    EXPECT_EQ(reader->version(), "3.0");
    EXPECT_NE(reader->packID(), oldID);
}

TEST(KitPackCLI, UsageAndFailures) {
    TempDir temp;
    writeFile(temp / "f", "x");
    const std::string out = (temp / "out.mvpack").string();
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const Row rows[] = {
        {"BuildTooShort", {"--kitpack-build", out, "1"}, 64, "usage: --kitpack-build <out> <version> <name>=<dir|file> …\n"},
        {"PatchTooShort", {"--kitpack-patch", out, out}, 64, "usage: --kitpack-patch <in> <out> <name>=<file> …\n"},
        {"NoEquals", {"--kitpack-build", out, "1", "plain"}, 1, "kitpack: ไม่พบ plain ในไฟล์ข้อมูลของแอป\n"},
        {"NothingThere",
         {"--kitpack-build", out, "1", "a=" + (temp / "nope").string()},
         1,
         "kitpack: ไม่พบ " + (temp / "nope").string() + " ในไฟล์ข้อมูลของแอป\n"},
        {"Duplicate",
         {"--kitpack-build", out, "1", "a=" + (temp / "f").string(), "a=" + (temp / "f").string()},
         1,
         "kitpack: ไฟล์ข้อมูลในแอปเสียหาย (duplicate a) — ลากแอป Dizezov ตัวใหม่ไปทับใน Applications\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::RunOutput run = core(row.args);
        EXPECT_EQ(run.status, row.status);
        EXPECT_EQ(run.err, row.err);
        EXPECT_FALSE(fs::exists(out));
    }
}

} // namespace
} // namespace rediv
