#include "timeline/sound_records.h"

#include "support/test_support.h"
#include "timeline/timeline_fixture.h"

namespace rediv {
namespace {

using test::decodeText;
using test::encodeText;

TEST(SpeechSpan, WrittenAsTwoNumbersRoundedToTheMillisecond) {
    EXPECT_EQ(encodeText(SpeechSpan{1.23456, 2.0004}), "[1.235,2]");
    EXPECT_EQ(*decodeText<SpeechSpan>("[1,2,3]"), (SpeechSpan{1, 2}));
    EXPECT_FALSE(decodeText<SpeechSpan>("[1]").ok());
    EXPECT_FALSE(decodeText<SpeechSpan>(R"([1,"2"])").ok());
    EXPECT_FALSE(decodeText<SpeechSpan>(R"({"start":1,"end":2})").ok());
}

TEST(SpeechSpan, OneBadSpanEmptiesTheWholeMap) {
    using Map = SpeechSpans;
    Result<Map> good = decodeText<Map>(R"({"/clips/a.mov":[[0,1.5],[2,3]],"/clips/b.mov":[]})");
    ASSERT_OK(good);
    EXPECT_EQ(good->size(), 2u);
    EXPECT_TRUE(good->at("/clips/b.mov").empty());
    EXPECT_FALSE(decodeText<Map>(R"({"/clips/a.mov":[[0,1.5],[2]]})").ok());
}

TEST(ForwardDuck, ClampsAndFallsBack) {
    EXPECT_EQ(*decodeText<ForwardDuck>(R"({"loudLU":5,"dipDB":-40})"), (ForwardDuck{0, -30, DuckSpeed::normal}));
    EXPECT_EQ(*decodeText<ForwardDuck>("{}"), ForwardDuck{});
    EXPECT_EQ(*decodeText<ForwardDuck>(R"({"speed":"slow","loudLU":"loud"})"), ForwardDuck{});
    EXPECT_EQ(decodeText<ForwardDuck>(R"({"speed":"soft"})")->speed, DuckSpeed::soft);
    EXPECT_FALSE(decodeText<ForwardDuck>("[]").ok());
    EXPECT_EQ(encodeText(ForwardDuck{}), R"({"dipDB":-8,"loudLU":-2,"speed":"normal"})");
}

TEST(MusicStyle, RawValuesAndFreeWords) {
    EXPECT_FALSE(decodeText<MusicStyle>(R"("loud")").ok());
    EXPECT_EQ(*decodeText<MusicStyle>(R"("forward")"), MusicStyle::forward);
    EXPECT_EQ(musicStyleFromOp(std::string(" Loud ")), MusicStyle::forward);
    EXPECT_EQ(musicStyleFromOp(std::string("คลอ")), MusicStyle::bed);
    EXPECT_EQ(musicStyleFromOp(std::string("\tBACKGROUND")), MusicStyle::bed);
    EXPECT_EQ(musicStyleFromOp(std::string("")), std::nullopt);
    EXPECT_EQ(musicStyleFromOp(std::string("loud\n")), std::nullopt);
    EXPECT_EQ(musicStyleFromOp(std::nullopt), std::nullopt);
    EXPECT_EQ(title(MusicStyle::forward), "เพลงเด่น · เบาลงตอนพูด");
}

TEST(MusicStyle, LevelsAndDuckShapes) {
    EXPECT_EQ(musicLevelLU(MusicStyle::bed, ForwardDuck{-4, -8, DuckSpeed::fast}), -6);
    EXPECT_EQ(musicLevelLU(MusicStyle::forward, ForwardDuck{-4, -8, DuckSpeed::fast}), -4);
    EXPECT_EQ(shape(DuckSpeed::fast), (DuckShape{0.12, 0.15, 0.35, 0.5}));
    EXPECT_EQ(shape(DuckSpeed::soft).bridge, 1.3);
    EXPECT_EQ(DuckShape::make(0.5, 0.1, 1.0, 0.2).bridge, 1.5);
}

} // namespace
} // namespace rediv
