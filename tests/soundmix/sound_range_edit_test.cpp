#include <cmath>

#include "support/test_support.h"
#include "timeline/document_builders.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using test::EditCase;
using test::makeSegment;
using test::makeTrack;

// A main track and a clip-sound lane with one 10 s clip at 0.
TimelineDocument clipSound(double laneVolume = 1) {
    TimelineDocument d = test::mainTrackDocument({10});
    d.tracks[0].includesSourceAudio = false;
    TimelineSegment talk = makeSegment(10, 0, "file:///c/a.mp4");
    talk.fromFootage = true;
    d.tracks.push_back(makeTrack(TrackKind::audio, {talk}, false, "เสียงจากคลิป"));
    d.tracks[1].volume = laneVolume;
    return d;
}

const EditCase kRangeCases[] = {
    {"MuteCutsTheClipAndFadesItsNeighbours", [] { return clipSound(); },
     [](TimelineDocument& d) { return d.soundRange(2, 4, std::nullopt, SoundRangeTarget::speech, std::nullopt); },
     "ปิดเสียงช่วง 2.00–4.00 วิ",
     [](const auto&, const TimelineDocument& after) {
         const auto& clips = after.tracks[1].segments;
         ASSERT_EQ(clips.size(), 3u);
         EXPECT_FALSE(clips[0].isAudioMuted());
         EXPECT_TRUE(clips[1].isAudioMuted());
         EXPECT_EQ(clips[1].provenance, Provenance::manual);
         EXPECT_EQ(clips[0].audioFadeOut, 0.01);
         EXPECT_EQ(clips[2].audioFadeIn, 0.01);
         EXPECT_FALSE(after.tracks[0].segments[0].isAudioMuted());
     }},
    {"TooShortARange", [] { return clipSound(); },
     [](TimelineDocument& d) { return d.soundRange(2, 2.004, std::nullopt, SoundRangeTarget::all, std::nullopt); },
     std::nullopt},
    {"RangeInAGapLeavesNoSplits", [] { return clipSound(); },
     [](TimelineDocument& d) { return d.soundRange(12, 14, std::nullopt, SoundRangeTarget::all, std::nullopt); },
     std::nullopt},
    {"GainStartsFromTheLaneVolume", [] { return clipSound(0.8); },
     [](TimelineDocument& d) { return d.soundRange(0, 10, -6.0, SoundRangeTarget::speech, std::nullopt); },
     "ลดเสียง 6 dB ช่วง 0.00–10.00 วิ",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_NEAR(*after.tracks[1].segments[0].audioVolume, 0.401, 0.001);
         EXPECT_EQ(after.tracks[1].segments[0].audioFadeIn, 0);
     }},
    {"GainIsCapped", [] { return clipSound(); },
     [](TimelineDocument& d) { return d.soundRange(0, 10, 30.0, SoundRangeTarget::all, std::nullopt); },
     "เพิ่มเสียง 30 dB ช่วง 0.00–10.00 วิ",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(after.tracks[1].segments[0].audioVolume, 10.0); }},
    {"MinusSixtyIsSilenceNotAMute", [] { return clipSound(); },
     [](TimelineDocument& d) { return d.soundRange(0, 10, -60.0, SoundRangeTarget::all, std::nullopt); },
     "ลดเสียง 60 dB ช่วง 0.00–10.00 วิ",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.tracks[1].segments[0].audioVolume, 0.0);
         EXPECT_FALSE(after.tracks[1].segments[0].isAudioMuted());
     }},
    {"AmbienceTargetSkipsSpeech", [] { return clipSound(); },
     [](TimelineDocument& d) { return d.soundRange(2, 4, std::nullopt, SoundRangeTarget::ambience, std::nullopt); },
     std::nullopt},
    {"LaneIdWinsOverTheTarget", [] { return clipSound(); },
     [](TimelineDocument& d) {
         return d.soundRange(2, 4, std::nullopt, SoundRangeTarget::ambience, d.tracks[1].id);
     },
     "ปิดเสียงช่วง 2.00–4.00 วิ"},
    {"HiddenLaneNeverEdited",
     [] {
         TimelineDocument d = clipSound();
         d.tracks[1].isHidden = true;
         return d;
     },
     [](TimelineDocument& d) { return d.soundRange(2, 4, std::nullopt, SoundRangeTarget::all, d.tracks[1].id); },
     std::nullopt},
    {"AlreadyMutedIsNotCounted",
     [] {
         TimelineDocument d = clipSound();
         d.tracks[1].segments[0].audioMuted = true;
         return d;
     },
     [](TimelineDocument& d) { return d.soundRange(2, 4, std::nullopt, SoundRangeTarget::all, std::nullopt); },
     std::nullopt},
    {"MusicIsAllButNotSpeech",
     [] {
         TimelineDocument d = test::mainTrackDocument({10});
         d.tracks[0].includesSourceAudio = false;
         d.tracks.push_back(makeTrack(TrackKind::audio, {makeSegment(10)}, false, "ดนตรี"));
         return d;
     },
     [](TimelineDocument& d) { return d.soundRange(2, 4, std::nullopt, SoundRangeTarget::speech, std::nullopt); },
     std::nullopt},
    {"LaneLevelClampsAndNames", [] { return clipSound(); },
     [](TimelineDocument& d) { return d.setLaneLevel(d.tracks[1].id, 25, true, false, -12); },
     "ปรับแถว เสียงจากคลิป",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.tracks[1].volume, 10.0);
         EXPECT_TRUE(after.tracks[1].isMuted);
         EXPECT_EQ(after.tracks[1].duckDB, -12.0);
     }},
    {"LaneLevelSilence", [] { return clipSound(); },
     [](TimelineDocument& d) { return d.setLaneLevel(d.tracks[1].id, -60, std::nullopt, std::nullopt, std::nullopt); },
     "ปรับแถว เสียงจากคลิป",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(after.tracks[1].volume, 0.0); }},
    {"LaneLevelNothingGiven", [] { return clipSound(); },
     [](TimelineDocument& d) {
         return d.setLaneLevel(d.tracks[1].id, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
     },
     std::nullopt},
    {"LaneLevelDepthNotANumber", [] { return clipSound(); },
     [](TimelineDocument& d) {
         return d.setLaneLevel(d.tracks[1].id, std::nullopt, std::nullopt, std::nullopt, std::nan(""));
     },
     std::nullopt},
    {"LaneLevelUnknownLane", [] { return clipSound(); },
     [](TimelineDocument& d) { return d.setLaneLevel(UUID::random(), 0, true, true, -6); }, std::nullopt},
};

