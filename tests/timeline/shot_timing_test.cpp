#include "timeline/shot_timing.h"

#include "support/test_support.h"

namespace rediv {
namespace {

ShotTiming plainShot(double duration, double speed = 1) {
    ShotTiming shot;
    shot.sourceStart = 10;
    shot.duration = duration;
    shot.speed = speed;
    return shot;
}

TEST(ShotTiming, BulletRampStretchesTheShotOverTheSameFootage) {
    ShotTiming shot = plainShot(4);
    ShotTiming::Followers followers{{0, 4}, 0.5, 1, 3};
    shot.applySpeedCurve(SpeedCurvePresets::curve(SpeedCurvePreset::bullet), followers);
    EXPECT_NEAR(shot.duration, 13.37, 0.01);
    EXPECT_NEAR(shot.speed, 0.299, 0.001);
    EXPECT_NEAR(shot.sourceConsumed(), 4, 0.01);
    // A keyframe at the old end stays at the new end; the transition is capped at half.
    EXPECT_DOUBLE_EQ(followers.keyframeTimes[1], shot.duration);
    EXPECT_EQ(followers.keyframeTimes[0], 0);
    EXPECT_LE(followers.transitionOutSeconds, shot.duration / 2);

    ShotTiming::Followers none;
    const double consumed = shot.sourceConsumed();
    shot.applySpeedCurve(std::nullopt, none);
    EXPECT_FALSE(shot.speedCurve.has_value());
    EXPECT_NEAR(consumed, 4, 0.01);
}

TEST(ShotTiming, SplitPartsShareTheirWindowEdge) {
    ShotTiming shot = plainShot(4);
    ShotTiming::Followers followers;
    shot.applySpeedCurve(SpeedCurvePresets::curve(SpeedCurvePreset::montage), followers);
    const double cut = shot.duration * 0.4;
    ShotTiming first = shot.retimedPart(0, cut);
    ShotTiming second = shot.retimedPart(cut, shot.duration);
    EXPECT_DOUBLE_EQ(first.speedCurve->domainEnd, second.speedCurve->domainStart);
    EXPECT_DOUBLE_EQ(second.sourceStart, shot.sourceTime(cut));
    EXPECT_NEAR(first.sourceConsumed() + second.sourceConsumed(), shot.sourceConsumed(), 2.0 / 600);
    EXPECT_NEAR(first.duration + second.duration, shot.duration, 1e-12);
}

TEST(ShotTiming, OutsideTheShot) {
    ShotTiming ramp = plainShot(2);
    ShotTiming::Followers followers;
    ramp.applySpeedCurve(SpeedCurvePresets::curve(SpeedCurvePreset::flashOut), followers);
    const double lastFrame = ramp.sourceTime(ramp.duration);
    EXPECT_NEAR(ramp.sourceTime(ramp.duration + 1) - lastFrame, 8, 0.01);
    EXPECT_NEAR(ramp.clipTime(ramp.sourceTime(ramp.duration + 1)), ramp.duration + 1, 0.01);
    EXPECT_NEAR(ramp.clipTime(ramp.sourceTime(-0.5)), -0.5, 0.01);

    ShotTiming slow = plainShot(2, 0.005);
    EXPECT_NEAR(slow.sourceTime(3) - slow.sourceTime(2), 0.01, 1e-12);
    EXPECT_EQ(slow.startSpeed(), 0.01);
    EXPECT_EQ(slow.averageSpeed(), 0.01);
    EXPECT_TRUE(slow.fastMuteRanges().empty());
}

TEST(ShotTiming, FastPartsAreMutedUnlessTheCurveSaysNot) {
    ShotTiming shot = plainShot(3);
    ShotTiming::Followers followers;
    SpeedCurve flashIn = SpeedCurvePresets::curve(SpeedCurvePreset::flashIn);
    shot.applySpeedCurve(flashIn, followers);
    EXPECT_EQ(shot.fastMuteRanges().size(), 1u);
    shot.speedCurve->muteFast = false;
    EXPECT_TRUE(shot.fastMuteRanges().empty());
}

} // namespace
} // namespace rediv
