#include "kit/app_data.h"

#include <gtest/gtest.h>

#include "kit/kit_fixture.h"
#include "kit/kit_vault.h"

namespace rediv {
namespace {

using test::ScopedEnv;
using test::TempDir;
using test::writeFile;

// Each test runs in a process of its own, so the once-per-process pack opening starts fresh.
TEST(AppData, ReplacementsWinOverThePackAndADamagedEntryIsMissingAlone) {
    TempDir temp;
    std::string pack = *KitPack::build({{"CutPresets/presets.json", "pack presets"},
                                        {"CutStyles/cut-styles.json", "pack styles"},
                                        {"CutStyles/names-th.json", "pack names"}},
                                       "1");
    writeFile(temp / "Resources/AppData.mvpack", pack);
    KitVault::setResourceFolder(temp / "Resources");
    writeFile(temp / "presets.json", "my presets");
    writeFile(temp / "styles/cut-styles.json", "my styles");
    ScopedEnv file("REDIV_CUT_PRESETS_FILE", (temp / "presets.json").string());
    ScopedEnv dir("REDIV_CUT_STYLES_DIR", (temp / "styles").string());

    EXPECT_EQ(AppData::lookup("CutPresets/presets.json", "REDIV_CUT_PRESETS_FILE"), "my presets");
    EXPECT_EQ(AppData::lookup("CutStyles/cut-styles.json", std::nullopt, "REDIV_CUT_STYLES_DIR"), "my styles");
    EXPECT_EQ(AppData::lookup("CutStyles/names-th.json", std::nullopt, "REDIV_CUT_STYLES_DIR"), "pack names");
    ScopedEnv gone("REDIV_CUT_PRESETS_FILE", (temp / "nowhere.json").string());
    EXPECT_EQ(AppData::lookup("CutPresets/presets.json", "REDIV_CUT_PRESETS_FILE"), "pack presets");
    EXPECT_EQ(AppData::lookup("PromptText/none.txt"), std::nullopt);

    // The pack is read once: replacing the file changes nothing for this process.
    writeFile(temp / "Resources/AppData.mvpack", "MVPK broken");
    EXPECT_EQ(AppData::lookup("CutStyles/names-th.json"), "pack names");
    KitVault::setResourceFolder({});
}

TEST(AppData, ADamagedPackGivesMissingForEveryEntry) {
    TempDir temp;
    writeFile(temp / "Resources/AppData.mvpack", "MVPX not a pack at all, long enough to be read as one");
    KitVault::setResourceFolder(temp / "Resources");
    EXPECT_EQ(AppData::lookup("CutStyles/names-th.json"), std::nullopt);
    EXPECT_EQ(AppData::packReader(), nullptr);
    KitVault::setResourceFolder({});
}

} // namespace
} // namespace rediv
