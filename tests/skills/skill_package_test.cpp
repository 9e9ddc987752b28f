#include "skills/skill_package.h"

#include <gtest/gtest.h>

#include "base/base64.h"
#include "skill_kit_fixture.h"
#include "skills/kit_seeder.h"
#include "skills/skill_catalog.h"
#include "skills/skill_connector.h"
#include "skills/zip_listing.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::SkillKit;
using test::writeFile;
using test::writeSkill;

std::string fromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return bytes;
}

// RFC 8032, section 7.1, test 1.
const std::string kSecret = fromHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
const std::string kPublic = fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
const auto kNow = std::chrono::system_clock::from_time_t(1'700'000'000);

struct TrustedKeys {
    TrustedKeys() { SkillPack::setOverrideTrustedKeys(std::vector<SkillPack::PublicKey>{kPublic}); }
    ~TrustedKeys() { SkillPack::setOverrideTrustedKeys(std::nullopt); }
};

// Signs `pack` with the maker's tool and zips it without a wrapping folder.
fs::path signedPack(const fs::path& pack, const fs::path& zip) {
    const fs::path pem = pack.parent_path() / "maker.pem";
    writeFile(pem, "-----BEGIN PRIVATE KEY-----\n" + Base64::encode(fromHex("302e020100300506032b657004220420") + kSecret) +
                       "\n-----END PRIVATE KEY-----\n");
    const test::RunOutput run = test::runProgram(
        {"/usr/bin/python3", (test::sourceDir() / "tools/sign_skill_pack.py").string(), pack.string(), pem.string(),
         zip.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    return zip;
}

TEST(SkillPackage, SignedFileInstallsActiveAndAnEditMakesItInvalid) {
    TrustedKeys keys;
    SkillKit kit;
    (void)kit.launch();
    writeSkill(kit.temp / "pack/tool", "tool", "a tool", {{"scripts/run.py", "print()\n"}});
    writeSkill(kit.temp / "pack/bad name", "bad name");
    const fs::path zip = signedPack(kit.temp / "pack", kit.temp / "tool.tirroskill.zip");

    Result<SkillInspection> inspection = SkillLibrary::inspect(zip, kit.layout, kit.seed, kit.temp.path());
    ASSERT_TRUE(inspection.ok()) << inspection.error().message;
    ASSERT_EQ(inspection->candidates.size(), 2u);
    EXPECT_FALSE(inspection->candidates[0].isValid());
    const SkillCandidate& tool = inspection->candidates[1];
    EXPECT_TRUE(tool.isValid()) << (tool.errors.empty() ? "" : tool.errors[0]);
    EXPECT_EQ(tool.pack->prefix, "tool/");

    Result<SkillLibrary::InstallResult> installed = SkillLibrary::install(tool, kit.layout, kNow);
    ASSERT_TRUE(installed.ok()) << installed.error().message;
    EXPECT_FALSE(installed->backup.has_value());
    EXPECT_TRUE(fs::exists(kit.layout.workspace / ".claude/skills/tool/SKILL.md"));
    std::vector<SkillInfo> loaded = SkillLibrary::loaded(kit.layout, kit.seed);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].status, SkillInfo::Status::active);
    EXPECT_EQ(loaded[0].statusLabel(), "ใช้งานอยู่");

    Result<SkillLibrary::InstallResult> again = SkillLibrary::install(tool, kit.layout, kNow);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->backup->filename(), "tool-" + KitSeeder::timestamp(kNow));
    inspection->cleanup();
    EXPECT_FALSE(fs::exists(*inspection->workDir));

    writeFile(kit.layout.loadedSkills() / "tool/scripts/run.py", "print('changed')\n");
    loaded = SkillLibrary::loaded(kit.layout, kit.seed);
    EXPECT_EQ(loaded[0].status, SkillInfo::Status::invalid);
    EXPECT_EQ(loaded[0].problems.back(),
              "ไม่ตรงกับแพ็กที่ลงนาม: ไฟล์ถูกแก้ (scripts/run.py) — แอปไม่ใช้ skill นี้");
    EXPECT_TRUE(SkillLibrary::usableLoaded(kit.layout).empty());

    Result<SkillLibrary::RemoveResult> removed = SkillLibrary::remove("tool", kit.layout, kNow);
    ASSERT_TRUE(removed.ok());
    EXPECT_EQ(removed->backup.filename(), "tool-" + KitSeeder::timestamp(kNow) + "-removed");
    for (const std::string& name : {std::string(".."), std::string(), std::string("a/b"), std::string("nothing")})
        EXPECT_EQ(SkillLibrary::remove(name, kit.layout, kNow).error().message, "ไม่มี skill " + name + " ในที่โหลดไว้");
}

