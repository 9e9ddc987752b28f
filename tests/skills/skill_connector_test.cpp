#include "skills/skill_connector.h"

#include <gtest/gtest.h>

#include "platform/file_links.h"
#include "runtime/kit_linker.h"
#include "runtime/kit_locator.h"
#include "skills/kit_seeder.h"
#include "skill_kit_fixture.h"
#include "skills/workspace_bootstrap.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using Kind = SetupAction::Kind;
using test::SkillKit;
using test::writeFile;

const auto kNow = std::chrono::system_clock::from_time_t(1'700'000'000);

std::vector<SetupAction> ofKind(const std::vector<SetupAction>& actions, Kind kind) {
    std::vector<SetupAction> out;
    std::copy_if(actions.begin(), actions.end(), std::back_inserter(out),
                 [&](const SetupAction& action) { return action.kind == kind; });
    return out;
}

TEST(SkillConnector, FreshLaunchLinksTrustsAndASecondLaunchChangesNothing) {
    SkillKit kit;
    const fs::path claude = kit.temp.path() / ".claude.json";
    const std::vector<SetupAction> first = SkillConnector::launchSync(kit.layout, kit.seed, claude, std::nullopt, kNow);
    EXPECT_TRUE(ofKind(first, Kind::refuse).empty());
    EXPECT_TRUE(ofKind(first, Kind::error).empty());
    EXPECT_EQ(*FileLinks::destination(kit.layout.vendorKit()), "do40-bundled");
    EXPECT_EQ(*FileLinks::destination(kit.layout.kitHome / ".agents"), "do40/.agents");
    EXPECT_TRUE(WorkspaceBootstrap::isBuilt(kit.layout.workspace));
    EXPECT_NE(test::readFile(claude).find("\"hasTrustDialogAccepted\": true"), std::string::npos);
    EXPECT_TRUE(SkillConnector::isUsingBundled(kit.layout));
    EXPECT_TRUE(SkillConnector::connectedVendor(kit.layout).has_value());

    const std::string trusted = test::readFile(claude);
    const std::vector<SetupAction> second = SkillConnector::launchSync(kit.layout, kit.seed, claude, std::nullopt, kNow);
    for (const SetupAction& action : second)
        EXPECT_FALSE(action.performed) << action.path << " " << action.detail;
    EXPECT_EQ(test::readFile(claude), trusted);
    const std::vector<SetupAction> unchanged = SkillConnector::pointToBundled(kit.layout, false, kNow);
    ASSERT_EQ(unchanged.size(), 1u);
    EXPECT_EQ(unchanged[0].detail, "→ do40-bundled");
}

TEST(SkillConnector, ARealVendorFolderMovesAsideAndItsKeysReachTheWorkspace) {
    SkillKit kit;
    writeFile(kit.layout.vendorKit() / ".env", "KEY=1\n");
    const SkillConnector::Run run = SkillConnector::repair(kit.layout, kit.seed, std::nullopt, false, kNow);
    EXPECT_TRUE(run.ok()) << (run.attention().empty() ? "" : run.attention()[0].detail);
    const fs::path aside = kit.layout.kitHome / ("do40-previous-" + KitSeeder::timestamp(kNow));
    EXPECT_EQ(test::readFile(aside / ".env"), "KEY=1\n");
    EXPECT_EQ(ofKind(run.actions, Kind::backup).at(0).detail,
              "Kit/do40 เป็นโฟลเดอร์จริง — ย้ายไปไว้ที่ " + aside.filename().string() + " (ไม่ลบ)");
    EXPECT_EQ(test::readFile(kit.layout.workspace / ".env"), "KEY=1\n");
}

TEST(SkillConnector, RepairWithoutSeedOrWithAnIncompleteCopyRefuses) {
    SkillKit kit;
    const SkillConnector::Run none = SkillConnector::repair(kit.layout, std::nullopt, std::nullopt, false, kNow);
    ASSERT_EQ(none.actions.size(), 1u);
    EXPECT_EQ(none.actions[0].detail, "แอปนี้ไม่มีชุด skill ที่แถมมา (ไม่มี KitSeed) — ติดตั้ง Dizezov ใหม่");
    EXPECT_FALSE(none.ok());

    test::writeSeed(kit.seed, "1.0", {{"do40/CLAUDE.md", "x"}});
    const SkillConnector::Run partial = SkillConnector::repair(kit.layout, kit.seed, std::nullopt, false, kNow);
    EXPECT_EQ(partial.actions.back().detail,
              "do40 ที่แถมมาไม่ครบ (ไม่มี CLAUDE.md หรือ do40-analyze) — ติดตั้ง Dizezov ใหม่");
    EXPECT_FALSE(fs::exists(fs::symlink_status(kit.layout.vendorKit())));
}

TEST(SkillConnector, ADryRunRepairChangesNothing) {
    SkillKit kit;
    const SkillConnector::Run run = SkillConnector::repair(kit.layout, kit.seed, std::nullopt, true, kNow);
    for (const SetupAction& action : run.actions)
        EXPECT_FALSE(action.performed);
    EXPECT_FALSE(fs::exists(kit.layout.kitHome));
    EXPECT_TRUE(run.problems.empty());
}

TEST(SkillConnector, StatusListsWhatTheKitRootReaches) {
    SkillKit kit;
    (void)kit.launch();
    writeFile(kit.layout.skillsState(), R"({"schema":1,"disabled":["vazu-captions","vazu-brief"]})");
    (void)KitLinker::buildWorkspace(kit.layout, false);
    const SkillConnector::Status status = SkillConnector::status(kit.layout.workspace, kit.layout, kit.seed);
    EXPECT_EQ(status.bundled, (std::vector<std::string>{"vazu-brief", "vazu-captions"}));
    EXPECT_EQ(status.seeded, status.bundled);
    EXPECT_TRUE(status.available.empty());
    EXPECT_EQ(status.disabled, (std::vector<std::string>{"vazu-brief", "vazu-captions"}));
    EXPECT_TRUE(status.missing().empty());
    EXPECT_TRUE(status.usesWorkspace);
    EXPECT_TRUE(status.usingBundled);
}

TEST(WorkspaceBootstrap, RunsOncePerProcessAndNeverOnMacOS) {
    EXPECT_FALSE(WorkspaceBootstrap::ensureOnce(HostPlatform::macOS).has_value());
    SkillKit kit;
    test::ScopedEnv home("HOME", kit.temp.path().string());
    test::ScopedEnv kitHome("REDIV_KIT_HOME", kit.layout.kitHome.string());
    test::ScopedEnv seed("REDIV_KIT_SEED_DIR", kit.seed.string());
    test::ScopedEnv root("REDIV_KIT_ROOT", kit.layout.workspace.string());
    KitLocator::invalidate();
    const auto first = WorkspaceBootstrap::ensureOnce(HostPlatform::linux);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(WorkspaceBootstrap::ensureOnce(HostPlatform::linux).has_value());
    EXPECT_TRUE(WorkspaceBootstrap::isBuilt(kit.layout.workspace));
    KitLocator::invalidate();
}

} // namespace
} // namespace rediv
