#include "timeline/split_prior.h"
#include "timeline/video_effect.h"

#include <cmath>

#include "support/test_support.h"
#include "timeline/timeline_fixture.h"

namespace rediv {
namespace {

using test::decodeText;

TEST(VideoEffect, MissingKeysTakeTheKindsDefaults) {
    Result<VideoEffect> effect = decodeText<VideoEffect>(R"({"kind":"bokeh"})");
    ASSERT_OK(effect);
    EXPECT_EQ(effect->start, 0);
    EXPECT_EQ(effect->duration, 3.0);
    EXPECT_EQ(effect->intensity, 0.7);
    EXPECT_TRUE(effect->linkedToMain);
    Result<VideoEffect> empty = decodeText<VideoEffect>("{}");
    EXPECT_EQ(empty->kind, VideoEffectKind::flashWhite);
    EXPECT_EQ(empty->intensity, 1.0);
    EXPECT_NE(decodeText<VideoEffect>("{}")->id, empty->id);
}

TEST(VideoEffect, WhatFailsAndWhatIsDropped) {
    EXPECT_FALSE(decodeText<VideoEffect>(R"({"kind":"sparkle"})").ok());
    EXPECT_FALSE(decodeText<VideoEffect>(R"({"start":"1"})").ok());
    EXPECT_FALSE(decodeText<VideoEffect>(R"({"cutAway":{"pieces":[]}})").ok());
    Result<VideoEffect> lenient = decodeText<VideoEffect>(R"({"speed":"fast","trackID":"row"})");
    ASSERT_OK(lenient);
    EXPECT_FALSE(lenient->speed.has_value());
    EXPECT_FALSE(lenient->trackID.has_value());
}

TEST(VideoEffect, RoundTrip) {
    VideoEffect effect = VideoEffect::make(VideoEffectKind::strobe, 4.25);
    effect.speed = 1.5;
    effect.trackID = UUID::random();
    effect.cutAway = OverlayCutAway{{{"file:///a.mov", 1, 2, std::nullopt}}, 4};
    test::expectRoundTrip(effect);
    EXPECT_EQ(VideoEffect::make(VideoEffectKind::shake, -2).start, 0);
    EXPECT_EQ(VideoEffect::make(VideoEffectKind::shake, std::nan("")).start, 0);
}

TEST(VideoEffect, RateAndPixelAmount) {
    VideoEffect shake = VideoEffect::make(VideoEffectKind::shake, 0);
    shake.speed = 3.5;
    EXPECT_EQ(shake.rate(), 3.5);
    shake.speed = 6;
    EXPECT_EQ(shake.rate(), 4.0);
    VideoEffect mono = VideoEffect::make(VideoEffectKind::mono, 0);
    mono.speed = 2;
    EXPECT_EQ(mono.rate(), 1.0);
    mono.intensity = 1.3;
    EXPECT_EQ(mono.pixelAmount(), 1.0);
    VideoEffect glow = VideoEffect::make(VideoEffectKind::glow, 0);
    glow.intensity = 0.9;
    EXPECT_DOUBLE_EQ(glow.pixelAmount(), 1.5);
    EXPECT_TRUE(glow.contains(0));
    EXPECT_FALSE(glow.contains(glow.end()));
}

TEST(VideoEffectKind, FamiliesAndCounts) {
    int speed = 0;
    int moves = 0;
    int paints = 0;
    int pixels = 0;
    int looks = 0;
    for (VideoEffectKind kind : EnumCases<VideoEffectKind>::all) {
        using namespace VideoEffectKinds;
        speed += hasSpeed(kind);
        moves += movesPicture(kind);
        paints += paintsOver(kind);
        pixels += drawsOnPixels(kind);
        looks += holdsALook(kind);
        EXPECT_TRUE(movesPicture(kind) || paintsOver(kind) || drawsOnPixels(kind));
        EXPECT_EQ(enumFromRaw<VideoEffectKind>(rawValue(kind)), kind);
    }
    EXPECT_EQ(speed, 13);
    EXPECT_EQ(moves, 5);
    EXPECT_EQ(paints, 18);
    EXPECT_EQ(pixels, 7);
    EXPECT_EQ(looks, 17);
    EXPECT_EQ(VideoEffectKinds::label(VideoEffectKind::shake), "สั่นกล้อง");
    EXPECT_EQ(label(VideoEffectGroup::sprites), "ของลอย");
}

TEST(StabilizeLevel, CaseSensitive) {
    EXPECT_FALSE(decodeText<StabilizeLevel>(R"("Light")").ok());
    EXPECT_EQ(*decodeText<StabilizeLevel>(R"("strong")"), StabilizeLevel::strong);
}

TEST(SplitPrior, StrictGeometryOptionalIds) {
    EXPECT_FALSE(decodeText<SplitPrior>(R"({"scale":1,"offsetX":0,"offsetY":0})").ok());
    EXPECT_FALSE(decodeText<SplitPrior>(R"({"scale":1,"offsetX":0,"offsetY":0,"keyframes":[],"insertID":"x"})").ok());
    Result<SplitPrior> prior =
        decodeText<SplitPrior>(R"({"scale":1.2,"offsetX":0.1,"offsetY":0,"keyframes":[],"dividerID":null})");
    ASSERT_OK(prior);
    EXPECT_FALSE(prior->dividerID.has_value());
    prior->insertID = UUID::random();
    prior->keyframes.push_back(Keyframe{UUID::random(), KeyframeProperty::offsetX, 1, 0.2, KeyframeEasing::easeIn});
    test::expectRoundTrip(*prior);
}

} // namespace
} // namespace rediv
