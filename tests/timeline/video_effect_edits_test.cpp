#include "document_builders.h"
#include "support/test_support.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

struct AddCase {
    const char* name;
    double documentLength; // 0: an empty document
    VideoEffectKind kind;
    double at;
    std::optional<double> duration;
    std::optional<double> intensity;
    std::optional<double> speed;
    double start;
    double length;
    double strength;
    std::optional<double> storedSpeed;
};

const AddCase kAddCases[] = {
    {"EmptyDocument", 0, VideoEffectKind::shake, 5, {}, {}, {}, 0.1, 0.1, 0.6, {}},
    {"NearTheEnd", 10, VideoEffectKind::shake, 9.95, {}, {}, {}, 9.9, 0.1, 0.6, {}},
    {"KindsDefaultLength", 10, VideoEffectKind::vignette, 2, {}, {}, {}, 2, 3, 0.6, {}},
    {"CutToTheRoomLeft", 10, VideoEffectKind::letterbox, 8, {}, {}, {}, 8, 2, 0.6, {}},
    {"NegativeStart", 10, VideoEffectKind::bokeh, -3, {}, {}, {}, 0, 3, 0.7, {}},
    {"ShortLengthRaised", 10, VideoEffectKind::shake, 1, 0.05, {}, {}, 1, 0.1, 0.6, {}},
    {"NaNLengthRaised", 10, VideoEffectKind::shake, 1, NAN, NAN, NAN, 1, 0.1, 0, {}},
    {"StrengthCapped", 10, VideoEffectKind::shake, 1, {}, 1.4, {}, 1, 0.5, 1, {}},
    {"StrengthFloored", 10, VideoEffectKind::shake, 1, {}, -1, {}, 1, 0.5, 0, {}},
    {"SpeedNearOneNotStored", 10, VideoEffectKind::strobe, 1, {}, {}, 1.004, 1, 1, 0.6, {}},
    {"FastSpeedCapped", 10, VideoEffectKind::strobe, 1, {}, {}, 3, 1, 1, 0.6, 2.0},
    {"SlowSpeedRaised", 10, VideoEffectKind::strobe, 1, {}, {}, 0.2, 1, 1, 0.6, 0.5},
    {"NoSpeedForASteadyLook", 10, VideoEffectKind::vignette, 1, {}, {}, 2, 1, 3, 0.6, {}},
};

TEST(TimelineDocumentEffects, AddingKeepsTheEffectOnTheTimeline) {
    for (const AddCase& c : kAddCases) {
        SCOPED_TRACE(c.name);
        TimelineDocument d = c.documentLength > 0 ? test::mainTrackDocument({c.documentLength}) : TimelineDocument{};
        const TimelineDocument::AddedEffect added = d.addEffect(c.kind, c.at, c.duration, c.intensity, c.speed);
        ASSERT_EQ(d.effects.size(), 1u);
        const VideoEffect& effect = d.effects[0];
        EXPECT_EQ(added.id, effect.id);
        EXPECT_EQ(added.name, "ใส่เอฟเฟกต์" + std::string(VideoEffectKinds::label(c.kind)));
        EXPECT_NEAR(effect.start, c.start, 1e-12);
        EXPECT_NEAR(effect.duration, c.length, 1e-12);
        EXPECT_EQ(effect.intensity, c.strength);
        EXPECT_EQ(effect.speed, c.storedSpeed);
        EXPECT_TRUE(effect.linkedToMain);
        test::expectInvariants(d);
    }
    TimelineDocument d = test::mainTrackDocument({10});
    EXPECT_EQ(d.addEffect(VideoEffectKind::shake, 1, {}, {}, {}).name, "ใส่เอฟเฟกต์สั่นกล้อง");
}

TEST(TimelineDocumentEffects, RemovingAnUnknownEffectChangesNothing) {
    TimelineDocument d = test::mainTrackDocument({10});
    const UUID id = d.addEffect(VideoEffectKind::shake, 1, {}, {}, {}).id;
    (void)d.addEffect(VideoEffectKind::mono, 2, {}, {}, {});
    const TimelineDocument before = d;
    EXPECT_FALSE(d.removeEffect(UUID::random()));
    EXPECT_EQ(d, before);
    EXPECT_EQ(d.removeEffect(id), "ลบเอฟเฟกต์");
    ASSERT_EQ(d.effects.size(), 1u);
    EXPECT_EQ(d.effects[0].kind, VideoEffectKind::mono);
}

TEST(TimelineDocumentEffects, DrawnListsFollowHidingAndRows) {
    TimelineDocument d = test::mainTrackDocument({10});
    const std::size_t hiddenRow = test::addRow(d, TrackKind::overlayVideo, {});
    d.tracks[hiddenRow].isHidden = true;
    const std::size_t shownRow = test::addRow(d, TrackKind::overlayVideo, {});
    VideoEffect onHidden = VideoEffect::make(VideoEffectKind::mono, 1);
    onHidden.trackID = d.tracks[hiddenRow].id;
    VideoEffect onShown = VideoEffect::make(VideoEffectKind::glow, 2);
    onShown.trackID = d.tracks[shownRow].id;
    VideoEffect cutAway = VideoEffect::make(VideoEffectKind::mirror, 3);
    cutAway.cutAway = OverlayCutAway{};
    VideoEffect painted = VideoEffect::make(VideoEffectKind::hearts, 4);
    painted.trackID = UUID::random(); // names no row: shown
    d.effects = {onHidden, onShown, cutAway, painted};

    EXPECT_EQ(d.placedEffects(), (std::vector{onHidden, onShown, painted}));
    EXPECT_EQ(d.shownLaneEffects(), (std::vector{onShown, painted}));
    EXPECT_EQ(d.pixelEffects(), std::vector{onShown});
    EXPECT_TRUE(d.drawsPixelEffects());

    d.effectsHidden = true;
    EXPECT_TRUE(d.shownLaneEffects().empty());
    EXPECT_TRUE(d.pixelEffects().empty());
    EXPECT_FALSE(d.drawsPixelEffects());
    EXPECT_EQ(d.placedEffects().size(), 3u);
}

TEST(VideoEffect, PixelAmountOfANaNStrengthIsZero) {
    VideoEffect glow = VideoEffect::make(VideoEffectKind::glow, 0);
    glow.intensity = NAN;
    EXPECT_EQ(glow.pixelAmount(), 0);
    glow.intensity = 0.9;
    EXPECT_NEAR(glow.pixelAmount(), 1.5, 1e-12);
}

} // namespace
} // namespace rediv
