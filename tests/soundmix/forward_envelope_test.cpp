#include <algorithm>
#include <cmath>
#include <limits>

#include "soundmix/forward_envelope.h"
#include "support/test_support.h"
#include "timeline/document_builders.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using test::makeSegment;
using test::makeTrack;

ForwardEnvelope envelope(std::vector<TimeRange> spoken, DuckSpeed speed = DuckSpeed::normal, double dipDB = -8) {
    return ForwardEnvelope(spoken, ForwardDuck{-2, dipDB, speed});
}

TEST(ForwardEnvelope, DipsAroundOnePhrase) {
    const ForwardEnvelope e = envelope({{10.0, 12.0}});
    const double dip = std::pow(10.0, -8.0 / 20);
    EXPECT_EQ(e.factor(9.79), 1.0);
    EXPECT_NEAR(e.factor(9.8), 1.0, 1e-12);
    EXPECT_NEAR(e.factor(10.05), dip, 1e-12);
    EXPECT_NEAR(e.factor(11.0), dip, 1e-12);
    EXPECT_NEAR(e.factor(12.0), dip, 1e-12);
    EXPECT_NEAR(e.factor(12.6), 1.0, 1e-12);
    EXPECT_EQ(e.factor(12.61), 1.0);
    // The ramp is a raised cosine in decibels: half way is half the dip in dB.
    EXPECT_NEAR(e.factor(9.925), std::pow(10.0, -4.0 / 20), 1e-9);
}

TEST(ForwardEnvelope, SamplesOnlyTheRamps) {
    const std::vector<double> times = envelope({{10.0, 12.0}}).times(100);
    ASSERT_EQ(times.size(), 18u + 41u);
    EXPECT_DOUBLE_EQ(times.front(), 9.8);
    EXPECT_DOUBLE_EQ(times[17], 10.05);
    EXPECT_DOUBLE_EQ(times[18], 12.0);
    EXPECT_DOUBLE_EQ(times.back(), 12.6);
}

TEST(ForwardEnvelope, BridgesShortPausesBySpeed) {
    EXPECT_EQ(envelope({{10, 11}, {11.7, 12}}).phrases, (std::vector<TimeRange>{{10, 12}}));
    EXPECT_EQ(envelope({{10, 11}, {11.7, 12}}, DuckSpeed::fast).phrases,
              (std::vector<TimeRange>{{10, 11}, {11.7, 12}}));
    EXPECT_EQ(envelope({{5, 4}, {std::nan(""), 3}}).phrases, std::vector<TimeRange>{});
}

TEST(ForwardEnvelope, DropsTimesBeforeZeroAndAfterTheEnd) {
    const std::vector<double> times = envelope({{0.1, 1}}).times(1.2);
    ASSERT_FALSE(times.empty());
    EXPECT_TRUE(std::all_of(times.begin(), times.end(), [](double t) { return t >= 0 && t <= 1.2; }));
}

TEST(ForwardEnvelope, NoSpeechNoDip) {
    const ForwardEnvelope e = envelope({});
    EXPECT_EQ(e.factor(3), 1.0);
    EXPECT_TRUE(e.times(100).empty());
}

TEST(ForwardEnvelope, HugeTimesStayBounded) {
    const ForwardEnvelope e = envelope({{1e300, 2e300}});
    EXPECT_LE(e.times(std::numeric_limits<double>::infinity()).size(), 200u);
    EXPECT_EQ(e.factor(5), 1.0);
}

// A main track of one clip of `url` and, when given, its speech spans.
TimelineDocument oneShot(double duration, std::optional<std::vector<SpeechSpan>> spans) {
    TimelineDocument d = test::shotsDocument({test::makeShot("file:///c/a.mp4", 0, duration)});
    if (spans)
        d.speechSpans["/c/a.mp4"] = *spans;
    return d;
}

TEST(SpokenRanges, MapsSourceSpansThroughSpeed) {
    TimelineDocument d = oneShot(10, std::vector<SpeechSpan>{{4, 6}});
    d.tracks[0].segments[0].timelineStart = 10;
    d.tracks[0].segments[0].speed = 2;
    d.tracks[0].isMagnetic = false;
    EXPECT_EQ(d.spokenRanges(), (std::vector<TimeRange>{{12, 13}}));
}

TEST(SpokenRanges, WholeClipsWithoutSpansExceptInBursts) {
    EXPECT_EQ(oneShot(5, std::nullopt).spokenRanges(), (std::vector<TimeRange>{{0, 5}}));
    EXPECT_EQ(oneShot(5, std::vector<SpeechSpan>{}).spokenRanges(), std::vector<TimeRange>{});

    TimelineDocument burst = test::shotsDocument({test::makeShot("file:///c/a.mp4", 0, 0.5),
                                                  test::makeShot("file:///c/b.mp4", 0, 0.5),
                                                  test::makeShot("file:///c/c.mp4", 0, 0.5),
                                                  test::makeShot("file:///c/d.mp4", 0, 0.5)});
    EXPECT_TRUE(burst.spokenRanges().empty());
    // The same clip as a voice-over on an audio lane counts whole.
    TimelineSegment voice = makeSegment(0.5, 0, "file:///c/a.mp4");
    voice.voiceOver = true;
    burst.tracks.push_back(makeTrack(TrackKind::audio, {voice}));
    EXPECT_EQ(burst.spokenRanges(), (std::vector<TimeRange>{{0, 0.5}}));
}

TEST(SpokenRanges, SkipsMutedHiddenAndAmbience) {
    TimelineDocument d = oneShot(5, std::nullopt);
    TimelineSegment room = makeSegment(3, 6, "file:///c/room.wav");
    room.fromFootage = true;
    room.stem = SoundStem::ambience;
    TimelineSegment talk = makeSegment(2, 8, "file:///c/talk.wav");
    talk.fromFootage = true;
    talk.audioMuted = true;
    d.tracks.push_back(makeTrack(TrackKind::audio, {room, talk}));
    EXPECT_EQ(d.spokenRanges(), (std::vector<TimeRange>{{0, 5}}));
    d.tracks[0].isHidden = true;
    EXPECT_TRUE(d.spokenRanges().empty());
}

TEST(SpokenRanges, TimesThatAreNotNumbersAddNothing) {
    TimelineDocument d = oneShot(5, std::nullopt);
    TimelineSegment voice = makeSegment(2, std::numeric_limits<double>::quiet_NaN(), "file:///c/v.wav");
    voice.voiceOver = true;
    TimelineSegment far = makeSegment(1e300, std::numeric_limits<double>::infinity(), "file:///c/w.wav");
    far.voiceOver = true;
    d.tracks.push_back(makeTrack(TrackKind::audio, {voice, far}));
    EXPECT_EQ(d.spokenRanges(), (std::vector<TimeRange>{{0, 5}}));
}

TEST(SpokenRanges, ForwardMusicNeedsAnUnmutedAudioLane) {
    TimelineDocument d = oneShot(5, std::nullopt);
    EXPECT_FALSE(d.hasForwardMusic());
    d.tracks.push_back(makeTrack(TrackKind::audio, {}));
    d.tracks[1].musicStyle = MusicStyle::forward;
    d.tracks[1].isHidden = true;
    EXPECT_TRUE(d.hasForwardMusic());
    d.tracks[1].isMuted = true;
    EXPECT_FALSE(d.hasForwardMusic());
}

} // namespace
} // namespace rediv
