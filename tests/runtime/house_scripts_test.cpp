#include "runtime/house_scripts.h"

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

struct HouseScriptsTest : ::testing::Test {
    test::TempDir dir;
    fs::path kit = dir / "kit";
    fs::path app = dir / "app";
    test::ScopedEnv noOverride{"REDIV_HOUSE_SCRIPTS_DIR", nullptr};

    void placeInKit(HouseScript script) { test::writeFile(HouseScripts::kitScript(script, kit), "#"); }
    void placeInApp(HouseScript script) {
        test::writeFile(app / std::string(script.skill()) / "scripts" / std::string(script.file()), "#");
    }
    void SetUp() override {
        fs::create_directories(kit / ".agents/skills/ruzar-clean-cut/scripts");
        fs::create_directories(kit / ".agents/skills/vazuvoice/scripts");
        fs::create_directories(app / "ruzar-clean-cut" / "scripts");
    }
};

TEST_F(HouseScriptsTest, AppCopyRunsThroughTheLauncher) {
    test::writeFile(app / "run_house.py", "#");
    placeInApp(HouseScript::levelSpeech);
    placeInKit(HouseScript::levelSpeech);
    auto command = HouseScripts::commandWithBundled(HouseScript::levelSpeech, kit, app);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->source, HouseScripts::Source::bundled);
    EXPECT_EQ(command->argv, (std::vector<std::string>{(app / "run_house.py").string(), "--kit", kit.string(),
                                                        "ruzar-clean-cut/level_speech.py"}));

    test::ScopedEnv env("REDIV_HOUSE_SCRIPTS_DIR", app.string());
    EXPECT_EQ(HouseScripts::arguments(HouseScript::levelSpeech, kit, {"--in"}),
              (std::vector<std::string>{(app / "run_house.py").string(), "--kit", kit.string(),
                                        "ruzar-clean-cut/level_speech.py", "--in"}));
    EXPECT_EQ(HouseScripts::rawValue(HouseScripts::Source::bundled), "bundled");
    EXPECT_EQ(HouseScripts::rawValue(HouseScripts::Source::kit), "kit");
}

TEST_F(HouseScriptsTest, KitCopyServesWhenTheAppHasNone) {
    placeInKit(HouseScript::levelSpeech);
    // Launcher present but not the script.
    test::writeFile(app / "run_house.py", "#");
    auto command = HouseScripts::commandWithBundled(HouseScript::levelSpeech, kit, app);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->source, HouseScripts::Source::kit);
    EXPECT_EQ(command->argv, std::vector<std::string>{HouseScripts::kitScript(HouseScript::levelSpeech, kit).string()});

    // No app folder at all, even though one is configured.
    placeInApp(HouseScript::levelSpeech);
    test::ScopedEnv env("REDIV_HOUSE_SCRIPTS_DIR", app.string());
    EXPECT_EQ(HouseScripts::commandWithBundled(HouseScript::levelSpeech, kit, std::nullopt)->source,
              HouseScripts::Source::kit);

    // A configured folder without the launcher gives no app folder.
    test::ScopedEnv bare("REDIV_HOUSE_SCRIPTS_DIR", (dir / "bare").string());
    EXPECT_FALSE(HouseScripts::bundledRoot());
    EXPECT_FALSE(HouseScripts::command(HouseScript::voice, kit));
    EXPECT_FALSE(HouseScripts::shell(HouseScript::voice, kit));
}

TEST_F(HouseScriptsTest, ShellQuoting) {
    EXPECT_EQ(HouseScripts::shellQuote(""), "\"\"");
    EXPECT_EQ(HouseScripts::shellQuote("C:/Users/x/run_house.py"), "C:/Users/x/run_house.py");
    EXPECT_EQ(HouseScripts::shellQuote("a b"), "\"a b\"");
    EXPECT_EQ(HouseScripts::shellQuote("C:\\x"), "\"C:\\\\x\"");
    EXPECT_EQ(HouseScripts::shellQuote("ไฟล์"), "\"ไฟล์\"");
    EXPECT_EQ(HouseScripts::shellQuote("$HOME\"`"), "\"\\$HOME\\\"\\`\"");
    placeInKit(HouseScript::levelSpeech);
    EXPECT_EQ(HouseScripts::shell(HouseScript::levelSpeech, kit),
              "python3 " + HouseScripts::kitScript(HouseScript::levelSpeech, kit).string());
}

TEST_F(HouseScriptsTest, PreflightListsEachMissingScriptOnce) {
    placeInKit(HouseScript::masterTruePeak); // found, but its mix_bgm.py is missing
    auto missing = ScriptPreflight::missing({ScriptPreflight::Need::house(HouseScript::masterTruePeak),
                                             ScriptPreflight::Need::vendor(VendorScript::mixBGM),
                                             ScriptPreflight::Need::house(HouseScript::voice)},
                                            kit);
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].what, "do40-clean-cut/scripts/mix_bgm.py ของคิท do40 (ไม่พบที่ " + kit.string() + ")");
    EXPECT_EQ(missing[1].what,
              "dizezov.voice/voice.py — โคลนเสียง · พากย์ AI · เสียงประกอบ · แปลพากย์ (ElevenLabs voice)");
    EXPECT_EQ(missing[1].fix, "ติดตั้ง Dizezov ใหม่ (สคริปต์นี้มากับแอป) (reinstall the app)");
    EXPECT_FALSE(HouseScripts::ready(HouseScript::masterTruePeak, kit));

    EXPECT_EQ(ScriptPreflight::describe({}), "ขาดสคริปต์ที่ต้องใช้ (missing scripts):\n");
    EXPECT_EQ(ScriptPreflight::describe({missing[1]}),
              "ขาดสคริปต์ที่ต้องใช้ (missing scripts):\n• " + missing[1].what +
                  "\n  วิธีแก้: ติดตั้ง Dizezov ใหม่ (สคริปต์นี้มากับแอป) (reinstall the app)");
    EXPECT_EQ(missing[0].fix, "กด \"ซ่อมการเชื่อมต่อ\" ในหน้าต่างการเชื่อมต่อ (ลง skill ที่มากับแอปใหม่) "
                              "หรือติดตั้ง Dizezov ใหม่ (repair the bundled kit)");
}

} // namespace
} // namespace rediv
