#include "cut/cut_inputs.h"

#include <cmath>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

TEST(MusicRecipe, BriefAsksForMusic) {
    struct Case {
        const char* brief;
        bool asks;
    };
    const Case cases[] = {
        {"ใส่เพลงสนุกๆ", true},
        {"Add some MUSIC please", true},
        {"musical vibe", false},
        {"ไม่ต้องใส่เพลง", false},
        {"ไม่เอาเพลงเดิม ขอเพลงใหม่", true},
        {"ห้ามมีเพลง", false},
        {"งด เพลง", false},
        {"no background music", false},
        {"without bgm", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MusicRecipe::briefAsksForMusic(c.brief), c.asks) << c.brief;
}

TEST(EditRecipeFit, LowersATargetTheFootageCannotFill) {
    EXPECT_EQ(EditRecipeFit::fittedTarget(60, 10, 40),
              (EditRecipeFit::Fitted{36, 4, "ตั้งความยาวไว้ 1:00 นาที แต่คลิปที่ใช้รวมกันยาว 40 วินาที — รอบนี้ตัดราว 36 วินาที"}));
    EXPECT_EQ(EditRecipeFit::fittedTarget(30, 5, 40), (EditRecipeFit::Fitted{30, 5, std::nullopt}));
    EXPECT_EQ(EditRecipeFit::fittedTarget(30, 5, 5), (EditRecipeFit::Fitted{30, 5, std::nullopt}));
    EXPECT_EQ(EditRecipeFit::fittedTarget(std::nullopt, 5, 40).note, std::nullopt);
    EXPECT_EQ(EditRecipeFit::fittedTarget(30, 5, NAN).targetSeconds, 30);
    EXPECT_EQ(EditRecipeFit::fittedTarget(30, 5, 6).targetSeconds, 5);
    EXPECT_EQ(EditRecipeFit::lengthLabel(90), "1:30 นาที");
}

TEST(BrollSuggestion, ApprovedKeepsAllowedAndUnrejectedInOrder) {
    auto make = [](const char* json) { return BrollSuggestion{*parseJSON(json)}; };
    std::vector<BrollSuggestion> all = {
        make(R"({"source_clip":"a","source_offset_ms":1000,"kind":"meme"})"),
        make(R"({"source_clip":"a","source_offset_ms":2000,"own_clip":"b"})"),
        make(R"({"source_clip":"a","source_offset_ms":3000,"kind":"bogus"})"),
        make(R"({"source_clip":"a","source_offset_ms":4000})"),
    };
    EXPECT_EQ(all[1].kind(), BrollKind::own);
    EXPECT_EQ(all[2].kind(), BrollKind::stock);
    auto kept = BrollSuggestion::approved(all, {"a-4000"}, BrollKinds::defaults());
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].key(), "a-2000");
    EXPECT_EQ(kept[1].key(), "a-3000");
    EXPECT_EQ(BrollKinds::kindSet(std::nullopt), BrollKinds::defaults());
    EXPECT_EQ(BrollKinds::kindSet(std::vector<std::string>{"meme", "own", "x", "own"}),
              (std::vector<BrollKind>{BrollKind::own, BrollKind::meme}));
    EXPECT_TRUE(BrollKinds::kindSet(std::vector<std::string>{}).empty());
}

TEST(CodeCompute, DefaultsWhenNoneIsInForce) {
    EXPECT_EQ(CodeCompute::current(), CodeCompute::defaults());
    CodeCompute::setCurrent(CodeCompute::allOld());
    EXPECT_TRUE(CodeCompute::current().empty());
    CodeCompute::setCurrent(std::nullopt);
    EXPECT_EQ(CodeCompute::allNew().size(), 9u);
}

TEST(RedivContext, ReadsTheClipNames) {
    test::TempDir dir;
    test::writeFile(dir / "context.json", R"({"per_clip":[{"name":"a","x":1},{"name":"b"}],"notes":[]})");
    auto context = RedivContext::load(dir / "context.json");
    ASSERT_TRUE(context.has_value());
    EXPECT_EQ(context->perClip, (std::vector<ContextPerClip>{{"a"}, {"b"}}));
    test::writeFile(dir / "bad.json", R"({"per_clip":[{"name":3}]})");
    EXPECT_FALSE(RedivContext::load(dir / "bad.json").has_value());
    EXPECT_FALSE(RedivContext::load(dir / "none.json").has_value());
}

} // namespace
} // namespace rediv
