#include "skills/kit_seeder.h"

#include <gtest/gtest.h>

#include "base/content_hash.h"
#include "kit/kit_vault.h"
#include "skill_kit_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;
using test::writeSeed;
using Kind = SetupAction::Kind;

std::vector<std::pair<Kind, std::string>> kindsAndDetails(const KitSeeder::Report& report) {
    std::vector<std::pair<Kind, std::string>> list;
    for (const SetupAction& action : report.actions)
        list.emplace_back(action.kind, action.detail);
    return list;
}

const auto kNow = std::chrono::system_clock::from_time_t(1'700'000'000); // 2023-11-14 22:13:20 UTC

TEST(KitSeeder, SeedsSkipsRestoresAndKeepsTheUsersEdits) {
    test::ScopedEnv tz("TZ", std::string("UTC"));
    TempDir temp;
    const fs::path seed = temp / "seed";
    const fs::path kit = temp / "kit";
    writeSeed(seed, "1.0", {{"do40/doctor.py", "v1"}, {"vazu skills/a/SKILL.md", "A1"}});

    Result<KitSeeder::Report> first = KitSeeder::sync(seed, kit, false, false, kNow);
    ASSERT_OK(first);
    EXPECT_FALSE(first->fromVersion);
    using P = std::pair<Kind, std::string>;
    EXPECT_EQ(kindsAndDetails(*first), (std::vector<P>{{Kind::mkdir, ""}, {Kind::mkdir, ""}, {Kind::create, ""},
                                                      {Kind::mkdir, ""}, {Kind::mkdir, ""}, {Kind::create, ""},
                                                      {Kind::writeJSON, "seed 1.0"}}));
    EXPECT_EQ(first->actions[0].path, kit.string());
    EXPECT_EQ(readFile(kit / "do40-bundled/doctor.py"), "v1");
    Result<SeedState> state = SeedState::decode(readFile(kit / ".seed-state.json"));
    ASSERT_OK(state);
    EXPECT_EQ(state->seededAt, "2023-11-14T22:13:20Z");
    EXPECT_EQ(state->files.at("do40-bundled/doctor.py"), sha256Hex("v1"));

    fs::remove(kit / "vazu skills/a/SKILL.md");
    Result<KitSeeder::Report> skipped = KitSeeder::sync(seed, kit, false, false, kNow);
    ASSERT_OK(skipped);
    EXPECT_TRUE(skipped->upToDate);
    EXPECT_TRUE(skipped->actions.empty());
    const std::string stateBefore = readFile(kit / ".seed-state.json");
    Result<KitSeeder::Report> forced = KitSeeder::sync(seed, kit, false, true, kNow + std::chrono::hours(1));
    ASSERT_OK(forced);
    EXPECT_EQ(kindsAndDetails(*forced), (std::vector<P>{{Kind::unchanged, ""}, {Kind::create, ""}, {Kind::unchanged, "seed 1.0"}}));
    EXPECT_EQ(readFile(kit / ".seed-state.json"), stateBefore);

    // A new version: the untouched file is updated, the edited one kept aside.
    writeFile(kit / "vazu skills/a/SKILL.md", "my edit");
    writeSeed(seed, "1.1", {{"do40/doctor.py", "v2"}, {"vazu skills/a/SKILL.md", "A2"}});
    Result<KitSeeder::Report> dry = KitSeeder::sync(seed, kit, true, false, kNow);
    ASSERT_OK(dry);
    for (const SetupAction& action : dry->actions)
        EXPECT_FALSE(action.performed);
    EXPECT_EQ(readFile(kit / "vazu skills/a/SKILL.md"), "my edit");
    Result<KitSeeder::Report> updated = KitSeeder::sync(seed, kit, false, false, kNow);
    ASSERT_OK(updated);
    EXPECT_EQ(kindsAndDetails(*updated),
              (std::vector<P>{{Kind::update, "seed 1.0 → 1.1"},
                              {Kind::preserveUserEdit, "เก็บไฟล์ที่แก้เองไว้ที่ SKILL.md.user-20231114-221320"},
                              {Kind::writeJSON, "seed 1.1"}}));
    EXPECT_EQ(kindsAndDetails(*dry), kindsAndDetails(*updated));
    EXPECT_EQ(readFile(kit / "vazu skills/a/SKILL.md.user-20231114-221320"), "my edit");
    EXPECT_EQ(readFile(kit / "vazu skills/a/SKILL.md"), "A2");
}

TEST(KitSeeder, RefusesUnsafePathsAndReportsBadDigestsWithoutWritingState) {
    TempDir temp;
    const fs::path seed = temp / "seed";
    const fs::path kit = temp / "kit";
    writeSeed(seed, "2", {{"../out.txt", "x"}, {"/abs.txt", "x"}, {"a/bad.txt", "x"}, {"a/good.txt", "y"}}, {"a/bad.txt"});
    Result<KitSeeder::Report> report = KitSeeder::sync(seed, kit, false);
    ASSERT_OK(report);
    const auto& actions = report->actions;
    EXPECT_EQ(actions[0].kind, Kind::refuse);
    EXPECT_EQ(actions[0].path, "../out.txt");
    EXPECT_EQ(actions[1].path, "/abs.txt");
    EXPECT_EQ(actions[2].detail, "hash ไม่ตรง manifest — ข้าม (seed เสียหรือ manifest เก่า)");
    EXPECT_EQ(actions.back().kind, Kind::refuse);
    EXPECT_EQ(actions.back().detail, "มีไฟล์ที่ทำไม่สำเร็จ — ไม่อัปเดตเลขเวอร์ชัน seed เพื่อให้รอบหน้าลองใหม่");
    EXPECT_EQ(readFile(kit / "a/good.txt"), "y");
    EXPECT_FALSE(fs::exists(kit / "a/bad.txt"));
    EXPECT_FALSE(fs::exists(kit / ".seed-state.json"));
    EXPECT_FALSE(fs::exists(temp / "out.txt"));

    Result<KitSeeder::Report> missing = KitSeeder::sync(temp / "nowhere", kit, false);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message, "ไม่พบ seed-manifest.json ใน " + (temp / "nowhere").string());
}