TEST(SkillPackage, InspectionRefusesBeforeOpeningWhatItCannotTrust) {
    SkillKit kit;
    writeFile(kit.temp / "notes.txt", "x");
    EXPECT_EQ(SkillLibrary::inspect(kit.temp / "notes.txt", kit.layout, kit.seed, kit.temp.path()).error().message,
              SkillLibrary::packOnlyMessage);
    writeFile(kit.temp / "a.zip", "not a zip");
    SkillPack::setOverrideTrustedKeys(std::vector<SkillPack::PublicKey>{});
    EXPECT_EQ(SkillLibrary::inspect(kit.temp / "a.zip", kit.layout, kit.seed, kit.temp.path()).error().message,
              SkillPack::noKeyMessage);
    SkillPack::setOverrideTrustedKeys(std::nullopt);
    TrustedKeys keys;
    writeSkill(kit.temp / "plain/tool", "tool");
    ASSERT_TRUE(SkillLibrary::zip(kit.temp / "plain", kit.temp / "plain.zip").ok());
    const std::size_t before = std::distance(fs::directory_iterator(kit.temp.path()), fs::directory_iterator());
    Result<SkillInspection> unsigned_ = SkillLibrary::inspect(kit.temp / "plain.zip", kit.layout, kit.seed, kit.temp.path());
    EXPECT_EQ(unsigned_.error().message,
              "ไม่ใช่แพ็กที่ Dizezov ลงนาม (ไม่มี dizezov-pack.json / dizezov-pack.sig) — รับเฉพาะแพ็กของ Dizezov");
    EXPECT_EQ(std::distance(fs::directory_iterator(kit.temp.path()), fs::directory_iterator()), before);
}

TEST(SkillPackage, ExportWritesAFileListThatTheCheckVerifies) {
    SkillKit kit;
    writeSkill(kit.temp / "src/my-a", "my-a", "mine", {{"notes.md", "n"}, {"versions/old.md", "o"}});
    writeFile(kit.temp / "src/my-a/__pycache__/x.pyc", "c");
    SkillInfo skill{"my-a", SkillInfo::Origin::mine, kit.temp / "src/my-a", std::nullopt, "", SkillInfo::Status::active};
    EXPECT_EQ(SkillLibrary::exportFileName(skill), "my-a-v0.tirroskill.zip");
    const fs::path zip = kit.temp / "out.tirroskill.zip";
    ASSERT_TRUE(SkillLibrary::exportSkills({skill}, zip, "1.0", kNow + std::chrono::milliseconds(750), kit.temp.path()).ok());

    Result<std::vector<ZipListing::Entry>> entries = ZipListing::entries(zip);
    ASSERT_TRUE(entries.ok());
    std::vector<std::string> names;
    for (const ZipListing::Entry& entry : *entries)
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"my-a/", "my-a/SKILL.md", "my-a/dizezov-skill.json", "my-a/notes.md"}));
    const fs::path unpacked = kit.temp / "unpacked";
    ASSERT_TRUE(ZipListing::extract(zip, unpacked, *entries, 1 << 20).ok());
    const std::string list = readFile(unpacked / "my-a/dizezov-skill.json");
    EXPECT_NE(list.find("\"exportedAt\": \"2023-11-14T22:13:20Z\""), std::string::npos);
    EXPECT_EQ(list.find("\"version\""), std::string::npos);

    SkillCandidate checked = SkillLibrary::check(unpacked / "my-a", kit.layout, kit.seed);
    EXPECT_EQ(checked.manifestVerified, true);
    EXPECT_TRUE(checked.isValid());
    writeFile(unpacked / "my-a/notes.md", "N");
    writeFile(unpacked / "my-a/extra.md", "e");
    checked = SkillLibrary::check(unpacked / "my-a", kit.layout, kit.seed);
    EXPECT_EQ(checked.manifestVerified, false);
    EXPECT_EQ(checked.errors, (std::vector<std::string>{"ไฟล์ไม่ตรงกับที่ส่งออกไว้ (notes.md) — ไฟล์อาจเสียหรือถูกแก้",
                                                        "มีไฟล์ที่ไม่อยู่ในรายการที่ส่งออก (extra.md)"}));
}

TEST(SkillPackage, WalkRefusesLinksOutSpecialFilesAndTooMuch) {
    test::TempDir dir;
    writeFile(dir / "skill/SKILL.md", "x");
    writeFile(dir / "skill/sub/file.md", "y");
    fs::create_symlink("sub/file.md", dir / "skill/inside");
    fs::create_symlink("../outside", dir / "skill/out");
    fs::create_symlink("/etc/passwd", dir / "skill/full");
    SkillLibrary::Walk walked = SkillLibrary::walk(dir / "skill");
    std::sort(walked.errors.begin(), walked.errors.end());
    EXPECT_EQ(walked.errors, (std::vector<std::string>{"มีลิงก์ที่ชี้ออกนอกโฟลเดอร์ skill (out → ../outside) — ไม่รับ",
                                                       "มีลิงก์ที่ชี้ไป path เต็ม (full → /etc/passwd) — ไม่รับ"}));
    EXPECT_EQ(walked.files.size(), 5u);
    EXPECT_EQ(walked.bytes, 2);

    test::TempDir big;
    writeFile(big / "SKILL.md", "");
    fs::resize_file(big / "SKILL.md", SkillLibrary::maxSkillBytes);
    EXPECT_TRUE(SkillLibrary::walk(big.path()).errors.empty());
    fs::resize_file(big / "SKILL.md", SkillLibrary::maxSkillBytes + 1);
    EXPECT_EQ(SkillLibrary::walk(big.path()).errors,
              (std::vector<std::string>{"ใหญ่ 52.4 MB เกินขีดจำกัด 52.4 MB"}));

    test::TempDir many;
    for (int i = 0; i <= SkillLibrary::maxFiles; ++i)
        writeFile(many / ("f" + std::to_string(i)), "");
    const SkillLibrary::Walk counted = SkillLibrary::walk(many.path());
    EXPECT_EQ(counted.files.size(), 5001u);
    EXPECT_EQ(counted.errors, (std::vector<std::string>{"มีไฟล์เกิน 5000 ไฟล์"}));
}

