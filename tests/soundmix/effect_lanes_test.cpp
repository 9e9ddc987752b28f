#include <limits>

#include "soundmix/sfx_policy.h"
#include "support/test_support.h"
#include "timeline/document_builders.h"

namespace rediv {
namespace {

using test::makeSegment;
using test::makeTrack;

const SFXPolicy::Shape kPop{0.5, 0, 0.075, 0.6};

TimelineTrack effectLane(std::vector<TimelineSegment> clips, const std::string& name = "เสียงประกอบ") {
    return makeTrack(TrackKind::audio, std::move(clips), false, name);
}

std::vector<std::string> trackNames(const TimelineDocument& d) {
    std::vector<std::string> names;
    for (const TimelineTrack& t : d.tracks)
        names.push_back(t.name);
    return names;
}

// Runs one placement; the lane names after it and where the clip went.
struct Placement {
    std::optional<UUID> id;
    std::optional<SegmentLocation> at;
    const TimelineSegment* clip = nullptr;
};

Placement place(TimelineDocument& d, double at, const SFXPolicy::Shape& shape = kPop) {
    Placement p;
    p.id = d.addSoundEffect("file:///fx/pop.wav", at, shape, "pop");
    if (p.id) {
        p.at = d.segment(*p.id);
        p.clip = &d.tracks[p.at->trackIndex].segments[p.at->segmentIndex];
    }
    test::expectInvariants(d);
    return p;
}

TEST(EffectLanes, RecognisesShortUnduckedLanesAndEmptyNamedOnes) {
    struct Row {
        const char* name;
        TimelineTrack track;
        bool isEffect;
    };
    TimelineTrack ducked = effectLane({makeSegment(1, 0)});
    ducked.duckedByVoice = true;
    TimelineSegment voice = makeSegment(1, 0);
    voice.voiceOver = true;
    TimelineSegment footage = makeSegment(1, 0);
    footage.fromFootage = true;
    const Row rows[] = {
        {"ShortClips", effectLane({makeSegment(1, 0), makeSegment(8.0, 2)}, "อะไรก็ได้"), true},
        {"NineSecondClip", effectLane({makeSegment(9, 0)}), false},
        {"Ducked", ducked, false},
        {"VoiceOver", effectLane({voice}), false},
        {"ClipSound", effectLane({footage}), false},
        {"EmptyNamedWithSuffix", effectLane({}, "เสียงประกอบ 7"), true},
        {"EmptyOtherName", effectLane({}, "เพลง"), false},
        {"PictureTrack", makeTrack(TrackKind::overlayVideo, {makeSegment(1, 0)}), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TimelineDocument d;
        d.tracks.push_back(row.track);
        EXPECT_EQ(d.isEffectLane(0), row.isEffect);
        EXPECT_EQ(d.effectClipIDs().size(), row.isEffect ? row.track.segments.size() : 0u);
    }
}

TEST(AddSoundEffect, FirstEffectMakesTheLaneAtTheEnd) {
    TimelineDocument d = test::mainTrackDocument({10});
    Placement p = place(d, -1.0);
    ASSERT_TRUE(p.id);
    EXPECT_EQ(trackNames(d).back(), "เสียงประกอบ");
    EXPECT_EQ(p.clip->timelineStart, 0.0);
    EXPECT_EQ(p.clip->duration, 0.5);
    EXPECT_EQ(p.clip->audioFadeOut, 0.075);
    EXPECT_EQ(p.clip->audioVolume, 0.6);
    EXPECT_EQ(p.clip->linkedToMain, true);
    EXPECT_EQ(p.clip->provenance, Provenance::ai);
    EXPECT_EQ(p.clip->label, "pop");
}

TEST(AddSoundEffect, SecondLaneGoesRightAfterTheLastAudioTrack) {
    TimelineDocument d = test::mainTrackDocument({10});
    d.tracks.push_back(effectLane({}));
    d.tracks.push_back(makeTrack(TrackKind::overlayVideo, {makeSegment(2, 0)}, false, "ภาพซ้อน"));
    Placement first = place(d, 5);
    EXPECT_EQ(first.at->trackIndex, 1u);
    Placement second = place(d, 5);
    EXPECT_EQ(second.at->trackIndex, 2u);
    EXPECT_EQ(trackNames(d), (std::vector<std::string>{d.tracks[0].name, "เสียงประกอบ", "เสียงประกอบ 2", "ภาพซ้อน"}));
}

TEST(AddSoundEffect, PlacementRules) {
    struct Row {
        const char* name;
        std::function<void(TimelineDocument&)> setUp;
        double at;
        SFXPolicy::Shape shape;
        std::optional<std::size_t> track; // none: refused
        std::optional<double> volume;
    };
    auto withLane = [](std::vector<TimelineSegment> clips, bool locked = false, double volume = 1) {
        return [=](TimelineDocument& d) {
            d.tracks.push_back(effectLane(clips));
            d.tracks.back().isLocked = locked;
            d.tracks.back().volume = volume;
        };
    };
    const Row rows[] = {
        {"TouchingTheNextClip", withLane({makeSegment(1, 5.5)}), 5.0, kPop, 1, 0.6},
        {"OverlapWithinTolerance", withLane({makeSegment(1, 4.0)}), 4.9995, kPop, 1, 0.6},
        {"OverlapMakesLaneTwo", withLane({makeSegment(1, 5.2)}), 5.0, kPop, 2, 0.6},
        {"LockedEmptyLanePassedOver", withLane({}, true), 5.0, kPop, 2, 0.6},
        {"LaneVolumeWithinSlackKeepsNoOwnVolume", withLane({}, false, 0.6005), 1.0, kPop, 1, std::nullopt},
        {"TooShortRefused", withLane({}), 1.0, {0.02, 0, 0, 1}, std::nullopt, std::nullopt},
        {"NaNLengthRefused", withLane({}), 1.0, {std::numeric_limits<double>::quiet_NaN(), 0, 0, 1}, std::nullopt,
         std::nullopt},
        {"InfiniteStartRefused", withLane({}), std::numeric_limits<double>::infinity(), kPop, std::nullopt,
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TimelineDocument d = test::mainTrackDocument({10});
        row.setUp(d);
        const TimelineDocument before = d;
        Placement p = place(d, row.at, row.shape);
        if (!row.track) {
            EXPECT_FALSE(p.id);
            EXPECT_EQ(d, before);
            continue;
        }
        ASSERT_TRUE(p.id);
        EXPECT_EQ(p.at->trackIndex, *row.track);
        EXPECT_EQ(p.clip->audioVolume, row.volume);
    }
}

TEST(AddSoundEffect, LongClipLaneIsNoEffectLaneSoTheNameStartsAgain) {
    TimelineDocument d = test::mainTrackDocument({10});
    d.tracks.push_back(effectLane({makeSegment(9, 0)}));
    Placement p = place(d, 1);
    EXPECT_EQ(p.at->trackIndex, 2u);
    EXPECT_EQ(d.tracks[2].name, "เสียงประกอบ");
    EXPECT_EQ(d.effectClipIDs(), std::set<UUID>{*p.id});
}

TEST(AddOneShot, CentresByHalfItsLengthAtMostThreeTenths) {
    struct Row {
        const char* name;
        double fileSeconds;
        double at;
        std::optional<double> start;
    };
    const Row rows[] = {
        {"OneSecond", 1.0, 5.0, 4.7},
        {"PointFour", 0.4, 5.0, 4.8},
        {"NearTheStart", 1.0, 0.1, 0.0},
        {"TooShort", 0.02, 5.0, std::nullopt},
        {"Infinite", std::numeric_limits<double>::infinity(), 5.0, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TimelineDocument d = test::mainTrackDocument({10});
        std::optional<UUID> id =
            d.addOneShot("file:///fx/pop.wav", row.at, row.fileSeconds, "pop", std::nullopt, -14, std::nullopt, true);
        ASSERT_EQ(id.has_value(), row.start.has_value());
        if (!id)
            continue;
        const SegmentLocation at = *d.segment(*id);
        EXPECT_NEAR(d.tracks[at.trackIndex].segments[at.segmentIndex].timelineStart, *row.start, 1e-9);
    }
}

TEST(AddOneShot, ShapesByTheLabelsCategory) {
    TimelineDocument d = test::mainTrackDocument({10});
    std::optional<UUID> id = d.addOneShot("file:///fx/r.wav", 2, 3.0, "riser", std::nullopt, -14, std::nullopt);
    ASSERT_TRUE(id);
    const TimelineSegment& clip = d.tracks[1].segments[0];
    EXPECT_EQ(clip.duration, 2.6);
    EXPECT_EQ(clip.audioFadeOut, 0.15);
    EXPECT_EQ(clip.timelineStart, 2.0);
}

TEST(AddAudio, ShortSoundBesideADuckedLaneBecomesAnEffect) {
    TimelineDocument d = test::mainTrackDocument({20});
    TimelineTrack music = makeTrack(TrackKind::audio, {makeSegment(20, 0, "file:///m/song.mp3")}, false, "เพลง");
    music.duckedByVoice = true;
    d.tracks.push_back(music);
    EXPECT_EQ(d.addAudio("file:///fx/ding.wav", 3, 5, "ding", 1.5), "เพิ่มเสียงประกอบ");
    ASSERT_EQ(d.tracks.size(), 3u);
    EXPECT_EQ(d.tracks[2].name, "เสียงประกอบ");
    EXPECT_EQ(d.tracks[2].segments[0].audioVolume, 1.0);
    EXPECT_EQ(d.tracks[2].segments[0].linkedToMain, true);
    EXPECT_EQ(d.tracks[2].segments[0].duration, 5.0);

    // Too short for an effect: refused, nothing added.
    const TimelineDocument before = d;
    EXPECT_FALSE(d.addAudio("file:///fx/tick.wav", 3, 0.01, "tick", 1));
    EXPECT_EQ(d, before);

    // A nine-second sound goes onto a sound lane as a plain clip.
    EXPECT_EQ(d.addAudio("file:///fx/long.wav", 0, 9, "long", 1), "เพิ่มเสียงประกอบ");
    test::expectInvariants(d);
}

} // namespace
} // namespace rediv
