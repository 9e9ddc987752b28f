#include <cmath>
#include <limits>

#include "soundmix/mix_meter.h"
#include "soundmix/sfx_cues.h"
#include "soundmix/sfx_policy.h"
#include "support/test_support.h"
#include "timeline/document_builders.h"

namespace rediv {
namespace {

using SC = SoundCategory;
using test::makeSegment;
using test::makeTrack;

const auto kNaN = std::numeric_limits<double>::quiet_NaN();

struct ShapeCase {
    const char* name;
    double fileSeconds;
    SC category;
    std::optional<double> accent;
    std::optional<double> asked;
    SFXPolicy::Shape expected;
};

const ShapeCase kShapeCases[] = {
    {"RiserCutShort", 3.0, SC::riser, std::nullopt, std::nullopt, {2.6, 0, 0.15, 0.6}},
    {"ShortClickFadesAQuarter", 0.2, SC::click, std::nullopt, std::nullopt, {0.2, 0, 0.05, 0.6}},
    {"JustOverTheLimitIsNotCutShort", 1.405, SC::whoosh, std::nullopt, std::nullopt, {1.4, 0, 0.075, 0.6}},
    {"ImpactMatchedToTheVoice", 1.0, SC::impact, -6.0, std::nullopt, {1.0, 0, 0.075, 0.350752}},
    {"RequestAboveTheCeiling", 1.0, SC::impact, -6.0, 1.0, {1.0, 0, 0.075, 0.350752}},
    {"RequestRaisedToTheFloor", 1.0, SC::impact, -6.0, 0.1, {1.0, 0, 0.075, 0.3}},
    {"QuietRiserCappedAtFour", 2.0, SC::riser, -40.0, std::nullopt, {2.0, 0, 0.075, 4.0}},
    {"TooQuietToMeasure", 1.0, SC::pop, -80.0, std::nullopt, {1.0, 0, 0.075, 0.6}},
    {"UnknownLevelRequestTwo", 1.0, SC::pop, std::nullopt, 2.0, {1.0, 0, 0.075, 0.6}},
    {"UnknownLevelRequestSmall", 1.0, SC::pop, std::nullopt, 0.1, {1.0, 0, 0.075, 0.3}},
    {"UnknownLevelRequestBetween", 1.0, SC::pop, std::nullopt, 0.45, {1.0, 0, 0.075, 0.45}},
    {"NaNRequestTakesTheFloor", 1.0, SC::pop, std::nullopt, kNaN, {1.0, 0, 0.075, 0.3}},
};

TEST(SFXPolicyShape, FollowsLengthFadeAndLevelRules) {
    for (const ShapeCase& c : kShapeCases) {
        SCOPED_TRACE(c.name);
        const SFXPolicy::Shape got = SFXPolicy::shape(c.fileSeconds, c.category, c.accent, -14.0, c.asked);
        EXPECT_NEAR(got.duration, c.expected.duration, 1e-9);
        EXPECT_EQ(got.fadeIn, 0.0);
        EXPECT_NEAR(got.fadeOut, c.expected.fadeOut, 1e-9);
        EXPECT_NEAR(got.volume, c.expected.volume, 1e-6);
    }
}

TEST(SFXPolicyShape, UnknownVoiceLoudnessFallsBackToTheUnmeasuredCeiling) {
    EXPECT_EQ(SFXPolicy::shape(1, SC::pop, -20.0, kNaN).volume, 0.6);
}

TEST(SFXPolicySnap, PullsOntoTheNearestEventWithinTheWindow) {
    const std::vector<double> events{2.9, 3.0};
    EXPECT_EQ(SFXPolicy::snap(2.85, events), 2.9);
    EXPECT_EQ(SFXPolicy::snap(3.3, events), 3.3);
    EXPECT_EQ(SFXPolicy::snap(2.85, events, SC::whoosh), 2.85);
    EXPECT_EQ(SFXPolicy::snap(2.85, events, SC::riser), 2.85);
    EXPECT_EQ(SFXPolicy::snap(2.125, {2.0, 2.25}), 2.0);
    EXPECT_EQ(SFXPolicy::snap(1.0, {}), 1.0);
}

TEST(SFXPolicyCrowded, KeepsAnyAndSameCategoryGaps) {
    struct Row {
        const char* name;
        double time;
        SC category;
        SFXPolicy::Placed other;
        bool crowded;
    };
    const Row rows[] = {
        {"ImpactThreeSecondsAway", 10.0, SC::impact, {13.0, SC::impact}, true},
        {"ImpactFourSecondsAway", 10.0, SC::impact, {14.0, SC::impact}, false},
        {"AnyCategoryCloserThanTheAnyGap", 10.0, SC::pop, {10.4, SC::whoosh}, true},
        {"AnyCategoryBeyondTheAnyGap", 10.0, SC::pop, {10.7, SC::whoosh}, false},
        {"ExactlyOneAnyGapAway", 10.0, SC::pop, {10.6, SC::whoosh}, false},
        {"PopsExactlyOneGapApartButCloserThanAnyGap", 10.0, SC::pop, {10.3, SC::pop}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SFXPolicy::crowded(row.time, row.category, {row.other}), row.crowded);
    }
    EXPECT_FALSE(SFXPolicy::crowded(1.0, SC::pop, {}));
}

TEST(SFXCuesOverfull, FiveInsideTenSeconds) {
    const std::vector<double> starts{1, 3, 5, 7};
    EXPECT_TRUE(SFXCues::overfull(9, starts));
    EXPECT_TRUE(SFXCues::overfull(10.5, starts));
    EXPECT_FALSE(SFXCues::overfull(11.0, starts));
    EXPECT_FALSE(SFXCues::overfull(12, starts));
    EXPECT_TRUE(SFXPolicy::crowded(9, SC::pop, {{1, SC::impact}, {3, SC::impact}, {5, SC::impact}, {7, SC::impact}}));
    EXPECT_FALSE(SFXCues::overfull(kNaN, starts));
}

TEST(SFXPolicyEvents, TitleStartsAndCutsButNotTheLastEnd) {
    TimelineDocument d = test::mainTrackDocument({2, 3, 4});
    OverlayItem title;
    title.kind = OverlayKind::text;
    title.start = 4;
    OverlayItem picture;
    picture.kind = OverlayKind::image;
    picture.start = 1;
    OverlayItem caption;
    caption.kind = OverlayKind::caption;
    caption.start = 1.5;
    d.overlays = {title, picture, caption};
    EXPECT_EQ(SFXPolicy::events(d), (std::vector<double>{2, 4, 5}));
}

TEST(SFXPolicyExisting, PlayingEffectsWithTheirGuessedCategory) {
    TimelineDocument d = test::mainTrackDocument({20});
    TimelineSegment named = makeSegment(1, 2, "file:///fx/x.wav");
    named.label = "whoosh";
    TimelineSegment byFile = makeSegment(1, 4, "file:///fx/impact_deep.wav");
    byFile.label = "ของแปลก";
    TimelineSegment ignored = makeSegment(1, 6, "file:///fx/pop.wav", SegmentState::ignored);
    d.tracks.push_back(makeTrack(TrackKind::audio, {named, byFile, ignored}, false, "เสียงประกอบ"));
    const std::vector<SFXPolicy::Placed> expected{{2, SC::whoosh}, {4, SC::impact}};
    EXPECT_EQ(SFXPolicy::existing(d), expected);
}

// A main track with sound, a voice-over lane, a clip-sound lane, an ambience
// stem lane, a music lane, an effect lane and a hidden clip-sound lane.
TimelineDocument mixedLanes() {
    TimelineDocument d = test::mainTrackDocument({20});
    d.tracks[0].includesSourceAudio = true;
    TimelineSegment voice = makeSegment(5, 0, "file:///v/vo.wav");
    voice.voiceOver = true;
    TimelineSegment footage = makeSegment(5, 0, "file:///clips/a.mp4");
    footage.fromFootage = true;
    TimelineSegment ambience = footage;
    ambience.id = UUID::random();
    ambience.stem = SoundStem::ambience;
    d.tracks.push_back(makeTrack(TrackKind::audio, {voice}, false, "เสียงพากย์"));
    d.tracks.push_back(makeTrack(TrackKind::audio, {footage}, false, "เสียงจากคลิป"));
    d.tracks.push_back(makeTrack(TrackKind::audio, {ambience}, false, "บรรยากาศ"));
    d.tracks.push_back(makeTrack(TrackKind::audio, {makeSegment(30, 0, "file:///m/song.mp3")}, false, "เพลง"));
    d.tracks.push_back(makeTrack(TrackKind::audio, {makeSegment(1, 3, "file:///fx/pop.wav")}, false, "เสียงประกอบ"));
    TimelineTrack hidden = makeTrack(TrackKind::audio, {footage}, false, "เสียงจากคลิป 2");
    hidden.segments[0].id = UUID::random();
    hidden.isHidden = true;
    d.tracks.push_back(hidden);
    d.overlays.push_back(OverlayItem{});
    return d;
}

TEST(SFXPolicySpeechOnly, KeepsOnlyTheTracksThatSpeak) {
    const TimelineDocument d = mixedLanes();
    const TimelineDocument speech = SFXPolicy::speechOnly(d);
    std::vector<std::string> names;
    for (const TimelineTrack& t : speech.tracks)
        names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<std::string>{d.tracks[0].name, "เสียงพากย์", "เสียงจากคลิป"}));
    EXPECT_TRUE(speech.overlays.empty());
    EXPECT_EQ(speech.renderSize, d.renderSize);
}

