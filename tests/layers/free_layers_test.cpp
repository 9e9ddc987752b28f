#include "layers/free_layers.h"

#include <gtest/gtest.h>

#include "layers/layers_fixture.h"

namespace rediv {
namespace {

using test::DocBuilder;

TimelineSegment sound(double start, double duration) {
    TimelineSegment segment;
    segment.sourceURL = "file:///media/sound.wav";
    segment.timelineStart = start;
    segment.duration = duration;
    return segment;
}

TEST(FreeLayers, OccupiedListsSegmentsFirstThenRowItems) {
    DocBuilder b;
    const UUID row = b.videoRow({{5, 1}, {0, 1}});
    b.doc.tracks[0].segments.push_back(b.doc.tracks[0].segments[0]);
    b.doc.tracks[0].segments[2].state = SegmentState::ignored;
    b.doc.tracks[0].segments[2].id = UUID::random();
    const UUID text = b.text(2, 1, row);
    EXPECT_EQ(b.doc.occupied(0, std::nullopt), (std::vector<TimeRange>{{5, 6}, {0, 1}, {2, 3}}));
    EXPECT_EQ(b.doc.occupied(0, text), (std::vector<TimeRange>{{5, 6}, {0, 1}}));
}

TEST(FreeLayers, InsertByTimePutsEqualStartsAfter) {
    DocBuilder b;
    b.videoRow({{0, 1}, {3, 1}});
    TimelineSegment clip = sound(3, 2);
    const UUID id = clip.id;
    b.doc.insertByTime(clip, 0);
    EXPECT_EQ(b.doc.tracks[0].segments[2].id, id);
}

TEST(FreeLayers, LongMusicAmongEffectRowsGetsItsOwnDuckedRow) {
    for (int existing : {0, 1}) {
        SCOPED_TRACE(existing);
        DocBuilder b;
        b.mainTrack({{0, 30}});
        const UUID effects = b.audioRow("เสียงประกอบ");
        b.track(effects).segments.push_back(sound(0, 2));
        if (existing)
            b.audioRow("เพลงประกอบ เก่า");
        if (existing)
            b.track(b.doc.tracks[2].id).isLocked = true; // not a candidate row
        ASSERT_TRUE(b.doc.placeOnFreeLayer(sound(0, 8.5), TrackKind::audio));
        const TimelineTrack& music = b.doc.tracks.back();
        EXPECT_EQ(music.name, existing ? "เพลงประกอบ 2" : "เพลงประกอบ");
        EXPECT_TRUE(music.duckedByVoice);
        EXPECT_EQ(music.segments.size(), 1u);
    }
}

TEST(FreeLayers, AnEightSecondSoundIsAnEffect) {
    DocBuilder b;
    b.mainTrack({{0, 30}});
    const UUID effects = b.audioRow("เสียงประกอบ");
    b.track(effects).segments.push_back(sound(0, 2));
    ASSERT_TRUE(b.doc.placeOnFreeLayer(sound(4, 8.0), TrackKind::audio));
    EXPECT_EQ(b.doc.tracks.size(), 2u);
    EXPECT_EQ(b.track(effects).segments.size(), 2u);
}

TEST(FreeLayers, ExtraEmptyRowsGoFromTheBottomKeepingOne) {
    DocBuilder b;
    const UUID first = b.audioRow("เสียงประกอบ");
    b.audioRow("เสียงประกอบ 2");
    b.audioRow("เสียงประกอบ 3");
    dropEmptyExtraLayers(b.doc, TrackKind::audio);
    ASSERT_EQ(b.doc.tracks.size(), 1u);
    EXPECT_EQ(b.doc.tracks[0].id, first);
}

TEST(FreeLayers, NewRowIsNamedByKindAndCount) {
    DocBuilder b;
    for (int i = 0; i < 3; ++i) {
        TimelineTrack background;
        background.kind = TrackKind::backgroundVideo;
        background.name = "พื้นหลัง";
        background.volume = 0.3;
        b.doc.tracks.push_back(background);
    }
    const std::size_t at = newLayer(b.doc, 1, true);
    EXPECT_EQ(at, 1u);
    EXPECT_EQ(b.doc.tracks[1].name, "พื้นหลัง 4");
    EXPECT_EQ(b.doc.tracks[1].volume, 0.3);
}

TEST(FreeLayers, SoundRowNamesFollowTheClip) {
    DocBuilder b;
    b.audioRow("เสียงพากย์");
    TimelineSegment voice = sound(0, 3);
    voice.voiceOver = true;
    EXPECT_EQ(soundRowName(b.doc, voice), "เสียงพากย์ 2");
    TimelineSegment ambience = sound(0, 3);
    ambience.stem = SoundStem::ambience;
    EXPECT_EQ(soundRowName(b.doc, ambience), "บรรยากาศ");
    EXPECT_EQ(soundRowName(b.doc, sound(0, 9)), "เพลงประกอบ");
    EXPECT_EQ(soundRowName(b.doc, sound(0, 8)), "เสียงประกอบ");
}

TEST(FreeLayers, SortsAndSpansOfItems) {
    DocBuilder b;
    const UUID caption = b.caption(2, 3);
    EXPECT_TRUE(isCaption(b.doc, LayerItemRef::overlay(caption)));
    EXPECT_EQ(sortOf(b.doc, LayerItemRef::overlay(UUID::random())), LayerItemSort::text);
    EXPECT_EQ(spanOf(b.doc, LayerItemRef::overlay(caption)), (std::pair{2.0, 3.0}));
    EXPECT_FALSE(spanOf(b.doc, LayerItemRef::segment(caption)));
}

} // namespace
} // namespace rediv
