#include <cmath>
#include <limits>

#include "document_builders.h"
#include "support/test_support.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using test::EditCase;
using test::makeSegment;
using test::makeTrack;
using test::segmentID;

TEST(TimelineDocumentLanes, RolesComeFromSegmentsThenNames) {
    TimelineDocument d;
    d.tracks.push_back(makeTrack(TrackKind::audio, {}, false, "เสียงพากย์ 2"));
    d.tracks.push_back(makeTrack(TrackKind::audio, {makeSegment(1)}, false, "เสียงพากย์"));
    EXPECT_TRUE(d.isVoiceOverLane(0));
    EXPECT_FALSE(d.isVoiceOverLane(1));
    d.tracks[1].segments[0].voiceOver = true;
    EXPECT_TRUE(d.isVoiceOverLane(1));
    EXPECT_TRUE(d.hasVoiceOver());
}

TEST(TimelineDocumentLanes, SpeakerNeedsOneNumberOnEveryClip) {
    TimelineDocument d;
    auto spoken = [](std::optional<std::int64_t> speaker) {
        TimelineSegment s = makeSegment(1);
        s.speaker = speaker;
        return s;
    };
    d.tracks.push_back(makeTrack(TrackKind::audio, {}));
    d.tracks.push_back(makeTrack(TrackKind::audio, {spoken(1), spoken(2)}));
    d.tracks.push_back(makeTrack(TrackKind::audio, {spoken(1), spoken(std::nullopt)}));
    d.tracks.push_back(makeTrack(TrackKind::audio, {spoken(3), spoken(3)}));
    EXPECT_FALSE(d.speakerOfLane(0));
    EXPECT_FALSE(d.speakerOfLane(1));
    EXPECT_FALSE(d.speakerOfLane(2));
    EXPECT_EQ(d.speakerOfLane(3), 3);
}

TimelineDocument twoShotsOverlapping() {
    TimelineDocument d = test::mainTrackDocument({6});
    TimelineTrack row = makeTrack(TrackKind::overlayVideo, {makeSegment(3, 2)});
    row.includesSourceAudio = true;
    d.tracks.push_back(row);
    return d;
}

const EditCase kSoundCases[] = {
    {"AudioWithoutLanesMakesOneAtTheEnd", [] { return test::mainTrackDocument({5}); },
     [](TimelineDocument& d) { return d.addAudio("file:///s/a.wav", 1, 9, "ดนตรี", 1.4); }, "เพิ่มเสียงประกอบ",
     [](const auto&, const TimelineDocument& after) {
         ASSERT_EQ(after.tracks.size(), 2u);
         EXPECT_EQ(after.tracks[1].name, "เสียงประกอบ");
         EXPECT_EQ(after.tracks[1].volume, 1.4);
         EXPECT_FALSE(after.tracks[1].segments[0].audioVolume);
     }},
    {"AudioOnABaseLaneKeepsCloseVolumes",
     [] {
         auto d = test::mainTrackDocument({5});
         auto lane = makeTrack(TrackKind::audio, {}, false, "ดนตรี");
         lane.volume = 0.5005;
         d.tracks.push_back(lane);
         return d;
     },
     [](TimelineDocument& d) { return d.addAudio("file:///s/a.wav", 0, 2, "x", 0.5); }, "เพิ่มเสียงประกอบ",
     [](const auto&, const TimelineDocument& after) { EXPECT_FALSE(after.tracks[1].segments[0].audioVolume); }},
    {"AudioLouderThanTheLaneIsClamped",
     [] {
         auto d = test::mainTrackDocument({5});
         d.tracks.push_back(makeTrack(TrackKind::audio, {}, false, "ดนตรี"));
         return d;
     },
     [](TimelineDocument& d) { return d.addAudio("file:///s/a.wav", 0, 2, "x", 1.5); }, "เพิ่มเสียงประกอบ",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(after.tracks[1].segments[0].audioVolume, 1.0); }},
    {"NoLengthRefused", [] { return test::mainTrackDocument({5}); },
     [](TimelineDocument& d) { return d.addAudio("file:///s/a.wav", 0, 0, "x", 1); }, std::nullopt},
    {"DetachTwoOverlappingShots", twoShotsOverlapping,
     [](TimelineDocument& d) { return d.detachAudio({segmentID(d, 0, 0), segmentID(d, 1, 0)}); },
     "แยกเสียงออกจาก 2 คลิป",
     [](const auto&, const TimelineDocument& after) {
         ASSERT_EQ(after.tracks.size(), 4u);
         EXPECT_EQ(after.tracks[2].name, "เสียงจากคลิป");
         EXPECT_EQ(after.tracks[3].name, "เสียงจากคลิป 2");
         EXPECT_TRUE(after.tracks[0].segments[0].isAudioMuted());
         EXPECT_TRUE(after.tracks[2].segments[0].isFromFootage());
         EXPECT_EQ(after.tracks[2].segments[0].linkedToMain, true);
     }},
    {"DetachOneShot", [] { return test::mainTrackDocument({5}); },
     [](TimelineDocument& d) { return d.detachAudio({segmentID(d, 0, 0)}); }, "แยกเสียงออกจากคลิป",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.tracks[1].segments[0].label, "a");
         EXPECT_EQ(after.tracks[1].segments[0].provenance, Provenance::manual);
     }},
    {"NothingDetachableRefused",
     [] {
         auto d = test::mainTrackDocument({5, 3});
         d.tracks[0].segments[0].audioMuted = true;
         d.tracks[0].segments[1].state = SegmentState::ignored;
         return d;
     },
     [](TimelineDocument& d) { return d.detachAudio({segmentID(d, 0, 0), segmentID(d, 0, 1)}); }, std::nullopt},
    {"MuteThreeClips", [] { return test::mainTrackDocument({1, 2, 3}); },
     [](TimelineDocument& d) {
         return d.setAudioMuted({segmentID(d, 0, 0), segmentID(d, 0, 1), segmentID(d, 0, 2)}, true);
     },
     "ปิดเสียงคลิป 3 คลิป"},
    {"UnmuteNeverMutedRefused", [] { return test::mainTrackDocument({1}); },
     [](TimelineDocument& d) { return d.setAudioMuted({segmentID(d, 0, 0)}, false); }, std::nullopt},
    {"UnmuteClearsTheFlag",
     [] {
         auto d = test::mainTrackDocument({1});
         d.tracks[0].segments[0].audioMuted = true;
         return d;
     },
     [](TimelineDocument& d) { return d.setAudioMuted({segmentID(d, 0, 0)}, false); }, "เปิดเสียงคลิป",
     [](const auto&, const TimelineDocument& after) { EXPECT_FALSE(after.tracks[0].segments[0].audioMuted); }},
};

