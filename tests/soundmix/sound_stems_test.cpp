#include "support/test_support.h"
#include "timeline/document_builders.h"

namespace rediv {
namespace {

using test::makeSegment;
using test::makeTrack;

TimelineSegment footage(double start, double duration, const std::string& label) {
    TimelineSegment s = makeSegment(duration, start, "file:///c/a.mp4");
    s.sourceStart = start;
    s.fromFootage = true;
    s.label = label;
    return s;
}

const std::map<std::string, std::pair<std::string, std::string>> kFiles{
    {"/c/a.mp4", {"file:///stems/a-voice.wav", "file:///stems/a-room.wav"}}};

// A main track, a clip-sound lane with two overlapping clips and a music lane.
TimelineDocument twoClips() {
    TimelineDocument d = test::mainTrackDocument({20});
    d.tracks.push_back(makeTrack(TrackKind::audio, {footage(0, 6, "ก"), footage(4, 6, "ข")}, false, "เสียงจากคลิป"));
    d.tracks.push_back(makeTrack(TrackKind::audio, {makeSegment(20, 0, "file:///m/song.mp3")}, false, "เพลง"));
    return d;
}

TEST(SoundStems, SplitMakesAmbienceLanesAfterTheClipSoundLane) {
    TimelineDocument d = twoClips();
    const std::set<UUID> ids{d.tracks[1].segments[0].id, d.tracks[1].segments[1].id};
    EXPECT_EQ(d.splitStems(ids, kFiles), "แยกเสียงพื้นหลัง 2 คลิป");
    test::expectInvariants(d);
    ASSERT_EQ(d.tracks.size(), 5u);
    EXPECT_EQ(d.tracks[2].name, "บรรยากาศ");
    EXPECT_EQ(d.tracks[3].name, "บรรยากาศ 2");
    EXPECT_EQ(d.tracks[4].name, "เพลง");
    EXPECT_NEAR(d.tracks[2].volume, 0.5012, 1e-4);
    EXPECT_EQ(d.tracks[2].duckDB, -10.0);
    EXPECT_TRUE(d.tracks[2].duckedByVoice);
    const TimelineSegment& voice = d.tracks[1].segments[0];
    const TimelineSegment& room = d.tracks[2].segments[0];
    EXPECT_EQ(voice.stem, SoundStem::voice);
    EXPECT_EQ(voice.soundFile, "file:///stems/a-voice.wav");
    EXPECT_EQ(room.stem, SoundStem::ambience);
    EXPECT_EQ(room.soundFile, "file:///stems/a-room.wav");
    EXPECT_EQ(room.label, "บรรยากาศ · ก");
    EXPECT_TRUE(d.splittableStems(ids).empty());

    // Merging by the ambience stem brings the pair back and drops the empty lane.
    EXPECT_EQ(d.mergeStems({room.id}), "รวมเสียงพื้นหลังกลับ");
    test::expectInvariants(d);
    EXPECT_FALSE(d.tracks[1].segments[0].stem);
    EXPECT_FALSE(d.tracks[1].segments[0].soundFile);
    ASSERT_EQ(d.tracks.size(), 4u);
    EXPECT_EQ(d.tracks[2].name, "บรรยากาศ 2");
}

TEST(SoundStems, NothingToSplitOrMergeChangesNothing) {
    TimelineDocument d = twoClips();
    const TimelineDocument before = d;
    EXPECT_FALSE(d.splitStems({d.tracks[1].segments[0].id}, {}));
    EXPECT_FALSE(d.splitStems({d.tracks[0].segments[0].id}, kFiles));
    EXPECT_FALSE(d.mergeStems({d.tracks[1].segments[0].id}));
    EXPECT_EQ(d, before);
}

TEST(SoundStems, ALockedAmbienceLaneNeverReceivesAStem) {
    TimelineDocument d = twoClips();
    TimelineTrack locked = makeTrack(TrackKind::audio, {}, false, "บรรยากาศ");
    locked.isLocked = true;
    d.tracks.push_back(locked);
    EXPECT_EQ(d.splitStems({d.tracks[1].segments[0].id}, kFiles), "แยกเสียงพื้นหลัง");
    EXPECT_TRUE(d.tracks.back().segments.empty());
    EXPECT_EQ(d.tracks[2].name, "บรรยากาศ 2");
}

TEST(SoundStems, AnAmbienceStemOffByAMillisecondHasNoPartner) {
    TimelineDocument d = twoClips();
    const UUID first = d.tracks[1].segments[0].id;
    ASSERT_TRUE(d.splitStems({first}, kFiles));
    d.tracks[2].segments[0].timelineStart += 0.001;
    EXPECT_FALSE(d.mergeStems({d.tracks[2].segments[0].id}));
    EXPECT_EQ(d.mergeableStems({first, d.tracks[2].segments[0].id}), std::vector<UUID>{first});
}

} // namespace
} // namespace rediv
