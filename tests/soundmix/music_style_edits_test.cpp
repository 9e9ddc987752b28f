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

// A main track and a music lane with one 10 s music clip (gain `gain`) and a short effect.
TimelineDocument musicLane(std::optional<double> gain = std::nullopt) {
    TimelineDocument d = test::mainTrackDocument({20});
    TimelineSegment song = makeSegment(10, 0, "file:///m/song.mp3");
    song.audioVolume = gain;
    d.tracks.push_back(makeTrack(TrackKind::audio, {song, makeSegment(1, 12, "file:///m/pop.wav")}, false, "ดนตรี"));
    return d;
}

TimelineDocument forwardLane(std::optional<double> gain = std::nullopt) {
    TimelineDocument d = musicLane(gain);
    d.tracks[1].musicStyle = MusicStyle::forward;
    return d;
}

double dBOf(const TimelineDocument& d) { return 20 * std::log10(*d.tracks[1].segments[0].audioVolume); }

const auto kNaN = std::numeric_limits<double>::quiet_NaN();

const EditCase kStyleCases[] = {
    {"BedToForwardRaisesFourDB", [] { return musicLane(); },
     [](TimelineDocument& d) { return d.setMusicStyle(d.tracks[1].id, MusicStyle::forward); },
     "เพลงเด่น · เบาลงตอนพูด",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_NEAR(dBOf(after), 4, 1e-9);
         EXPECT_FALSE(after.tracks[1].segments[1].audioVolume);
         EXPECT_EQ(after.tracks[1].musicStyle, MusicStyle::forward);
         EXPECT_TRUE(after.tracks[1].duckedByVoice);
         EXPECT_FALSE(after.tracks[1].duckDB);
     }},
    {"ForwardToBedLowersAndClearsTheStyle", [] { return forwardLane(1.0); },
     [](TimelineDocument& d) { return d.setMusicStyle(d.tracks[1].id, MusicStyle::bed); }, "เพลงคลอ",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_NEAR(dBOf(after), -4, 1e-9);
         EXPECT_FALSE(after.tracks[1].musicStyle);
         EXPECT_EQ(after.tracks[1].duckDB, -6.0);
     }},
    {"BedKeepsItsOwnDuckDepth",
     [] {
         TimelineDocument d = forwardLane();
         d.tracks[1].duckDB = -10;
         return d;
     },
     [](TimelineDocument& d) { return d.setMusicStyle(d.tracks[1].id, MusicStyle::bed); }, "เพลงคลอ",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(after.tracks[1].duckDB, -10.0); }},
    {"SameStyleIsNoChange", [] { return musicLane(); },
     [](TimelineDocument& d) { return d.setMusicStyle(d.tracks[1].id, MusicStyle::bed); }, std::nullopt},
    {"PictureTrackHasNoStyle", [] { return musicLane(); },
     [](TimelineDocument& d) { return d.setMusicStyle(d.tracks[0].id, MusicStyle::forward); }, std::nullopt},
    {"UnknownTrack", [] { return musicLane(); },
     [](TimelineDocument& d) { return d.setMusicStyle(UUID::random(), MusicStyle::forward); }, std::nullopt},
    {"LoudnessClampedAndSigned", [] { return forwardLane(1.0); },
     [](TimelineDocument& d) { return d.setForwardDuck(d.tracks[1].id, 3, std::nullopt, std::nullopt); },
     "ดังตอนไม่มีพูด +0 LU",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.tracks[1].forward->loudLU, 0.0);
         EXPECT_NEAR(dBOf(after), 2, 1e-9);
     }},
    {"SpeedWinsOverDip", [] { return forwardLane(); },
     [](TimelineDocument& d) { return d.setForwardDuck(d.tracks[1].id, std::nullopt, -12, DuckSpeed::soft); },
     "ความเร็วหลบเสียงพูด: นุ่ม"},
    {"DipWithoutSign", [] { return forwardLane(); },
     [](TimelineDocument& d) { return d.setForwardDuck(d.tracks[1].id, std::nullopt, -12, std::nullopt); },
     "เบาลงตอนพูด 12 dB",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(after.tracks[1].forward->dipDB, -12.0); }},
    {"BackToDefaultsClearsTheSettings",
     [] {
         TimelineDocument d = forwardLane();
         d.tracks[1].forward = ForwardDuck{-2, -12, DuckSpeed::normal};
         return d;
     },
     [](TimelineDocument& d) { return d.setForwardDuck(d.tracks[1].id, std::nullopt, -8, std::nullopt); },
     "เบาลงตอนพูด 8 dB", [](const auto&, const TimelineDocument& after) { EXPECT_FALSE(after.tracks[1].forward); }},
    {"NotANumberCountsAsNotGiven", [] { return forwardLane(); },
     [](TimelineDocument& d) { return d.setForwardDuck(d.tracks[1].id, kNaN, kNaN, std::nullopt); }, std::nullopt},
    {"InfinityCountsAsNotGiven", [] { return forwardLane(); },
     [](TimelineDocument& d) {
         return d.setForwardDuck(d.tracks[1].id, std::numeric_limits<double>::infinity(), -9, std::nullopt);
     },
     "เบาลงตอนพูด 9 dB",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(after.tracks[1].forward->loudLU, -2.0); }},
    {"BedLaneHasNoForwardSettings", [] { return musicLane(); },
     [](TimelineDocument& d) { return d.setForwardDuck(d.tracks[1].id, -4, std::nullopt, std::nullopt); },
     std::nullopt},
};

TEST(MusicStyleEdits, EditTable) { test::runEditCases(kStyleCases); }

TEST(MusicStyleEdits, RaisedGainStopsAtTheCeiling) {
    TimelineDocument d = forwardLane(8);
    ASSERT_TRUE(d.setForwardDuck(d.tracks[1].id, 0, std::nullopt, std::nullopt));
    EXPECT_EQ(d.tracks[1].segments[0].audioVolume, 10.0);
}

TEST(TimelineTrackMusic, StyleAndSettingsAsTheyPlay) {
    TimelineTrack track;
    EXPECT_FALSE(track.isMusicForward());
    EXPECT_EQ(track.musicStyleOrBed(), MusicStyle::bed);
    EXPECT_EQ(track.forwardSettings(), (ForwardDuck{-2, -8, DuckSpeed::normal}));
    track.musicStyle = MusicStyle::forward;
    track.forward = ForwardDuck{-4, -10, DuckSpeed::fast};
    EXPECT_TRUE(track.isMusicForward());
    EXPECT_EQ(track.forwardSettings().loudLU, -4);
    EXPECT_EQ(musicLevelLU(MusicStyle::bed, *track.forward), -6);
    EXPECT_EQ(musicLevelLU(MusicStyle::forward, *track.forward), -4);
}

} // namespace
} // namespace rediv
