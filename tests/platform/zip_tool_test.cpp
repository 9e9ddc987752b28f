#include "platform/zip_tool.h"

#include <sys/stat.h>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

// Names of the entries of an archive, in order, as Python's zipfile reads them.
std::string entryNames(const fs::path& zip) {
    test::RunOutput listed = test::runProgram(
        {"python3", "-c", "import sys, zipfile; print('\\n'.join(zipfile.ZipFile(sys.argv[1]).namelist()))",
         zip.string()});
    EXPECT_EQ(listed.status, 0) << listed.err;
    return listed.out;
}

// Writes an archive with Python's zipfile: each entry is (name, content, mode).
void writeZip(const fs::path& zip, const std::string& entries) {
    std::string script = "import sys, zipfile\n"
                         "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                         "for name, data, mode in " + entries + ":\n"
                         "    info = zipfile.ZipInfo(name)\n"
                         "    info.external_attr = mode << 16\n"
                         "    z.writestr(info, data)\n"
                         "z.close()\n";
    test::RunOutput made = test::runProgram({"python3", "-c", script, zip.string()});
    ASSERT_EQ(made.status, 0) << made.err;
}

TEST(ZipTool, RoundTripKeepsThaiNamesUnderOneTopFolder) {
    test::TempDir dir;
    test::writeFile(dir / "แพ็กสกิล/คำสั่ง.md", "สวัสดี");
    test::writeFile(dir / "แพ็กสกิล/ย่อย/ข้อมูล.json", "{}");
    test::writeFile(dir / "แพ็กสกิล/.hidden", "h");
    fs::create_directories(dir / "แพ็กสกิล/ว่าง");

    ZipTool::RunResult packed = ZipTool::run(ZipTool::create(dir / "แพ็กสกิล/", dir / "pack.zip"));
    ASSERT_EQ(packed.status, 0) << packed.output;
    EXPECT_EQ(entryNames(dir / "pack.zip"), "แพ็กสกิล/\nแพ็กสกิล/.hidden\nแพ็กสกิล/คำสั่ง.md\n"
                                           "แพ็กสกิล/ย่อย/\nแพ็กสกิล/ย่อย/ข้อมูล.json\nแพ็กสกิล/ว่าง/\n");
    // No temporary file is left beside the archive.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);

    ZipTool::RunResult unpacked = ZipTool::run(ZipTool::extract(dir / "pack.zip", dir / "out"));
    ASSERT_EQ(unpacked.status, 0) << unpacked.output;
    EXPECT_EQ(test::readFile(dir / "out/แพ็กสกิล/คำสั่ง.md"), "สวัสดี");
    EXPECT_EQ(test::readFile(dir / "out/แพ็กสกิล/ย่อย/ข้อมูล.json"), "{}");
    EXPECT_TRUE(fs::is_directory(dir / "out/แพ็กสกิล/ว่าง"));
}

TEST(ZipTool, NeverReplacesAnExistingArchiveOrFile) {
    test::TempDir dir;
    test::writeFile(dir / "src/a.txt", "a");
    test::writeFile(dir / "pack.zip", "older archive");
    ZipTool::RunResult packed = ZipTool::run(ZipTool::create(dir / "src", dir / "pack.zip"));
    EXPECT_NE(packed.status, 0);
    EXPECT_EQ(test::readFile(dir / "pack.zip"), "older archive");

    writeZip(dir / "over.zip", "[('a.txt', 'new', 0o100644)]");
    test::writeFile(dir / "dest/a.txt", "mine");
    EXPECT_NE(ZipTool::run(ZipTool::extract(dir / "over.zip", dir / "dest")).status, 0);
    EXPECT_EQ(test::readFile(dir / "dest/a.txt"), "mine");
}

