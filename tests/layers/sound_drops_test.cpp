#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layers/layers_fixture.h"
#include "layers/sound_drops.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

// A 20 s picture with a voice-over lane and a music row.
struct Sounds {
    test::DocBuilder b;
    UUID main, voice, music;
    Sounds() {
        main = b.mainTrack({{0, 20}});
        voice = b.audioRow("เสียงพากย์");
        music = b.audioRow("เพลงประกอบ");
    }
};

TEST(SoundDrops, SongsAndLengths) {
    EXPECT_TRUE(isSong(9));
    EXPECT_FALSE(isSong(8));
    Sounds s;
    const UUID before = *placeDroppedSong(s.b.doc, "file:///m.mp3", 60, "เพลง", 10, {});
    const TimelineSegment& clip = s.b.track(s.music).segments.at(0);
    EXPECT_EQ(clip.id, before);
    EXPECT_EQ(clip.duration, 10);
    EXPECT_EQ(clip.audioFadeOut, 1.5);
    EXPECT_EQ(clip.audioFadeIn, 0.3);
    EXPECT_TRUE(s.b.track(s.music).duckedByVoice);

    Sounds after;
    placeDroppedSong(after.b.doc, "file:///m.mp3", 60, "เพลง", 25, {});
    EXPECT_EQ(after.b.track(after.music).segments.at(0).duration, 60);
    EXPECT_EQ(after.b.track(after.music).segments.at(0).audioFadeOut, 0.1);

    Sounds start;
    placeDroppedSong(start.b.doc, "file:///m.mp3", 2, "เพลง", 0, {});
    EXPECT_EQ(start.b.track(start.music).segments.at(0).audioFadeIn, 0);
    EXPECT_FALSE(placeDroppedSong(start.b.doc, "file:///m.mp3", 0.5, "เพลง", 0, {}));
}

TEST(SoundDrops, NewMusicRowsAndVoiceLane) {
    test::DocBuilder bare;
    bare.mainTrack({{0, 20}});
    placeDroppedSong(bare.doc, "file:///m.mp3", 30, "เพลง", 0, {});
    EXPECT_EQ(bare.doc.tracks.back().name, "เพลงประกอบ");

    Sounds s;
    TimelineSegment voiceClip;
    voiceClip.duration = 20;
    voiceClip.voiceOver = true;
    s.b.track(s.voice).segments.push_back(voiceClip);
    placeDroppedSong(s.b.doc, "file:///m.mp3", 30, "เพลง", 0, {SoundDropTarget::Kind::row, s.voice, false});
    const std::size_t voiceAt = s.b.indexOf(s.voice);
    EXPECT_EQ(s.b.doc.tracks[voiceAt + 1].name, "เพลงประกอบ 2");
}

TEST(SoundDrops, Effects) {
    Sounds s;
    const UUID empty = s.b.audioRow("เสียงประกอบ");
    s.b.track(empty).volume = 0.5;
    s.b.track(empty).duckedByVoice = true;
    placeDroppedEffect(s.b.doc, "file:///pop.wav", 2, {1, 0, 0.1, 1.0}, "pop", {SoundDropTarget::Kind::row, empty, false});
    EXPECT_EQ(s.b.track(empty).volume, 1.0);
    EXPECT_FALSE(s.b.track(empty).duckedByVoice);
    EXPECT_FALSE(s.b.track(empty).segments.at(0).audioVolume);

    placeDroppedEffect(s.b.doc, "file:///pop.wav", 2.5, {1, 0, 0.1, 0.6}, "pop",
                       {SoundDropTarget::Kind::row, empty, false});
    const std::size_t at = s.b.indexOf(empty);
    EXPECT_EQ(s.b.doc.tracks[at + 1].name, "เสียงประกอบ 2");
    EXPECT_EQ(s.b.doc.tracks[at + 1].segments.at(0).audioVolume, 0.6);

    // Dropped on no particular row, it takes the sound mix's own place for an
    // effect: both effect lanes are busy at 2 s, so a third one.
    const std::optional<UUID> placed = placeDroppedEffect(s.b.doc, "file:///pop.wav", 2, {1, 0, 0, 1}, "pop", {});
    ASSERT_TRUE(placed);
    const std::optional<SegmentLocation> where = s.b.doc.segment(*placed);
    ASSERT_TRUE(where);
    EXPECT_TRUE(s.b.doc.isEffectLane(where->trackIndex));
    EXPECT_EQ(s.b.doc.tracks[where->trackIndex].segments.at(where->segmentIndex).timelineStart, 2);
    EXPECT_FALSE(placeDroppedEffect(s.b.doc, "file:///pop.wav", 2, {0.02, 0, 0, 1}, "pop", {}));
}

TEST(SoundDrops, HoverAndResolve) {
    Sounds s;
    const std::vector<RowBand> bands = {{s.main, TrackKind::primaryVideo, 0, 40},
                                        {s.voice, TrackKind::audio, 46, 86},
                                        {s.music, TrackKind::audio, 92, 132}};
    EXPECT_EQ(soundDropHover(bands, 48, 6), (SoundDropHover{SoundDropHover::Kind::newRow, s.voice, true}));
    EXPECT_EQ(soundDropHover(bands, 60, 6), (SoundDropHover{SoundDropHover::Kind::row, s.voice, true}));
    EXPECT_EQ(soundDropHover(bands, 200, 6), (SoundDropHover{SoundDropHover::Kind::newRow, s.music, false}));
    EXPECT_EQ(soundDropHover(bands, 20, 6), SoundDropHover{});

    TimelineSegment voiceClip;
    voiceClip.duration = 20;
    voiceClip.voiceOver = true;
    s.b.track(s.voice).segments.push_back(voiceClip);
    EXPECT_EQ(resolveSoundDrop(s.b.doc, true, 3, 30, soundDropHover(bands, 75, 6)),
              (SoundDropTarget{SoundDropTarget::Kind::newRow, s.voice, false}));
    EXPECT_EQ(resolveSoundDrop(s.b.doc, true, 3, 30, soundDropHover(bands, 110, 6)),
              (SoundDropTarget{SoundDropTarget::Kind::row, s.music, false}));
}

} // namespace
} // namespace rediv
