#include "picture/short_form_rules.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

using ShortFormRules::ContentGroup;
using test::TempDir;
using test::writeFile;
using ShortFormRules::TitleTier;

TEST(ShortFormRules, ContentGroupFromCutStyleOrClipStyle) {
    struct Case {
        std::optional<std::string_view> id;
        ClipStyle style;
        ContentGroup group;
    };
    const Case cases[] = {
        {"product", ClipStyle::general, ContentGroup::sell},
        {"product.review", ClipStyle::general, ContentGroup::sell},
        {"Product.review", ClipStyle::general, ContentGroup::general}, // case-sensitive: the style decides
        {"Product", ClipStyle::food, ContentGroup::food},
        {".food", ClipStyle::general, ContentGroup::food},
        {"..teach.x", ClipStyle::natural, ContentGroup::teach},
        {"event.wedding", ClipStyle::general, ContentGroup::travel},
        {"auto", ClipStyle::natural, ContentGroup::sell},
        {std::nullopt, ClipStyle::tutorial, ContentGroup::teach},
        {std::nullopt, ClipStyle::natural, ContentGroup::talk},
        {"...", ClipStyle::food, ContentGroup::food},
        {"general.x", ClipStyle::natural, ContentGroup::general},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortFormRules::contentGroup(c.id, c.style), c.group) << (c.id ? *c.id : "(none)");
}

TEST(ShortFormRules, ForwardMusicSitsUnderSpeechAndLiftsInPauses) {
    for (ContentGroup group : EnumCases<ContentGroup>::all) {
        const ForwardDuck duck = ShortFormRules::forwardMusic(group);
        EXPECT_EQ(duck.dipDB, -ShortFormRules::musicLiftInPausesDB(group));
        EXPECT_EQ(duck.loudLU + duck.dipDB, -ShortFormRules::musicUnderSpeechDB(group));
        EXPECT_EQ(duck.speed, DuckSpeed::normal);
    }
    EXPECT_EQ(ShortFormRules::forwardMusic(ContentGroup::sell).loudLU, -2);
    EXPECT_EQ(ShortFormRules::forwardMusic(ContentGroup::talk).dipDB, -10);
    EXPECT_EQ(ShortFormRules::forwardMusic(ContentGroup::food).loudLU, -4);
}

TEST(ShortFormRules, AccentTargetsSitAgainstTheSpeechMedian) {
    EXPECT_NEAR(ShortFormRules::accentTarget(SoundCategory::impact, -16), -17.1, 1e-9);
    EXPECT_NEAR(ShortFormRules::accentTarget(SoundCategory::pop, -16), -23.1, 1e-9);
    EXPECT_EQ(ShortFormRules::minGap(SoundCategory::riser), 4.0);
    EXPECT_EQ(ShortFormRules::minGap(SoundCategory::other), 2.0);
    EXPECT_EQ(ShortFormRules::accentOffsetDB(SoundCategory::glitch), -3);
}

TEST(ShortFormRules, TitleTierComesFromTheCutsMetaFile) {
    struct Case {
        const char* meta;
        std::optional<TitleTier> tier;
    };
    const Case cases[] = {
        {R"({"title_tier": " \tPremium "})", TitleTier::premium},
        {R"({"title_tier": "tech", "other": 1})", TitleTier::tech},
        {R"({"title_tier": 3})", std::nullopt},
        {R"(["premium"])", std::nullopt},
        {R"({"title_tier": "luxury"})", std::nullopt},
        {R"({"title_tier": )", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        TempDir project;
        if (c.meta != nullptr)
            writeFile(project.path() / "cut" / "meta.json", c.meta);
        EXPECT_EQ(ShortFormRules::titleTier(project.path()), c.tier) << (c.meta ? c.meta : "(no file)");
    }
    EXPECT_EQ(ShortFormRules::fontName(TitleTier::tech), "Chakra Petch");
}

} // namespace
} // namespace rediv
