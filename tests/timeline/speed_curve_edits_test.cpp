#include <random>

#include "document_builders.h"
#include "support/test_support.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using test::EditCase;
using test::segmentID;

// A 4 s shot from source 10 s followed by a 2 s shot.
TimelineDocument fourThenTwo() {
    TimelineDocument d = test::shotsDocument({test::makeShot("file:///a.mp4", 10, 4), test::makeShot("file:///b.mp4", 0, 2)});
    return d;
}

TimelineDocument rampedFourThenTwo() {
    TimelineDocument d = fourThenTwo();
    EXPECT_TRUE(d.setSpeedCurve(segmentID(d, 0, 0), SpeedCurvePresets::curve(SpeedCurvePreset::bullet)));
    return d;
}

const EditCase kSpeedCurveCases[] = {
    {"NamedRampKeepsTheFootage", fourThenTwo,
     [](TimelineDocument& d) {
         return d.setSpeedCurve(segmentID(d, 0, 0), SpeedCurvePresets::curve(SpeedCurvePreset::bullet));
     },
     "ความเร็วแบบกระสุน",
     [](const auto&, const TimelineDocument& after) {
         const TimelineSegment& shot = after.tracks[0].segments[0];
         EXPECT_NEAR(shot.duration, 13.37, 0.01);
         EXPECT_NEAR(shot.speed, 0.299, 0.001);
         EXPECT_NEAR(shot.sourceConsumed(), 4, 0.01);
         EXPECT_EQ(shot.provenance, Provenance::manual);
         // The next shot moved along.
         EXPECT_DOUBLE_EQ(after.tracks[0].segments[1].timelineStart, shot.duration);
     }},
    {"AlteredNamedRampIsAnAdjustment", fourThenTwo,
     [](TimelineDocument& d) {
         const SpeedCurve altered({{0, 2}, {0.5, 0.4}, {1, 2}}, SpeedCurvePreset::hero);
         return d.setSpeedCurve(segmentID(d, 0, 0), altered);
     },
     "ปรับเส้นโค้งความเร็ว"},
    {"CustomCurve", fourThenTwo,
     [](TimelineDocument& d) { return d.setSpeedCurve(segmentID(d, 0, 0), SpeedCurve::flat(2)); },
     "ปรับเส้นโค้งความเร็ว",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_NEAR(after.tracks[0].segments[0].duration, 2, 1e-9);
     }},
    {"SameCurveAgainRefused", rampedFourThenTwo,
     [](TimelineDocument& d) {
         return d.setSpeedCurve(segmentID(d, 0, 0), SpeedCurvePresets::curve(SpeedCurvePreset::bullet));
     },
     std::nullopt},
    {"ClearingPlaysTheSameFootageAtNormalSpeed", rampedFourThenTwo,
     [](TimelineDocument& d) { return d.setSpeedCurve(segmentID(d, 0, 0), std::nullopt); }, "ล้างเส้นโค้งความเร็ว",
     [](const auto&, const TimelineDocument& after) {
         const TimelineSegment& shot = after.tracks[0].segments[0];
         EXPECT_FALSE(shot.hasSpeedCurve());
         EXPECT_NEAR(shot.duration, 4, 0.01);
         EXPECT_EQ(shot.speed, 1);
         EXPECT_TRUE(shot.isUnitSpeed(0));
         EXPECT_EQ(shot.sourceStart, 10);
     }},
    {"ClearingWithoutACurveRefused", fourThenTwo,
     [](TimelineDocument& d) { return d.setSpeedCurve(segmentID(d, 0, 0), std::nullopt); }, std::nullopt},
    {"UnknownShotRefused", fourThenTwo,
     [](TimelineDocument& d) { return d.setSpeedCurve(UUID::random(), SpeedCurve::flat(2)); }, std::nullopt},
    {"ClearedTinyShotIsAtLeastATenth",
     [] {
         TimelineDocument d = test::shotsDocument({test::makeShot("file:///a.mp4", 0, 0.1)});
         d.tracks[0].segments[0].speedCurve = SpeedCurve::flat(2);
         d.tracks[0].segments[0].duration = 0.025; // 0.05 s of source
         d.relayout();
         return d;
     },
     [](TimelineDocument& d) { return d.setSpeedCurve(segmentID(d, 0, 0), std::nullopt); }, "ล้างเส้นโค้งความเร็ว",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(after.tracks[0].segments[0].duration, 0.1); }},
};

TEST(TimelineDocumentSpeedCurve, Table) { test::runEditCases(kSpeedCurveCases); }