TEST(SoundRangeEdit, EditTable) { test::runEditCases(kRangeCases); }

TEST(SoundRangeEdit, ShortNeighbourGetsHalfItsLength) {
    TimelineDocument d = clipSound();
    d.tracks[1].segments[0].duration = 2;
    TimelineSegment tail = d.tracks[1].segments[0];
    tail.id = UUID::random();
    tail.timelineStart = 2;
    tail.duration = 0.012;
    d.tracks[1].segments.push_back(tail);
    ASSERT_TRUE(d.soundRange(0, 2, std::nullopt, SoundRangeTarget::all, std::nullopt));
    ASSERT_EQ(d.tracks[1].segments.size(), 2u);
    EXPECT_NEAR(d.tracks[1].segments[1].audioFadeIn, 0.006, 1e-9);
}

TEST(SoundRangeTracks, PictureSoundIsSpeech) {
    TimelineDocument d = clipSound();
    d.tracks[0].includesSourceAudio = true;
    d.tracks.push_back(makeTrack(TrackKind::audio, {makeSegment(10)}, false, "ดนตรี"));
    EXPECT_EQ(d.soundRangeTracks(SoundRangeTarget::speech, std::nullopt), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(d.soundRangeTracks(SoundRangeTarget::all, std::nullopt), (std::vector<std::size_t>{0, 1, 2}));
}

} // namespace
} // namespace rediv
