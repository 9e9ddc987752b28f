#include "cut/cut_master.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

TEST(CutMaster, ReadsTheMeasuringAnswer) {
    auto plain = CutMaster::readMeasure("measuring…\n{\"I_lufs\": -16.2, \"TP_dbtp\": -2.1}\n");
    ASSERT_OK(plain);
    EXPECT_EQ(*plain, (CutMaster::Loudness{-16.2, -2.1}));
    auto pretty = CutMaster::readMeasure("{\n  \"I_lufs\": -20\n}");
    ASSERT_OK(pretty);
    EXPECT_EQ(*pretty, (CutMaster::Loudness{-20, 0}));
    EXPECT_EQ(CutMaster::readMeasure("{\"I_lufs\": -20}\n{\"I_lufs\": -9}")->lufs, -9);
    EXPECT_EQ(CutMaster::readMeasure("{\"I_lufs\": -20}\ndone").error().message, "วัดเสียงไม่ได้");
}

TEST(CutMaster, ReadsTheMasteringAnswer) {
    auto ok = CutMaster::readMaster(R"({"ok": true, "final": {"I_lufs": -14, "TP_dbtp": -1}})");
    ASSERT_OK(ok);
    EXPECT_EQ(*ok, (CutMaster::Loudness{-14.0, -1.0}));
    EXPECT_EQ(CutMaster::readMaster(R"({"ok": false, "final": {"I_lufs": -14, "TP_dbtp": -0.4}})").error().message,
              "true peak ยังเกิน: -0.4 dBTP");
    EXPECT_EQ(CutMaster::readMaster(R"({"ok": "yes", "final": {"TP_dbtp": -1}})").error().message,
              "true peak ยังเกิน: -1.0 dBTP");
    EXPECT_EQ(CutMaster::readMaster(R"({"ok": true})").error().message, "master_truepeak ไม่รายงานผล");
}

TEST(CutMaster, ScriptNeedsTheHouseScriptAndTheKitsMixer) {
    test::TempDir dir;
    test::ScopedEnv app("REDIV_HOUSE_SCRIPTS_DIR", (test::sourceDir() / "kit/house").string());
    const auto kit = dir / "kit";
    EXPECT_EQ(CutMaster::script(kit), std::nullopt);
    auto reason = CutMaster::unavailableReason(kit);
    ASSERT_TRUE(reason.has_value());
    EXPECT_TRUE(reason->starts_with("ไม่ได้ปรับความดังเสียง (−14 LUFS / TP −1): ขาด ")) << *reason;
    EXPECT_NE(reason->find("mix_bgm.py"), std::string::npos) << *reason;

    std::filesystem::create_directories(kit / ".agents");
    std::filesystem::create_directory_symlink(test::sourceDir() / "kit/skills", kit / ".agents/skills");
    auto command = CutMaster::script(kit);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->argv, (std::vector<std::string>{(test::sourceDir() / "kit/house/run_house.py").string(), "--kit",
                                                       kit.string(), "ruzar-clean-cut/master_truepeak.py"}));
    EXPECT_EQ(CutMaster::unavailableReason(kit), std::nullopt);
}

} // namespace
} // namespace rediv
