#include <cmath>

#include "soundmix/montage_sound.h"
#include "support/test_support.h"
#include "timeline/document_builders.h"

namespace rediv {
namespace {

// Shots of 0.5 s from their own files c0 … c(n−1); the listed ones speak,
// the others are analysed and silent.
TimelineDocument shortShots(int count, std::set<int> speaking) {
    std::vector<TimelineSegment> shots;
    for (int i = 0; i < count; ++i)
        shots.push_back(test::makeShot("file:///c/c" + std::to_string(i) + ".mp4", 0, 0.5));
    TimelineDocument d = test::shotsDocument(shots);
    for (int i = 0; i < count; ++i)
        d.speechSpans["/c/c" + std::to_string(i) + ".mp4"] =
            speaking.contains(i) ? std::vector<SpeechSpan>{{0.1, 0.4}} : std::vector<SpeechSpan>{};
    return d;
}

TEST(MontageSound, RoomShotsAndFragments) {
    struct Row {
        const char* name;
        TimelineDocument document;
        std::size_t bursts, room, fragments;
    };
    TimelineDocument unanalysed = shortShots(5, {});
    unanalysed.speechSpans.clear();
    TimelineDocument muted = shortShots(5, {0, 1});
    muted.tracks[0].isMuted = true;
    const Row rows[] = {
        {"FiveSilentShots", shortShots(5, {}), 1, 5, 0},
        {"ThreeOfFiveSpeak", shortShots(5, {0, 1, 2}), 0, 2, 0},
        {"TwoOfFiveSpeak", shortShots(5, {0, 1}), 1, 3, 2},
        {"NeverAnalysedBurstIsRoom", unanalysed, 1, 5, 0},
        {"MutedMainTrack", muted, 1, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MontageSound::bursts(row.document).size(), row.bursts);
        EXPECT_EQ(MontageSound::roomShots(row.document).size(), row.room);
        EXPECT_EQ(MontageSound::fragments(row.document).size(), row.fragments);
        TimelineDocument edited = row.document;
        EXPECT_EQ(MontageSound::silenceFragments(edited), row.fragments);
        EXPECT_TRUE(MontageSound::fragments(edited).empty());
    }
}

TEST(MontageSound, LevelOnlyLowersRoomSound) {
    TimelineDocument d = test::mainTrackDocument({2, 2, 2, 2});
    std::vector<TimelineSegment>& shots = d.tracks[0].segments;
    shots[2].audioVolume = 0.05;
    const std::map<UUID, double> measured{
        {shots[0].id, -20}, {shots[1].id, -40}, {shots[2].id, -20}, {shots[3].id, -95}};
    EXPECT_EQ(MontageSound::level(d, measured, -14), 1u);
    EXPECT_NEAR(*d.tracks[0].segments[0].audioVolume, std::pow(10.0, -0.7), 1e-9);
    EXPECT_FALSE(d.tracks[0].segments[1].audioVolume);
    EXPECT_EQ(d.tracks[0].segments[2].audioVolume, 0.05);
    EXPECT_FALSE(d.tracks[0].segments[3].audioVolume);
}

TEST(MontageSound, PlayedFileIsTheProcessedVoiceWhenThereIsOne) {
    TimelineDocument d = test::mainTrackDocument({2});
    const TimelineSegment& shot = d.tracks[0].segments[0];
    EXPECT_EQ(MontageSound::playedFile(shot, d), shot.sourceURL);
    d.voiceAudio["/clips/a.mp4"] = "/voice/a.wav";
    EXPECT_EQ(MontageSound::playedFile(shot, d), "file:///voice/a.wav");
}

std::vector<float> seconds(const std::vector<double>& levelsDB, int rate) {
    std::vector<float> samples;
    for (double dB : levelsDB) {
        const float amplitude = static_cast<float>(std::pow(10.0, dB / 20));
        for (int i = 0; i < rate; ++i) {
            samples.push_back(amplitude);
            samples.push_back(amplitude);
        }
    }
    return samples;
}

TEST(MontageSound, MusicBodyStartAfterAQuietIntro) {
    EXPECT_EQ(MontageSound::musicBodyStart(seconds({-30, -30, -20, -20, -20, -20, -20}, 100), 100), 2);
    EXPECT_FALSE(MontageSound::musicBodyStart(seconds({-20, -20, -20, -20, -20, -20, -20}, 100), 100));
    EXPECT_FALSE(MontageSound::musicBodyStart(seconds({-30, -30, -20, -20, -20, -20}, 100), 100));
    EXPECT_FALSE(MontageSound::musicBodyStart(std::vector<float>(20, 0.1f), 0));
}

} // namespace
} // namespace rediv
