#include "kit/kit_pack.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::writeFile;

const std::string kReinstall = " — ลากแอป Dizezov ตัวใหม่ไปทับใน Applications";

// A pack with a hand-written index, for damaged and hostile packs.
std::string packWithIndex(const std::string& index, const std::string& blobs, char formatByte = 1) {
    std::string pack = "MVPK";
    pack += formatByte;
    pack += std::string(32, '\x11');
    const auto length = static_cast<std::uint32_t>(index.size());
    for (int i = 0; i < 4; ++i)
        pack += static_cast<char>((length >> (8 * i)) & 0xFF);
    return pack + index + blobs;
}

struct OpenCase {
    const char* name;
    std::string bytes;
    std::string message;
};

TEST(KitPackReader, RefusesWhatIsNotAReadablePack) {
    const std::string notOurs = "ไฟล์ข้อมูลในแอปไม่ใช่รุ่นที่แอปนี้อ่านได้" + kReinstall;
    const std::string damagedIndex = "ไฟล์ข้อมูลในแอปเสียหาย (index)" + kReinstall;
    std::string tooLongIndex = packWithIndex("{}", "");
    tooLongIndex[37] = '\x7f';
    const OpenCase cases[] = {
        {"FortyOneBytes", std::string("MVPK\x01", 5) + std::string(36, '\0'), notOurs},
        {"WrongMagic", "MVPX" + packWithIndex("{}", "").substr(4), notOurs},
        {"FormatTwo", packWithIndex(R"({"version":"1","entries":[]})", "", 2), notOurs},
        {"IndexLongerThanFile", tooLongIndex, damagedIndex},
        {"IndexWithoutVersion", packWithIndex(R"({"entries":[]})", ""), damagedIndex},
        {"IndexNotJSON", packWithIndex("{nope", ""), damagedIndex},
        {"FractionalOffset", packWithIndex(R"({"version":"1","entries":[{"path":"a","offset":0.5,"length":1}]})", "ab"),
         damagedIndex},
        {"OffsetBeyond64Bits",
         packWithIndex(R"({"version":"1","entries":[{"path":"a","offset":18446744073709551616,"length":1}]})", "ab"),
         damagedIndex},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        Result<KitPack::Reader> reader = KitPack::Reader::open(c.bytes);
        ASSERT_FALSE(reader.ok());
        EXPECT_EQ(reader.error().message, c.message);
    }
}

TEST(KitPackReader, ValidatesEachRangeOnlyWhenItsEntryIsRead) {
    const std::string index = R"({"version":"7","entries":[)"
                              R"({"path":"good","offset":0,"length":2},)"
                              R"({"path":"past","offset":1,"length":5},)"
                              R"({"path":"negative","offset":-1,"length":1},)"
                              R"({"path":"huge","offset":9223372036854775807,"length":9223372036854775807},)"
                              R"({"path":"good","offset":1,"length":1}]})";
    Result<KitPack::Reader> reader = KitPack::Reader::open(packWithIndex(index, "abc"));
    ASSERT_OK(reader);
    EXPECT_EQ(reader->version(), "7");
    EXPECT_EQ(*reader->data("good"), "ab"); // the first listing wins
    for (const char* path : {"past", "negative", "huge"}) {
        Result<std::string> bytes = reader->data(path);
        ASSERT_FALSE(bytes.ok()) << path;
        EXPECT_EQ(bytes.error().message, std::string("ไฟล์ข้อมูลในแอปเสียหาย (") + path + ")" + kReinstall);
    }
    Result<std::string> absent = reader->data("nope");
    ASSERT_FALSE(absent.ok());
    EXPECT_EQ(absent.error().message, "ไม่พบ nope ในไฟล์ข้อมูลของแอป");
    EXPECT_FALSE(reader->contains("nope"));
}

TEST(KitPackBuild, SortsByPathAndReadsEveryItemBack) {
    Result<std::string> pack = KitPack::build({{"b", "second"}, {"a", "first"}, {"empty", ""}}, "2.1");
    ASSERT_OK(pack);
    Result<KitPack::Reader> reader = KitPack::Reader::open(*pack);
    ASSERT_OK(reader);
    EXPECT_EQ(reader->paths(), (std::vector<std::string>{"a", "b", "empty"}));
    EXPECT_EQ(*reader->data("a"), "first");
    EXPECT_EQ(*reader->data("b"), "second");
    EXPECT_EQ(*reader->data("empty"), "");
    EXPECT_NE(pack->find(R"({"length":5,"offset":0,"path":"a"})"), std::string::npos);
    EXPECT_NE(pack->find(R"({"length":6,"offset":5,"path":"b"})"), std::string::npos);
    EXPECT_EQ(reader->packID().size(), 16u);

    Result<std::string> again = KitPack::build({{"a", "first"}, {"b", "second"}, {"empty", ""}}, "2.1");
    ASSERT_OK(again);
    EXPECT_NE(pack->substr(5, 32), again->substr(5, 32));
    EXPECT_NE(KitPack::Reader::open(*again)->packID(), reader->packID());
}

TEST(KitPackBuild, RefusesAPathGivenTwice) {
    Result<std::string> pack = KitPack::build({{"x/a", "1"}, {"x/a", "2"}}, "1");
    ASSERT_FALSE(pack.ok());
    EXPECT_EQ(pack.error().message, "ไฟล์ข้อมูลในแอปเสียหาย (duplicate x/a)" + kReinstall);
    Result<std::string> empty = KitPack::build({}, "1");
    ASSERT_OK(empty);
    EXPECT_TRUE(KitPack::Reader::open(*empty)->paths().empty());
}

TEST(KitPackFiles, GathersRegularFilesWithTheSkipsAndNeverLeavesTheFolder) {
    TempDir temp;
    const fs::path folder = temp / "src";
    writeFile(folder / "a.txt", "a");
    writeFile(folder / ".hidden", "h");
    writeFile(folder / "deep" / "b.py", "b");
    writeFile(folder / "deep" / "b.pyc", "x");
    writeFile(folder / "deep" / "__pycache__" / "c.txt", "x");
    writeFile(folder / ".DS_Store", "x");
    writeFile(temp / "secret.txt", "outside");
    fs::create_symlink(temp / "secret.txt", folder / "escape.txt");
    fs::create_directory_symlink(temp.path(), folder / "up");

    Result<std::vector<KitPack::Item>> items = KitPack::files(folder, "P");
    ASSERT_OK(items);
    std::map<std::string, std::string> byPath(items->begin(), items->end());
    EXPECT_EQ(byPath, (std::map<std::string, std::string>{{"P/.hidden", "h"}, {"P/a.txt", "a"}, {"P/deep/b.py", "b"}}));

    Result<std::vector<KitPack::Item>> bare = KitPack::files(folder, "");
    ASSERT_OK(bare);
    EXPECT_EQ(bare->size(), 3u);
    EXPECT_TRUE(std::any_of(bare->begin(), bare->end(), [](const auto& item) { return item.first == "deep/b.py"; }));
    EXPECT_TRUE(KitPack::files(temp / "missing", "P")->empty());
}

} // namespace
} // namespace rediv