TEST(TimelineDocumentSpeedCurve, KeyframesAndFadesFollowTheirFootage) {
    TimelineDocument d = fourThenTwo();
    TimelineSegment& shot = d.tracks[0].segments[0];
    Keyframe end;
    end.time = 4;
    shot.keyframes = {end};
    shot.audioFadeOut = 1;
    shot.transitionOutSeconds = 1.3;
    d.tracks[0].segments[1].duration = 6;
    ASSERT_TRUE(d.setSpeedCurve(segmentID(d, 0, 0), SpeedCurvePresets::curve(SpeedCurvePreset::flashIn)));
    const TimelineSegment& ramped = d.tracks[0].segments[0];
    EXPECT_DOUBLE_EQ(ramped.keyframes[0].time, ramped.duration);
    // The fade-out still begins on the source frame at 13 s.
    EXPECT_NEAR(ramped.sourceTimeAtClipTime(ramped.duration - ramped.audioFadeOut), 13, 0.01);
    EXPECT_LE(ramped.transitionOutSeconds, ramped.duration / 2);
}

// Setting a random ramp and clearing it again leaves the shot playing the
// footage it played before.
TEST(TimelineDocumentSpeedCurve, SetThenClearKeepsTheFootage) {
    std::mt19937 random(104);
    std::uniform_real_distribution<double> speed(0.2, 6);
    std::uniform_real_distribution<double> length(0.5, 8);
    for (int round = 0; round < 40; ++round) {
        TimelineDocument d = test::shotsDocument({test::makeShot("file:///a.mp4", 5, length(random))});
        const double footage = d.tracks[0].segments[0].sourceConsumed();
        std::vector<SpeedPoint> points{{0, speed(random)}, {0.5, speed(random)}, {1, speed(random)}};
        ASSERT_TRUE(d.setSpeedCurve(segmentID(d, 0, 0), SpeedCurve(points)));
        EXPECT_NEAR(d.tracks[0].segments[0].sourceConsumed(), footage, 0.02);
        ASSERT_TRUE(d.setSpeedCurve(segmentID(d, 0, 0), std::nullopt));
        EXPECT_NEAR(d.tracks[0].segments[0].sourceConsumed(), footage, 0.02);
        EXPECT_EQ(d.tracks[0].segments[0].sourceStart, 5);
        test::expectInvariants(d);
    }
}

// The halves of a ramped shot share their window edge and add up to its footage.
TEST(TimelineSegment, RetimedHalvesOfARampSumToTheWhole) {
    std::mt19937 random(3104);
    std::uniform_real_distribution<double> fraction(0.05, 0.95);
    for (SpeedCurvePreset preset : SpeedCurvePresets::standard) {
        TimelineSegment shot = test::makeShot("file:///a.mp4", 2, 3);
        shot.applySpeedCurve(SpeedCurvePresets::curve(preset));
        for (int round = 0; round < 10; ++round) {
            const double at = shot.duration * fraction(random);
            const TimelineSegment first = shot.retimedPart(0, at);
            const TimelineSegment second = shot.retimedPart(at, shot.duration);
            EXPECT_DOUBLE_EQ(first.speedCurve->domainEnd, second.speedCurve->domainStart);
            EXPECT_DOUBLE_EQ(second.sourceStart, shot.sourceTimeAtClipTime(at));
            // Each map rounds its ends to ticks of 1/600 s.
            EXPECT_NEAR(first.sourceConsumed() + second.sourceConsumed(), shot.sourceConsumed(), 6.0 / 600)
                << rawValue(preset);
        }
    }
}

TEST(TimelineSegment, SpeedsAndConversions) {
    TimelineSegment plain = test::makeShot("file:///a.mp4", 1, 2);
    plain.timelineStart = 10;
    plain.speed = 0.005;
    EXPECT_EQ(plain.startSpeed(), 0.01);
    EXPECT_EQ(plain.averageSpeed(), 0.01);
    EXPECT_FALSE(plain.isUnitSpeed(0.001));
    EXPECT_DOUBLE_EQ(plain.timelineTimeForSource(1.01), 11);
    EXPECT_TRUE(plain.fastMuteRanges().empty());

    TimelineSegment ramp = test::makeShot("file:///a.mp4", 0, 3);
    ramp.applySpeedCurve(SpeedCurvePresets::curve(SpeedCurvePreset::flashIn));
    EXPECT_TRUE(ramp.hasSpeedCurve());
    EXPECT_FALSE(ramp.isUnitSpeed(1));
    EXPECT_NEAR(ramp.startSpeed(), 8, 1e-9);
    EXPECT_NEAR(ramp.endSpeed(), 1, 1e-9);
    EXPECT_NEAR(ramp.averageSpeed(), ramp.sourceConsumed() / ramp.duration, 1e-12);
    ASSERT_EQ(ramp.fastMuteRanges().size(), 1u);
    EXPECT_EQ(ramp.fastMuteRanges()[0].lower, 0);
    for (double t : {0.0, 0.3, 1.1, ramp.duration})
        EXPECT_NEAR(ramp.clipTimeAtSourceTime(ramp.sourceTimeAtClipTime(t)), t, 1e-6);
}

} // namespace
} // namespace rediv