TEST(KitSeeder, NeverWritesIntoAVendorKitAndReplacesLinksByFiles) {
    TempDir temp;
    const fs::path seed = temp / "seed";
    const fs::path kit = temp / "kit";
    fs::create_directories(temp / "vendor");
    fs::create_directories(kit);
    fs::create_directory_symlink(temp / "vendor", kit / "do40");
    fs::create_directory_symlink(temp / "vendor", kit / "elsewhere");
    writeFile(temp / "outside.txt", "keep");
    fs::create_symlink(temp / "outside.txt", kit / "linked.txt");
    writeSeed(seed, "1", {{"elsewhere/x.txt", "x"}, {"linked.txt", "new"}});
    Result<KitSeeder::Report> report = KitSeeder::sync(seed, kit, false);
    ASSERT_OK(report);
    EXPECT_EQ(report->actions[0].kind, Kind::refuse);
    EXPECT_FALSE(fs::exists(temp / "vendor/x.txt"));
    EXPECT_FALSE(fs::is_symlink(kit / "linked.txt"));
    EXPECT_EQ(readFile(kit / "linked.txt"), "new");
    EXPECT_EQ(readFile(temp / "outside.txt"), "keep");
}

TEST(KitSeeder, SmallOperations) {
    EXPECT_EQ(KitSeeder::destination("do40/doctor.py"), "do40-bundled/doctor.py");
    EXPECT_EQ(KitSeeder::destination("house/x/run.py"), "vazu skills/_house/x/run.py");
    EXPECT_EQ(KitSeeder::destination("vazu-motion/a/index.html"), "Templates/vazu-motion/a/index.html");
    for (const char* same : {"do40", "DO40/x", "vazu skills/a/SKILL.md"})
        EXPECT_EQ(KitSeeder::destination(same), same);
    const std::tuple<const char*, const char*, int> versions[] = {
        {"1.2", "1.10", -1}, {"1.10", "1.2", 1}, {"1.0.0", "1", 0}, {"", "0", 0},
        {"1.2a", "1.2b", -1}, {"1.-1", "1.0", -1}, {"1.10", "1.9b", -1}, {"01", "1", 0},
    };
    for (const auto& [a, b, expected] : versions)
        EXPECT_EQ(KitSeeder::compareVersions(a, b), expected) << a << " vs " << b;
    TempDir temp;
    EXPECT_FALSE(KitSeeder::sha256(temp / "missing"));
    EXPECT_FALSE(KitSeeder::sha256(temp.path())); // a folder is not hashed as nothing
    const std::string big(3 << 20, 'z');
    writeFile(temp / "big", big);
    EXPECT_EQ(KitSeeder::sha256(temp / "big"), sha256Hex(big));
    test::ScopedEnv tz("TZ", std::string("Asia/Bangkok"));
    EXPECT_EQ(KitSeeder::timestamp(kNow), "20231115-051320");
}

} // namespace
} // namespace rediv
