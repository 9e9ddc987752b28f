#include "skills/provider_key_adoption.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;
using Kind = SetupAction::Kind;

KitLayout layoutIn(const TempDir& temp) { return {temp / "Kit", temp / "Workspace"}; }

TEST(ProviderKeyAdoption, CopiesTheKeysOwnerOnlyAndDropsTheMarker) {
    TempDir temp;
    const KitLayout layout = layoutIn(temp);
    writeFile(temp / "vendor/.env", "OPENAI_API_KEY=sk-1\n");
    fs::create_directories(layout.kitHome);
    fs::create_directory_symlink(temp / "vendor", layout.vendorKit());
    fs::create_directories(layout.workspace);
    auto source = SkillConnector::adoptableEnv(layout);
    ASSERT_TRUE(source);
    EXPECT_EQ(*source, fs::canonical(temp / "vendor/.env"));

    const mode_t old = ::umask(0); // a permissive umask must not widen the copy
    std::vector<SetupAction> actions = SkillConnector::settleEnv(layout, source);
    ::umask(old);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, Kind::create);
    EXPECT_TRUE(actions[0].performed);
    EXPECT_EQ(actions[0].detail, "คัดลอกคีย์จาก " + source->string() + " (ไฟล์เดิมไม่ถูกแตะ)");
    EXPECT_EQ(readFile(layout.workspace / ".env"), "OPENAI_API_KEY=sk-1\n");
    struct stat info {};
    ASSERT_EQ(::stat((layout.workspace / ".env").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(SkillConnector::pendingEnvFile(layout)));
    EXPECT_EQ(readFile(temp / "vendor/.env"), "OPENAI_API_KEY=sk-1\n");

    // Already there: nothing copied, even through a dangling link.
    fs::remove(layout.workspace / ".env");
    fs::create_symlink(temp / "gone", layout.workspace / ".env");
    EXPECT_TRUE(SkillConnector::settleEnv(layout, source).empty());
}

TEST(ProviderKeyAdoption, AFailedCopyKeepsTheMarkerAndSaysWhereTheKeysAre) {
    TempDir temp;
    const KitLayout layout = layoutIn(temp);
    writeFile(temp / "Kit/do40-previous-20240101-000000/.env", "old");
    fs::create_directories(temp / "Kit/do40-previous-20250101-000000"); // newer, without keys
    writeFile(layout.workspace, "a file where the Workspace folder should be");
    std::vector<SetupAction> actions = SkillConnector::settleEnv(layout, std::optional(temp.path()));
    ASSERT_EQ(actions.size(), 1u);
    const fs::path source = temp / "Kit/do40-previous-20240101-000000/.env";
    EXPECT_EQ(actions[0].kind, Kind::error);
    EXPECT_EQ(actions[0].path, source.string());
    EXPECT_TRUE(actions[0].detail.starts_with("ยังคัดลอกคีย์เดิมไปที่ " + (layout.workspace / ".env").string() + " ไม่ได้ ("))
        << actions[0].detail;
    EXPECT_TRUE(actions[0].detail.ends_with(" — คีย์เดิมอยู่ที่ " + source.string() +
                                            " · แอปจะลองใหม่ตอนเปิดครั้งหน้า หรือคัดลอกไฟล์นั้นไปวางเองก็ได้"));
    EXPECT_EQ(readFile(SkillConnector::pendingEnvFile(layout)), source.string() + "\n");

    // The recorded file disappears: one error naming it, and the marker goes.
    fs::remove(source);
    actions = SkillConnector::settleEnv(layout, std::nullopt);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].detail, "ไฟล์คีย์เดิม (" + source.string() + ") หายไปก่อนคัดลอก — ใส่คีย์ใหม่ใน Doroz Orariv");
    EXPECT_FALSE(fs::exists(SkillConnector::pendingEnvFile(layout)));
    EXPECT_TRUE(SkillConnector::settleEnv(layout, std::nullopt).empty());
}

TEST(ProviderKeyAdoption, NoAdoptableKeysFromARealOrBundledKit) {
    TempDir temp;
    const KitLayout layout = layoutIn(temp);
    EXPECT_FALSE(SkillConnector::adoptableEnv(layout));
    writeFile(layout.bundledKit() / ".env", "k");
    fs::create_directory_symlink(layout.bundledKit(), layout.vendorKit());
    EXPECT_FALSE(SkillConnector::adoptableEnv(layout));
    fs::remove(layout.vendorKit());
    writeFile(layout.vendorKit() / ".env", "k");
    EXPECT_FALSE(SkillConnector::adoptableEnv(layout));
}

} // namespace
} // namespace rediv
