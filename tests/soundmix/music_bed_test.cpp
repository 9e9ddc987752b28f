#include <cmath>
#include <limits>

#include "support/test_support.h"
#include "timeline/document_builders.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using test::EditCase;
using test::makeSegment;
using test::makeTrack;

TimelineSegment musicClip(double duration, const std::string& url = "file:///music/song.mp3") {
    return makeSegment(duration, 0, url);
}

// A main track and one plain audio lane holding `clips`.
TimelineDocument withMusicLane(std::vector<TimelineSegment> clips) {
    TimelineDocument d = test::mainTrackDocument({20});
    d.tracks.push_back(makeTrack(TrackKind::audio, std::move(clips), false, "ดนตรี"));
    return d;
}

TEST(MusicBedClips, TakesLongPlayingClipsOfPlainMusicLanes) {
    struct Row {
        const char* name;
        std::function<void(TimelineDocument&)> change;
        bool isBed;
    };
    const Row rows[] = {
        {"SixSecondsCount", [](TimelineDocument&) {}, true},
        {"JustShort", [](TimelineDocument& d) { d.tracks[1].segments[0].duration = 5.99; }, false},
        {"NotANumber",
         [](TimelineDocument& d) { d.tracks[1].segments[0].duration = std::numeric_limits<double>::quiet_NaN(); },
         false},
        {"MutedLane", [](TimelineDocument& d) { d.tracks[1].isMuted = true; }, false},
        {"VoiceOverLane", [](TimelineDocument& d) { d.tracks[1].segments[0].voiceOver = true; }, false},
        {"FootageSoundLane", [](TimelineDocument& d) { d.tracks[1].segments[0].fromFootage = true; }, false},
        {"IgnoredClip", [](TimelineDocument& d) { d.tracks[1].segments[0].state = SegmentState::ignored; }, false},
        {"ProposedCutStillPlays",
         [](TimelineDocument& d) { d.tracks[1].segments[0].state = SegmentState::proposedCut; }, true},
        {"MutedClip", [](TimelineDocument& d) { d.tracks[1].segments[0].audioMuted = true; }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TimelineDocument d = withMusicLane({musicClip(6.0)});
        row.change(d);
        EXPECT_EQ(d.musicBedClips().size(), row.isBed ? 1u : 0u);
    }
}

TEST(MusicBedGain, PutsTheMusicAtItsLevelUnderTheVoice) {
    EXPECT_NEAR(TimelineDocument::musicBedGain(-16, -20, -6), 0.794, 0.001);
    EXPECT_EQ(TimelineDocument::musicBedGain(0, -100, 0), 10.0);
    EXPECT_EQ(TimelineDocument::musicBedGain(0, std::numeric_limits<double>::quiet_NaN(), 0), 1.0);
    EXPECT_EQ(TimelineDocument::musicBedGain(std::numeric_limits<double>::infinity(), 0, 0), 1.0);
}

TEST(MusicFitGains, UsesTheLaneStyleAndSkipsUnmeasuredFiles) {
    TimelineDocument d = withMusicLane(
        {musicClip(10, "file:///m/a.mp3"), musicClip(10, "file:///m/quiet.mp3"), musicClip(10, "file:///m/none.mp3")});
    const std::map<std::string, double> loudness{{"file:///m/a.mp3", -20}, {"file:///m/quiet.mp3", -70}};
    std::map<UUID, double> bed = d.musicFitGains(-16, loudness, std::nullopt);
    ASSERT_EQ(bed.size(), 1u);
    EXPECT_NEAR(bed.at(d.tracks[1].segments[0].id), 0.794, 0.001);
    std::map<UUID, double> forward = d.musicFitGains(-16, loudness, MusicStyle::forward);
    EXPECT_NEAR(forward.at(d.tracks[1].segments[0].id), 1.259, 0.001);
}

TimelineDocument musicDocument() { return withMusicLane({musicClip(10), makeSegment(2, 12)}); }

const EditCase kLevelCases[] = {
    {"WritesGainsDuckingAndDepth", musicDocument,
     [](TimelineDocument& d) {
         return d.setMusicLevels({{d.tracks[1].segments[0].id, 0.5}}, std::nullopt);
     },
     "ปรับเพลงให้พอดีกับเสียงพูด",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.tracks[1].segments[0].audioVolume, 0.5);
         EXPECT_FALSE(after.tracks[1].segments[1].audioVolume);
         EXPECT_TRUE(after.tracks[1].duckedByVoice);
         EXPECT_EQ(after.tracks[1].duckDB, -6.0);
         EXPECT_EQ(after.tracks[1].volume, 1.0);
     }},
    {"ForwardStyleIsStoredAndNamed", musicDocument,
     [](TimelineDocument& d) {
         return d.setMusicLevels({{d.tracks[1].segments[0].id, 0.5}}, MusicStyle::forward);
     },
     "เพลงเด่น · เบาลงตอนพูด",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(after.tracks[1].musicStyle, MusicStyle::forward); }},
    {"KeepsAnOwnDuckDepth",
     [] {
         TimelineDocument d = musicDocument();
         d.tracks[1].duckDB = -3;
         return d;
     },
     [](TimelineDocument& d) {
         return d.setMusicLevels({{d.tracks[1].segments[0].id, 0.5}}, std::nullopt);
     },
     "ปรับเพลงให้พอดีกับเสียงพูด",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(after.tracks[1].duckDB, -3.0); }},
    {"NothingNewIsNoChange",
     [] {
         TimelineDocument d = musicDocument();
         d.tracks[1].segments[0].audioVolume = 0.5;
         d.tracks[1].duckedByVoice = true;
         d.tracks[1].duckDB = -6;
         return d;
     },
     [](TimelineDocument& d) {
         return d.setMusicLevels({{d.tracks[1].segments[0].id, 0.5}}, MusicStyle::bed);
     },
     std::nullopt},
    {"GainNotANumberIsSkipped", musicDocument,
     [](TimelineDocument& d) {
         return d.setMusicLevels({{d.tracks[1].segments[0].id, std::numeric_limits<double>::quiet_NaN()}},
                                 std::nullopt);
     },
     std::nullopt},
    {"NudgeMovesEveryBedClip", musicDocument, [](TimelineDocument& d) { return d.nudgeMusic(-6); },
     "ปรับเพลงตามที่วัดจากเสียงผสมจริง",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_NEAR(*after.tracks[1].segments[0].audioVolume, 0.501, 0.001);
         EXPECT_FALSE(after.tracks[1].segments[1].audioVolume);
     }},
    {"TinyNudgeDoesNothing", musicDocument, [](TimelineDocument& d) { return d.nudgeMusic(0.04); }, std::nullopt},
    {"NudgeNotANumberDoesNothing", musicDocument,
     [](TimelineDocument& d) { return d.nudgeMusic(std::numeric_limits<double>::quiet_NaN()); }, std::nullopt},
    {"NudgeWithoutMusicDoesNothing", [] { return test::mainTrackDocument({5}); },
     [](TimelineDocument& d) { return d.nudgeMusic(3); }, std::nullopt},
};

TEST(MusicLevels, EditTable) { test::runEditCases(kLevelCases); }

TEST(MusicUnderSpeech, ComesFromTheFirstForwardLaneWithMusic) {
    EXPECT_EQ(test::mainTrackDocument({5}).musicUnderSpeechTargetLU(), -12.0);
    TimelineDocument d = musicDocument();
    d.tracks[1].musicStyle = MusicStyle::forward;
    EXPECT_EQ(d.musicUnderSpeechTargetLU(), -10.0);
    d.tracks[1].forward = ForwardDuck{-4, -12, DuckSpeed::fast};
    EXPECT_EQ(d.musicUnderSpeechTargetLU(), -16.0);
}

} // namespace
} // namespace rediv