TEST(TimelineDocumentLanes, Table) { test::runEditCases(kSoundCases); }

TEST(TimelineDocumentLanes, FirstVoiceOverDucksTheShots) {
    TimelineDocument d = test::mainTrackDocument({10});
    std::optional<UUID> first = d.addVoiceOver("file:///v/a.wav", 1, 3);
    ASSERT_TRUE(first);
    EXPECT_TRUE(d.tracks[0].duckedByVoice);
    ASSERT_EQ(d.tracks.size(), 2u);
    EXPECT_EQ(d.tracks[1].name, "เสียงพากย์");
    d.tracks[0].duckedByVoice = false;
    ASSERT_TRUE(d.addVoiceOver("file:///v/b.wav", 2, 3));
    EXPECT_FALSE(d.tracks[0].duckedByVoice);
    ASSERT_EQ(d.tracks.size(), 3u);
    EXPECT_EQ(d.tracks[2].name, "เสียงพากย์ 2");
    EXPECT_FALSE(d.addVoiceOver("file:///v/c.wav", 0, 0));
    test::expectInvariants(d);
}

TEST(TimelineDocumentLanes, BackgroundLoopFillsWithRepeats) {
    TimelineDocument d = test::mainTrackDocument({10});
    std::optional<UUID> first = d.addBackgroundLoop("file:///bg.mp4", 0, 4, 10, "พื้น");
    ASSERT_TRUE(first);
    std::optional<std::size_t> bg = d.backgroundIndex();
    ASSERT_EQ(bg, 1u);
    EXPECT_EQ(d.tracks[1].name, "พื้นหลัง");
    std::vector<double> lengths;
    for (const auto& s : d.tracks[1].segments)
        lengths.push_back(s.duration);
    EXPECT_EQ(lengths, (std::vector<double>{4, 4, 2}));
    EXPECT_EQ(d.tracks[1].segments[0].id, *first);

    TimelineDocument e = test::mainTrackDocument({10});
    ASSERT_TRUE(e.addBackgroundLoop("file:///bg.mp4", 0, 4, 8.03, "พื้น"));
    EXPECT_EQ(e.tracks[1].segments.size(), 2u);
}

TEST(TimelineDocumentLanes, BackgroundLoopRefusesEndlessFills) {
    const double inf = std::numeric_limits<double>::infinity();
    TimelineDocument d = test::mainTrackDocument({10});
    const TimelineDocument before = d;
    EXPECT_FALSE(d.addBackgroundLoop("file:///bg.mp4", 0, 4, inf, "x"));
    EXPECT_FALSE(d.addBackgroundLoop("file:///bg.mp4", 0, std::nan(""), 10, "x"));
    EXPECT_EQ(d, before);
    // A finite but huge fill stops at the piece bound.
    ASSERT_TRUE(d.addBackgroundLoop("file:///bg.mp4", 0, 1, 1e12, "x"));
    EXPECT_EQ(d.tracks[*d.backgroundIndex()].segments.size(), TimelineDocument::kMaxLoopPieces);
}

TEST(TimelineDocumentLanes, UnusedBackgroundStaysWhileACutOutNeedsIt) {
    TimelineDocument d = test::mainTrackDocument({10});
    d.ensureBackgroundTrack();
    d.tracks[0].segments[0].backgroundRemoval = BackgroundRemoval{};
    d.dropUnusedBackgroundTrack();
    EXPECT_TRUE(d.backgroundIndex());
    d.tracks[0].segments[0].backgroundRemoval.reset();
    d.dropUnusedBackgroundTrack();
    EXPECT_FALSE(d.backgroundIndex());
}

} // namespace
} // namespace rediv
