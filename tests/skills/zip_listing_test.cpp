#include "skills/zip_listing.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;

std::string endRecord(std::uint16_t count, std::uint32_t size, std::uint32_t offset) {
    std::string record = "PK\x05\x06";
    record += std::string(6, '\0');
    for (int i = 0; i < 2; ++i)
        record += static_cast<char>((count >> (8 * i)) & 0xFF);
    for (std::uint32_t value : {size, offset})
        for (int i = 0; i < 4; ++i)
            record += static_cast<char>((value >> (8 * i)) & 0xFF);
    return record + std::string(2, '\0');
}

std::string centralHeader(const std::string& name, unsigned host, std::uint16_t flags, std::uint32_t mode,
                          std::uint32_t size) {
    std::string header = "PK\x01\x02";
    header += '\x14';
    header += static_cast<char>(host);
    header += std::string(2, '\0');
    header += static_cast<char>(flags & 0xFF);
    header += static_cast<char>(flags >> 8);
    header += std::string(14, '\0');
    for (int i = 0; i < 4; ++i)
        header += static_cast<char>((size >> (8 * i)) & 0xFF);
    header += static_cast<char>(name.size() & 0xFF);
    header += static_cast<char>(name.size() >> 8);
    header += std::string(8, '\0');
    const std::uint32_t external = mode << 16;
    for (int i = 0; i < 4; ++i)
        header += static_cast<char>((external >> (8 * i)) & 0xFF);
    header += std::string(4, '\0');
    return header + name;
}

std::string archiveOf(const std::vector<std::string>& headers) {
    std::string directory;
    for (const std::string& header : headers)
        directory += header;
    return directory + endRecord(static_cast<std::uint16_t>(headers.size()), static_cast<std::uint32_t>(directory.size()), 0);
}

TEST(ZipListing, ReadsTheCentralDirectoryAndRefusesWhatItCannotRead) {
    const std::string notZip = "ไม่ใช่ไฟล์ .zip";
    const std::string truncated = "ไฟล์ zip ไม่ครบ/เสีย";
    const std::pair<std::string, std::string> failures[] = {
        {"", notZip},
        {std::string(21, 'x'), notZip},
        {std::string(22, '\0'), notZip},
        {endRecord(0xFFFF, 0, 0), "zip ใหญ่เกินกว่าที่รองรับ (zip64)"},
        {"junk" + archiveOf({centralHeader("a", 3, 0, 0100644, 1)}), truncated},
        {endRecord(1, 0, 0), truncated},
        {std::string(65536, ' ') + endRecord(0, 0, 0) + std::string(65536, ' '), notZip},
    };
    for (const auto& [bytes, message] : failures) {
        Result<std::vector<ZipListing::Entry>> listed = ZipListing::entriesOfBytes(bytes);
        ASSERT_FALSE(listed.ok()) << bytes.size();
        EXPECT_EQ(listed.error().message, message);
    }
    EXPECT_TRUE(ZipListing::entriesOfBytes(endRecord(0, 0, 0x7777))->empty());

    Result<std::vector<ZipListing::Entry>> listed = ZipListing::entriesOfBytes(archiveOf({
        centralHeader("docs/", 0, 0, 0, 0),
        centralHeader("folder", 3, 0, 040755, 0),
        centralHeader("link", 3, 0, 0120777, 4),
        centralHeader("notlink", 0, 0, 0120777, 4),
        centralHeader("caf\xe9", 0, 0, 0100644, 9),
        centralHeader("bad\xff", 3, 0x0800, 0100644, 1),
    }));
    ASSERT_OK(listed);
    const std::vector<ZipListing::Entry> expected = {
        {"docs/", false, true, 0},     {"folder", false, true, 0}, {"link", true, false, 4},
        {"notlink", false, false, 4}, {"café", false, false, 9},  {"", false, false, 1},
    };
    EXPECT_EQ(*listed, expected);
}

TEST(ZipListing, RefusesNamesLeavingTheFolderThenSizesThenLinksWrittenThrough) {
    using Entries = std::vector<ZipListing::Entry>;
    auto file = [](std::string name, std::uint64_t size = 1) { return ZipListing::Entry{std::move(name), false, false, size}; };
    auto link = [](std::string name) { return ZipListing::Entry{std::move(name), true, false, 1}; };
    const std::string slip = " — ไม่แตกไฟล์ (zip-slip)";
    for (const char* name : {"../x", "a/../b", "/etc/x", "C:x", "\\\\server\\share"}) {
        EXPECT_EQ(ZipListing::refusal({file(name)}, 100, HostPlatform::linux),
                  "zip มีไฟล์ที่ชี้ออกนอกโฟลเดอร์ (" + std::string(name) + ")" + slip);
    }
    EXPECT_TRUE(ZipListing::refusal({file(std::string("a\0b", 3))}, 100, HostPlatform::linux));
    EXPECT_FALSE(ZipListing::refusal({file("a/b:c")}, 100, HostPlatform::linux));
    EXPECT_TRUE(ZipListing::refusal({file("a/b:c")}, 100, HostPlatform::windows));
    EXPECT_FALSE(ZipListing::refusal({file("a/..b"), file("a//b"), file("...")}, 100, HostPlatform::linux));

    EXPECT_FALSE(ZipListing::refusal(Entries{file("a", 60), file("b", 40)}, 100, HostPlatform::linux));
    EXPECT_EQ(ZipListing::refusal(Entries{file("a", 60), ZipListing::Entry{"d/", false, true, 41}}, 100,
                                  HostPlatform::linux),
              "zip แตกออกมาแล้วใหญ่ 101 bytes เกินขีดจำกัด 100 bytes");

    const std::string through = "zip มีลิงก์ lib ที่มีไฟล์อื่นเขียนผ่าน" + slip;
    EXPECT_EQ(ZipListing::refusal({link("lib"), file("lib/x")}, 100, HostPlatform::linux), through);
    EXPECT_EQ(ZipListing::refusal({link("lib"), file("lib\\x")}, 100, HostPlatform::linux), through);
    EXPECT_EQ(ZipListing::refusal({link("lib/")}, 100, HostPlatform::linux), through);
    EXPECT_FALSE(ZipListing::refusal({link("lib"), file("library/x")}, 100, HostPlatform::linux));
    // Every path rule before the size rule, and the size rule before the link rule.
    EXPECT_NE(ZipListing::refusal({link("lib"), file("lib/x", 500), file("../y")}, 100, HostPlatform::linux)
                  ->find("(../y)"),
              std::string::npos);
    EXPECT_NE(ZipListing::refusal({link("lib"), file("lib/x", 500)}, 100, HostPlatform::linux)->find("ใหญ่"),
              std::string::npos);
}