// Counts the mixes and answers a −20 dBFS 1 kHz stereo tone.
struct CountingMixer {
    int* calls;
    MixMeter::Samples operator()(const TimelineDocument&, double maxSeconds) const {
        ++*calls;
        EXPECT_EQ(maxSeconds, 120);
        MixMeter::Samples samples(2 * 48000 * 2);
        for (std::size_t i = 0; i < samples.size() / 2; ++i) {
            const float v = static_cast<float>(0.1 * std::sin(2 * M_PI * 1000 * double(i) / 48000));
            samples[2 * i] = v;
            samples[2 * i + 1] = v;
        }
        return samples;
    }
};

TEST(SFXPolicyVoice, MeasuresOnceForTheSameSoundAndAnswersTheTargetOtherwise) {
    int calls = 0;
    MixMeter::setTimelineMixer(CountingMixer{&calls});
    TimelineDocument d = mixedLanes();
    const double first = SFXPolicy::measuredVoiceLUFS(d, -14);
    EXPECT_LT(first, -10);
    EXPECT_GT(first, -30);
    EXPECT_EQ(calls, 1);

    // Picture-only changes keep the cached value.
    d.tracks[0].segments[0].scale = 1.4;
    d.tracks[0].segments[0].label = "ชื่อใหม่";
    d.overlays[0].start = 3;
    EXPECT_EQ(SFXPolicy::measuredVoiceLUFS(d, -14), first);
    EXPECT_EQ(calls, 1);

    // A trim is a change of the sound.
    d.tracks[1].segments[0].duration = 4;
    (void)SFXPolicy::measuredVoiceLUFS(d, -14);
    EXPECT_EQ(calls, 2);

    // Processed voice files: the target without a mix.
    TimelineDocument processed = d;
    processed.voiceAudio["/clips/a.mp4"] = "/voice/a.wav";
    EXPECT_EQ(SFXPolicy::measuredVoiceLUFS(processed, -16), -16);
    EXPECT_EQ(calls, 2);

    // Only music and effects: nothing speaks.
    TimelineDocument musicOnly = test::mainTrackDocument({});
    musicOnly.tracks.push_back(makeTrack(TrackKind::audio, {makeSegment(30, 0, "file:///m/song.mp3")}, false, "เพลง"));
    EXPECT_EQ(SFXPolicy::measuredVoiceLUFS(musicOnly, -15), -15);
    EXPECT_EQ(calls, 2);

    MixMeter::setTimelineMixer({});
    d.tracks[1].segments[0].duration = 3;
    EXPECT_EQ(SFXPolicy::measuredVoiceLUFS(d, -13), -13);
}

TEST(SFXPolicyAccentLevel, UnreadableFileIsAbsentAndStaysAbsent) {
    test::TempDir dir;
    const std::filesystem::path missing = dir / "pop_missing.wav";
    EXPECT_FALSE(SFXPolicy::accentLevel(missing, std::nullopt));
    EXPECT_FALSE(SFXPolicy::accentLevel(missing, SC::pop));
}

} // namespace
} // namespace rediv
