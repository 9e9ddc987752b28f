#include "editing/sound_lane_lookup.h"
#include "sound_documents.h"
#include "support/test_support.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using test::audioClip;
using test::audioLane;

// 0 main, 1 room, 2 speaker 2, 3 clip sound, 4 voice-over, 5 music.
TimelineDocument lanes() {
    TimelineDocument d;
    TimelineTrack main;
    main.kind = TrackKind::primaryVideo;
    main.name = "วิดีโอ";
    main.includesSourceAudio = true;
    main.segments = {audioClip(0, 5), audioClip(5, 5)};
    main.segments[1].audioMuted = true;
    d.tracks.push_back(main);
    TimelineSegment room = audioClip(0, 5);
    room.fromFootage = true;
    room.stem = SoundStem::ambience;
    d.tracks.push_back(audioLane("บรรยากาศ", {room}));
    TimelineSegment talk = audioClip(5, 5);
    talk.fromFootage = true;
    talk.speaker = 2;
    d.tracks.push_back(audioLane("ผู้พูด 2", {talk}));
    TimelineSegment moved = audioClip(5, 5);
    moved.fromFootage = true;
    d.tracks.push_back(audioLane("เสียงจากคลิป", {moved}));
    TimelineSegment voice = audioClip(0, 3, "file:///v/vo.wav");
    voice.voiceOver = true;
    d.tracks.push_back(audioLane("เสียงพากย์", {voice}));
    d.tracks.push_back(audioLane("เพลงประกอบ", {audioClip(0, 10, "file:///m/song.mp3")}));
    return d;
}

TEST(SoundLane, WordsAndNames) {
    const TimelineDocument d = lanes();
    struct Row {
        const char* word;
        std::optional<std::size_t> lane;
    };
    const Row rows[] = {
        {"เพลงประกอบ", 5}, {"เพลง", 5},     {" Music ", 5},   {"speaker 2", 2}, {"ผู้พูด 2", 2},
        {"speaker 3", std::nullopt},   {"speaker", std::nullopt}, {"speaker ๒", std::nullopt},
        {"speech", 3},     {"ambience", 1}, {"voiceover", 4}, {"main", 0},      {"", std::nullopt},
        {"drums", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        EXPECT_EQ(EditOpApplier::soundLane(row.word, d), row.lane);
    }
    TimelineDocument silentMain = d;
    silentMain.tracks[0].includesSourceAudio = false;
    EXPECT_EQ(EditOpApplier::soundLane("main", silentMain), std::nullopt);
}

TEST(SpeechClips, ShotsOwnSoundOrItsMovedClips) {
    const TimelineDocument d = lanes();
    EXPECT_EQ(EditOpApplier::speechClips(1, d), std::vector<UUID>{d.tracks[0].segments[0].id});
    EXPECT_EQ(EditOpApplier::speechClips(2, d),
              (std::vector<UUID>{d.tracks[2].segments[0].id, d.tracks[3].segments[0].id}));
    EXPECT_TRUE(EditOpApplier::speechClips(0, d).empty());
    EXPECT_TRUE(EditOpApplier::speechClips(3, d).empty());
    EXPECT_EQ(EditOpApplier::speechClips(std::nullopt, d).size(), 3u);
}

} // namespace
} // namespace rediv