TEST(ZipTool, RefusesHostileEntries) {
    struct Case {
        const char* name;
        std::string entries;
        const char* escapee; // a path outside the target that must not appear
    };
    const Case cases[] = {
        {"ParentEscape", "[('../escaped.txt', 'x', 0o100644)]", "escaped.txt"},
        {"DeepParentEscape", "[('ok/../../escaped.txt', 'x', 0o100644)]", "escaped.txt"},
        {"AbsolutePath", "[('/tmp/rediv-zip-absolute-test.txt', 'x', 0o100644)]", nullptr},
        {"Symlink", "[('link', '/etc/passwd', 0o120777)]", nullptr},
        {"SymlinkThenWriteThrough", "[('dir', '..', 0o120777), ('dir/escaped.txt', 'x', 0o100644)]", "escaped.txt"},
        {"Device", "[('dev', '', 0o020644)]", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        writeZip(dir / "bad.zip", c.entries);
        ZipTool::RunResult result = ZipTool::run(ZipTool::extract(dir / "bad.zip", dir / "target"));
        EXPECT_NE(result.status, 0);
        EXPECT_FALSE(result.output.empty());
        if (c.escapee) {
            EXPECT_FALSE(fs::exists(dir / c.escapee));
        }
        EXPECT_FALSE(fs::is_symlink(dir / "target/link"));
        EXPECT_FALSE(fs::exists("/tmp/rediv-zip-absolute-test.txt"));
    }
}

TEST(ZipTool, PackingNeverHangsOrCrashesOnOddEntries) {
    // A FIFO holds no bytes and is left out; a name that is not UTF-8 is
    // refused. Either way no temporary file stays beside the archive.
    {
        test::TempDir dir;
        test::writeFile(dir / "src/a.txt", "a");
        ASSERT_EQ(::mkfifo((dir / "src/pipe").c_str(), 0644), 0);
        ZipTool::RunResult packed = ZipTool::run(ZipTool::create(dir / "src", dir / "pack.zip"));
        ASSERT_EQ(packed.status, 0) << packed.output;
        EXPECT_EQ(entryNames(dir / "pack.zip"), "src/\nsrc/a.txt\n");
    }
    {
        test::TempDir dir;
        test::writeFile(dir / "src/a.txt", "a");
        test::writeFile(dir / "src" / std::string("bad\xff\xfename"), "b");
        ZipTool::RunResult packed = ZipTool::run(ZipTool::create(dir / "src", dir / "pack.zip"));
        EXPECT_NE(packed.status, 0);
        EXPECT_NE(packed.output.find("UTF-8"), std::string::npos) << packed.output;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

TEST(ZipTool, CommandsOfOtherPlatformsAndChildRuns) {
    ZipTool::Command windows = ZipTool::create("C:\\work\\My Pack\\", "C:\\o's.zip", HostPlatform::windows, "D:\\Win");
    EXPECT_EQ(windows.executable, "D:\\Win\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
    EXPECT_EQ(windows.environment.at("MV_ZIP_SRC"), "C:\\work\\My Pack\\");
    EXPECT_EQ(windows.environment.at("MV_ZIP_OUT"), "C:\\o's.zip");
    EXPECT_EQ(windows.arguments.size(), 6u);
    EXPECT_EQ(std::count(windows.arguments[5].begin(), windows.arguments[5].end(), '\n'), 10);
    EXPECT_EQ(ZipTool::extract("a.zip", "d", HostPlatform::macOS).arguments,
              (std::vector<std::string>{"-x", "-k", "a.zip", "d"}));
    EXPECT_EQ(ZipTool::systemRoot({{"SYSTEMROOT", "E:\\W"}}), "E:\\W");
    EXPECT_EQ(ZipTool::systemRoot({{"Path", "x"}}), "C:\\Windows");

    ZipTool::RunResult missing = ZipTool::run({"/no/such/program", {}, {}});
    EXPECT_EQ(missing.status, 127);
    EXPECT_NE(missing.output.find("/no/such/program"), std::string::npos);

    ZipTool::RunResult echoed = ZipTool::run({"/bin/sh", {"-c", "echo \"$MV_ZIP_IN\"; echo err >&2; exit 3"},
                                              {{"MV_ZIP_IN", "ไฟล์ มี 'ช่องว่าง'.zip"}}});
    EXPECT_EQ(echoed.status, 3);
    EXPECT_EQ(echoed.output, "ไฟล์ มี 'ช่องว่าง'.zip\nerr\n");
}

} // namespace
} // namespace rediv
