#include <gtest/gtest.h>

#include <cmath>

#include "editing/op_vocabulary.h"
#include "timeline/overlay_enums.h"
#include "timeline/speed_curve.h"

namespace rediv {
namespace {

using namespace EditOpApplier;

TEST(EditOpApplierVocabulary, TablesHaveTheirCountsAndOrder) {
    EXPECT_EQ(transitionKindNames().size(), 38u);
    EXPECT_EQ(effectKindNames().size(), 29u);
    EXPECT_EQ(titleStyleNames().size(), 52u);
    EXPECT_EQ(textMotionNames().size(), 14u);
    EXPECT_EQ(emphasisNames().size(), 11u);
    EXPECT_EQ(speedPresetNames(),
              (std::vector<std::string>{"montage", "hero", "bullet", "jump_cut", "flash_in", "flash_out", "none"}));
    EXPECT_EQ(zoomStyleNames(), (std::vector<std::string>{"smooth", "cut_in", "push", "pull", "off"}));
    EXPECT_EQ(musicStyleNames(), (std::vector<std::string>{"bed", "forward"}));
    EXPECT_EQ(transitionKindNames().back(), "blinds");
}

TEST(EditOpApplierVocabulary, ParseEnumMatchesNormalisedWords) {
    for (const char* word : {"jump_cut", "jumpCut", "JumpCut", "jump-cut", "jump cut"})
        EXPECT_EQ(parseEnum<SpeedCurvePreset>(word, EnumCases<SpeedCurvePreset>::all), SpeedCurvePreset::jumpCut)
            << word;
    EXPECT_EQ(parseEnum<TransitionKind>("DIP-BLACK", allTransitionKinds()), TransitionKind::dipBlack);
    EXPECT_EQ(parseEnum<OverlayEmphasis>("None", EnumCases<OverlayEmphasis>::all), OverlayEmphasis::none);
    EXPECT_FALSE(parseEnum<TransitionKind>("", allTransitionKinds()));
    EXPECT_FALSE(parseEnum<TransitionKind>("-_.", allTransitionKinds()));
    EXPECT_FALSE(parseEnum<TransitionKind>("dissolv", allTransitionKinds()));
    EXPECT_FALSE(parseEnum<SpeedCurvePreset>("none", EnumCases<SpeedCurvePreset>::all));
    for (std::size_t i = 0; i + 1 < speedPresetNames().size(); ++i)
        EXPECT_TRUE(parseEnum<SpeedCurvePreset>(speedPresetNames()[i], EnumCases<SpeedCurvePreset>::all));
}

TEST(EditOpApplierVocabulary, NormalisationKeepsThaiCharactersWhole) {
    EXPECT_EQ(normalizedWord("เสียงพากย์"), "เสียงพากย์");
    EXPECT_EQ(normalizedWord("เสียง-พากย์ 2"), "เสียงพากย์2");
    EXPECT_EQ(normalizedWord("Slide_Down"), "slidedown");
}

TEST(EditOpApplierVocabulary, TransitionFallsBackToLeft) {
    EXPECT_EQ(transitionKind("wipe"), TransitionKind::wipeLeft);
    EXPECT_EQ(transitionKind("wipe_up"), TransitionKind::wipeUp);
    EXPECT_EQ(transitionKind("slide"), TransitionKind::slide);
    EXPECT_FALSE(transitionKind("fly"));
}

TEST(EditOpApplierVocabulary, SnakeCase) {
    EXPECT_EQ(snakeCase("jumpCut"), "jump_cut");
    EXPECT_EQ(snakeCase("flashIn"), "flash_in");
    EXPECT_EQ(snakeCase("Lead"), "_lead");
    EXPECT_EQ(snakeCase("ABc"), "_a_bc");
}

TEST(EditOpApplierVocabulary, NotesUseExactPunctuation) {
    EXPECT_EQ(missingNote("cut", "start_ms"), "ทำ cut ไม่ได้: ต้องมี start_ms");
    EXPECT_EQ(unknownValueNote("zoom", "style", "spin", {"smooth", "off"}),
              "zoom: ไม่รู้จัก style \u201Cspin\u201D \u2014 ใช้ได้: smooth, off");
    EXPECT_EQ(unknownValueNote("zoom", "style", "x", {}), "zoom: ไม่รู้จัก style \u201Cx\u201D \u2014 ใช้ได้: ");
    EXPECT_EQ(unknownOpNote("  "), "มีรายการที่ไม่ได้บอก op \u2014 ข้ามไป");
    EXPECT_EQ(unknownOpNote(" fly "), "ไม่รู้จัก op:  fly ");
}

TEST(EditOpApplierVocabulary, ClockRoundsBeforeSplittingMinutes) {
    const std::pair<double, const char*> rows[] = {
        {75.5, "1:15.50"}, {5.25, "0:05.25"},  {0, "0:00.00"},     {3600, "60:00.00"},
        {119.999, "2:00.00"}, {59.996, "1:00.00"}, {-3, "0:00.00"}, {std::nan(""), "0:00.00"},
    };
    for (const auto& [seconds, text] : rows)
        EXPECT_EQ(clock(seconds), text) << seconds;
    EXPECT_EQ(clock(1e300), clock(1e301));
    EXPECT_EQ(clock(-1e300), "0:00.00");
}

} // namespace
} // namespace rediv