struct HostileCase {
    const char* fixture;
    const char* refusal; // a part of the expected refusal, or null when the listing lets it through
    const char* failure; // a part of the unpacking failure, or null when it unpacks
};

TEST(ZipListing, HostileArchivesNeverWriteOutsideTheTarget) {
    TempDir temp;
    test::RunOutput made = test::runProgram(
        {"python3", (test::sourceDir() / "tests/skills/make_hostile_zips.py").string(), (temp / "zips").string()});
    ASSERT_EQ(made.status, 0) << made.err;
    const HostileCase cases[] = {
        {"central_local_mismatch.zip", nullptr, "not judged: ../e.txt"},
        {"lying_size.zip", nullptr, "larger than it declares"},
        {"flag11_not_utf8.zip", nullptr, "without a name"},
        {"traversal.zip", "ชี้ออกนอกโฟลเดอร์ (ok/../../e.txt)", nullptr},
        {"backslash.zip", "ชี้ออกนอกโฟลเดอร์ (..\\e.txt)", nullptr},
        {"absolute.zip", "ชี้ออกนอกโฟลเดอร์ (/tmp/e.txt)", nullptr},
        {"link_write_through.zip", "zip มีลิงก์ lib", nullptr},
        {"fifo.zip", nullptr, "not a file or folder: pipe"},
        {"duplicate.zip", nullptr, "write a.txt: File exists"},
        {"link_alone.zip", nullptr, nullptr},
        {"case_variants.zip", nullptr, nullptr},
        {"plain.zip", nullptr, nullptr},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        const fs::path work = temp / "work" / c.fixture;
        const fs::path target = work / "target";
        fs::create_directories(target);
        Result<std::vector<ZipListing::Entry>> listed = ZipListing::entries(temp / "zips" / c.fixture);
        ASSERT_OK(listed);
        std::optional<std::string> refused = ZipListing::refusal(*listed, 1 << 20);
        if (c.refusal) {
            ASSERT_TRUE(refused);
            EXPECT_NE(refused->find(c.refusal), std::string::npos) << *refused;
            continue;
        }
        ASSERT_FALSE(refused) << *refused;
        Result<void> unpacked = ZipListing::extract(temp / "zips" / c.fixture, target, *listed, 1 << 20);
        if (c.failure) {
            ASSERT_FALSE(unpacked.ok());
            EXPECT_TRUE(unpacked.error().message.starts_with("แตก zip ไม่สำเร็จ: ")) << unpacked.error().message;
            EXPECT_NE(unpacked.error().message.find(c.failure), std::string::npos) << unpacked.error().message;
        } else {
            EXPECT_OK(unpacked);
        }
        // Nothing beside the target, and nothing inside it that is a link.
        EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 1);
        for (const auto& item : fs::recursive_directory_iterator(target))
            EXPECT_FALSE(item.is_symlink()) << item.path();
    }
    EXPECT_EQ(readFile(temp / "work/link_alone.zip/target/lib"), "/etc/passwd");
    EXPECT_EQ(readFile(temp / "work/duplicate.zip/target/a.txt"), "1");
    EXPECT_EQ(fs::file_size(temp / "work/lying_size.zip/target/big.bin") <= 10, true);
    EXPECT_FALSE(fs::exists("/tmp/e.txt"));
}

TEST(ZipListing, TheTotalIsCappedByTheCallersLimitWhileUnpacking) {
    TempDir temp;
    test::RunOutput made = test::runProgram(
        {"python3", (test::sourceDir() / "tests/skills/make_hostile_zips.py").string(), (temp / "zips").string()});
    ASSERT_EQ(made.status, 0) << made.err;
    Result<std::vector<ZipListing::Entry>> listed = ZipListing::entries(temp / "zips/case_variants.zip");
    ASSERT_OK(listed);
    Result<void> unpacked = ZipListing::extract(temp / "zips/case_variants.zip", temp / "out", *listed, 1);
    ASSERT_FALSE(unpacked.ok());
    EXPECT_NE(unpacked.error().message.find("larger than the limit"), std::string::npos);
}

} // namespace
} // namespace rediv
