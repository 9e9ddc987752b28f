#include "media/composition_sound.h"

#include <gtest/gtest.h>

#include "media/media_documents.h"

namespace rediv {
namespace {

using test::mediaSegment;
using test::mediaTrack;

TEST(CompositionSound, VoiceRangesReadTheDocument) {
    TimelineSegment voiceOver = mediaSegment("file:///a/vo.wav", 10, 2);
    voiceOver.voiceOver = true;
    TimelineSegment moved = mediaSegment("file:///a/footage.wav", 20, 1);
    moved.fromFootage = true;
    TimelineSegment ambience = moved;
    ambience.timelineStart = 30;
    ambience.stem = SoundStem::ambience;
    TimelineSegment muted = mediaSegment("file:///a/clip2.mp4", 5, 1);
    muted.audioMuted = true;
    TimelineTrack main = mediaTrack(TrackKind::primaryVideo, {mediaSegment("file:///a/clip.mp4", 0, 4), muted});
    main.includesSourceAudio = true;
    TimelineTrack mutedLane = mediaTrack(TrackKind::audio, {mediaSegment("file:///a/x.wav", 40, 1)});
    mutedLane.isMuted = true;
    mutedLane.segments[0].voiceOver = true;
    TimelineDocument document = test::mediaDocument(
        {main, mediaTrack(TrackKind::audio, {voiceOver, moved, ambience}), mutedLane});

    EXPECT_EQ(CompositionBuilder::voiceOverRanges(document), (std::vector<TimeRange>{{10, 12}}));
    EXPECT_EQ(CompositionBuilder::voiceRanges(document), (std::vector<TimeRange>{{0, 4}, {10, 12}, {20, 21}}));
}

TEST(CompositionSound, FastPartsOfASpeedCurveAreMutedUnlessKept) {
    TimelineSegment ramp = mediaSegment("file:///a/ramp.mp4", 3, 4);
    ramp.speedCurve = SpeedCurve({{0, 1}, {0.5, 8}, {1, 1}});
    std::vector<TimeRange> mutes = CompositionBuilder::mutesOf(ramp);
    ASSERT_FALSE(mutes.empty());
    for (const TimeRange& range : mutes) {
        EXPECT_GT(range.lower, 3);
        EXPECT_LT(range.upper, 7);
    }
    CompositionBuilder::ClipGain clip = CompositionBuilder::makeClipGain(ramp, 0.5);
    EXPECT_EQ(clip.mutes, mutes);
    EXPECT_EQ(clip.volume, 0.5);

    ramp.speedCurve->muteFast = false;
    EXPECT_TRUE(CompositionBuilder::mutesOf(ramp).empty());
}

} // namespace
} // namespace rediv
