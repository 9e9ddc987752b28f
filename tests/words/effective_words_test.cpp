#include "words/effective_words.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

WordSet makeSet(std::string id, std::vector<WordFix> fixes, std::vector<std::string> names = {}, bool enabled = true) {
    WordSet set;
    set.id = std::move(id);
    set.name = set.id;
    set.enabled = enabled;
    set.fixes = std::move(fixes);
    set.names = std::move(names);
    return set;
}

std::vector<std::string> ids(const EffectiveWords& words) {
    std::vector<std::string> out;
    for (const WordSet& set : words.sets)
        out.push_back(set.id);
    return out;
}

const std::vector<WordSet> kSets = {
    makeSet("general", {WordFix{"x", "z", 1, {}, {}}}, {"ชื่อ"}),
    makeSet("brand", {WordFix{"x", "y", 2, {"a"}, {}}}, {"แบรนด์", "ชื่อ"}),
    makeSet("shop", {WordFix{"x", "y", 5, {"b", "a"}, {}}, WordFix{"p", "q", 1, {}, true}}, {"ร้าน"}),
    makeSet("off", {WordFix{"x", "w", 9, {}, {}}}, {}, false),
};

TEST(EffectiveWords, RanksTheRecordToSetFirstAndGeneralLast) {
    struct Case {
        const char* name;
        std::optional<ProjectWordSets> choice;
        std::vector<std::string> order;
        std::string xTo;
    } cases[] = {
        {"NoChoice", std::nullopt, {"brand", "shop", "general"}, "y"},
        {"RecordToGeneral", ProjectWordSets{std::nullopt, "general"}, {"general", "brand", "shop"}, "z"},
        {"RecordToShop", ProjectWordSets{std::nullopt, "shop"}, {"shop", "brand", "general"}, "y"},
        {"UseTwo", ProjectWordSets{std::vector<std::string>{"shop", "off", "general"}, "general"},
         {"general", "shop"}, "z"},
        {"UseNone", ProjectWordSets{std::vector<std::string>{}, std::nullopt}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EffectiveWords words = EffectiveWords::merge(kSets, c.choice);
        EXPECT_EQ(ids(words), c.order);
        if (c.xTo.empty()) {
            EXPECT_TRUE(words.fixes.empty());
            EXPECT_TRUE(words.names.empty());
        } else {
            EXPECT_EQ(words.fixes.at(0).to, c.xTo);
        }
    }
}

TEST(EffectiveWords, SameFixesAddUpAndTypedFixesWeighThree) {
    const EffectiveWords words = EffectiveWords::merge(kSets, std::nullopt);
    ASSERT_EQ(words.fixes.size(), 2u);
    EXPECT_EQ(words.fixes[0], (WordFix{"x", "y", 7, {"a", "b"}, std::nullopt}));
    EXPECT_EQ(words.fixes[1], (WordFix{"p", "q", 3, {}, std::nullopt}));
    EXPECT_EQ(words.names, (std::vector<std::string>{"แบรนด์", "ชื่อ", "ร้าน"}));
}

TEST(EffectiveWords, SwitchingGeneralOffLeavesTheMemoryOut) {
    std::vector<WordSet> sets = kSets;
    sets[0].enabled = false;
    const EffectiveWords words = EffectiveWords::merge(sets, ProjectWordSets{std::nullopt, "general"});
    EXPECT_EQ(ids(words), (std::vector<std::string>{"brand", "shop"}));
}

} // namespace
} // namespace rediv