TEST(SkillCatalogue, NamesFoldersAndDisplay) {
    const std::string folderText =
        " ใช้เป็นชื่อโฟลเดอร์ไม่ได้ (ใช้ได้แค่ a-z 0-9 . _ - และขึ้นต้นด้วยตัวอักษร/ตัวเลข)";
    for (const std::string& good : {std::string("a"), std::string(80, 'b'), std::string("vazu.x_y-1")})
        EXPECT_EQ(SkillLibrary::nameProblem(good), std::nullopt) << good;
    for (const std::string& bad : {std::string(81, 'b'), std::string(".a"), std::string("-a"), std::string("_a"),
                                  std::string("a b"), std::string("ไทย"), std::string("a..b")})
        EXPECT_EQ(SkillLibrary::nameProblem(bad), "ชื่อ skill \"" + bad + "\"" + folderText) << bad;
    EXPECT_EQ(SkillLibrary::nameProblem("DO40-x"),
              "ชื่อ do40-* เป็นของ vendor — โหลดทับไม่ได้ (เปลี่ยนชื่อ skill เป็นของตัวเอง เช่น vazu…)");

    EXPECT_EQ(SkillDisplay::name("vazumotion-ai"), "dizezov.motion-ai");
    EXPECT_EQ(SkillDisplay::name("vazu"), "vazu");
    EXPECT_EQ(SkillDisplay::name("do40-analyze"), "do40-analyze");

    test::TempDir dir;
    writeSkill(dir / "one", "one");
    writeSkill(dir / "one/inner", "inner");
    EXPECT_EQ(SkillLibrary::skillFolders(dir / "one"), (std::vector<fs::path>{dir / "one"}));
    writeSkill(dir / "wrap/pack/b", "b");
    writeSkill(dir / "wrap/pack/a", "a");
    writeSkill(dir / "wrap/__MACOSX/c", "c");
    writeSkill(dir / "wrap/deep/x/y", "y");
    fs::create_directory_symlink(dir / "one", dir / "wrap/linked");
    EXPECT_EQ(SkillLibrary::skillFolders(dir / "wrap"), (std::vector<fs::path>{dir / "wrap/pack/a", dir / "wrap/pack/b"}));
}

TEST(SkillCatalogue, HouseSkillsShowTheirState) {
    SkillKit kit;
    (void)kit.launch();
    std::vector<SkillInfo> house = SkillLibrary::bundled(kit.layout, kit.seed);
    ASSERT_EQ(house.size(), 2u);
    EXPECT_EQ(house[0].name, "vazu-brief");
    EXPECT_EQ(house[0].status, SkillInfo::Status::installed);
    EXPECT_EQ(house[0].version, "1.2");
    writeFile(kit.layout.ourSkills() / "vazu-brief/SKILL.md", "edited");
    fs::remove(kit.layout.ourSkills() / "vazu-captions/SKILL.md");
    house = SkillLibrary::bundled(kit.layout, kit.seed);
    EXPECT_EQ(house[0].status, SkillInfo::Status::editedLocally);
    EXPECT_EQ(house[1].status, SkillInfo::Status::notInstalled);
    EXPECT_EQ(house[1].description, "captions");
    const std::vector<SkillInfo> vendor = SkillLibrary::vendor(kit.layout);
    ASSERT_EQ(vendor.size(), 1u);
    EXPECT_EQ(vendor[0].name, "do40-analyze");
}

TEST(SkillCatalogue, RunToolGivesStatusAndOutputAsTheyCame) {
    struct Row {
        std::string program;
        std::vector<std::string> arguments;
        int status;
        std::string output;
    };
    for (const Row& row : std::vector<Row>{
             {"/bin/sh", {"-c", "printf 'ok '; printf 'ไม่ผ่าน' >&2; exit 3"}, 3, "ok ไม่ผ่าน"},
             {"/bin/sh", {"-c", "printf '%s|' \"$0\" \"$1\"", "a b", "c;d"}, 0, "a b|c;d|"},
         }) {
        SCOPED_TRACE(row.arguments.back());
        const ZipTool::RunResult run = SkillLibrary::runTool(row.program, row.arguments);
        EXPECT_EQ(run.status, row.status);
        EXPECT_EQ(run.output, row.output);
    }
    EXPECT_EQ(SkillLibrary::runTool("/no/such/tool", {}).status, 127);
}

} // namespace
} // namespace rediv
