#include <random>

#include "soundmix/speaker_turn.h"
#include "support/test_support.h"
#include "timeline/document_builders.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using test::EditCase;
using test::makeSegment;
using test::makeTrack;
using TurnMap = std::map<std::string, std::vector<SpeakerTurn>>;

TimelineSegment footage(double at, double duration, double sourceStart, const std::string& label,
                        const std::string& url = "file:///c/a.mp4") {
    TimelineSegment s = makeSegment(duration, at, url);
    s.sourceStart = sourceStart;
    s.fromFootage = true;
    s.label = label;
    return s;
}

// Main picture (0), a clip-sound lane with the clips (1) and a music lane (2).
TimelineDocument interview(std::vector<TimelineSegment> clips) {
    TimelineDocument d = test::mainTrackDocument({30});
    d.tracks.push_back(makeTrack(TrackKind::audio, std::move(clips), false, "เสียงจากคลิป"));
    d.tracks.push_back(makeTrack(TrackKind::audio, {makeSegment(30, 0, "file:///m/song.mp3")}, false, "เพลง"));
    return d;
}

std::set<UUID> allClips(const TimelineDocument& d) {
    std::set<UUID> ids;
    for (const TimelineTrack& t : d.tracks)
        for (const TimelineSegment& s : t.segments)
            ids.insert(s.id);
    return ids;
}

const TurnMap kTwoSpeakers{{"/c/a.mp4", {{0, 2, 1}, {3, 5, 2}, {6, 9, 1}}}};

TEST(SpeakerSplit, OnlyPlayingFootageSoundWithoutASpeakerIsSplittable) {
    TimelineSegment spoken = footage(0, 2, 0, "ก");
    spoken.speaker = 2;
    TimelineSegment room = footage(2, 2, 2, "ข");
    room.stem = SoundStem::ambience;
    TimelineSegment ignored = footage(4, 2, 4, "ค");
    ignored.state = SegmentState::ignored;
    TimelineSegment unmarked = footage(6, 2, 6, "ง");
    unmarked.fromFootage.reset();
    TimelineSegment notFootage = footage(8, 2, 8, "จ");
    notFootage.fromFootage = false;
    TimelineSegment voiceStem = footage(10, 2, 10, "ฉ");
    voiceStem.stem = SoundStem::voice;
    TimelineDocument d = interview({spoken, room, ignored, unmarked, notFootage, voiceStem});
    d.tracks[0].segments[0].fromFootage = true;
    EXPECT_EQ(d.splittableBySpeaker(allClips(d)), std::vector<UUID>{voiceStem.id});
    const TimelineDocument before = d;
    std::set<UUID> others = allClips(d);
    others.erase(voiceStem.id);
    EXPECT_FALSE(d.splitBySpeaker(others, kTwoSpeakers));
    EXPECT_FALSE(d.splitBySpeaker({voiceStem.id}, {{"/c/other.mp4", {{0, 20, 1}}}}));
    EXPECT_FALSE(d.splitBySpeaker({voiceStem.id}, {{"/c/a.mp4", {{20, 30, 1}}}}));
    EXPECT_EQ(d, before);
}

const EditCase kSplitCases[] = {
    {"OneSpeakerKeepsTheIdOnItsLane", [] { return interview({footage(1, 4, 10, "สัมภาษณ์")}); },
     [](TimelineDocument& d) { return d.splitBySpeaker(allClips(d), {{"/c/a.mp4", {{9, 20, 1}}}}); },
     "แยกตามคนพูด 1 คน",
     [](const TimelineDocument& before, const TimelineDocument& after) {
         ASSERT_EQ(after.tracks.size(), 3u);
         EXPECT_EQ(after.tracks[1].name, "ผู้พูด 1");
         ASSERT_EQ(after.tracks[1].segments.size(), 1u);
         const TimelineSegment& piece = after.tracks[1].segments[0];
         EXPECT_EQ(piece.id, before.tracks[1].segments[0].id);
         EXPECT_EQ(piece.label, "ผู้พูด 1 · สัมภาษณ์");
         EXPECT_EQ(piece.speaker, 1);
         EXPECT_EQ(piece.duration, 4);
         EXPECT_EQ(after.tracks[2].name, "เพลง");
     }},
    {"SpeedTwoHalvesThePieces",
     [] {
         TimelineSegment fast = footage(2, 10, 0, "เร็ว");
         fast.speed = 2;
         return interview({fast});
     },
     [](TimelineDocument& d) { return d.splitBySpeaker(allClips(d), {{"/c/a.mp4", {{0, 6, 1}, {6, 20, 2}}}}); },
     "แยกตามคนพูด 2 คน",
     [](const TimelineDocument&, const TimelineDocument& after) {
         const TimelineSegment& one = after.tracks[1].segments.at(0);
         const TimelineSegment& two = after.tracks[2].segments.at(0);
         EXPECT_DOUBLE_EQ(one.duration, 3);
         EXPECT_DOUBLE_EQ(two.duration, 7);
         EXPECT_DOUBLE_EQ(two.timelineStart, 5);
         EXPECT_DOUBLE_EQ(two.sourceStart, 6);
         EXPECT_EQ(two.speed, 2);
     }},
    {"FadesStayAtTheOuterEnds",
     [] {
         TimelineSegment faded = footage(0, 9, 0, "ก");
         faded.audioFadeIn = 0.5;
         faded.audioFadeOut = 1;
         return interview({faded});
     },
     [](TimelineDocument& d) { return d.splitBySpeaker(allClips(d), kTwoSpeakers); }, "แยกตามคนพูด 2 คน",
     [](const TimelineDocument&, const TimelineDocument& after) {
         const auto& ones = after.tracks[1].segments;
         const auto& twos = after.tracks[2].segments;
         ASSERT_EQ(ones.size(), 2u);
         ASSERT_EQ(twos.size(), 1u);
         EXPECT_EQ(ones[0].audioFadeIn, 0.5);
         EXPECT_EQ(ones[0].audioFadeOut, 0);
         EXPECT_EQ(twos[0].audioFadeIn, 0);
         EXPECT_EQ(twos[0].audioFadeOut, 0);
         EXPECT_EQ(ones[1].audioFadeIn, 0);
         EXPECT_EQ(ones[1].audioFadeOut, 1);
     }},
    {"AShortFirstPieceFadesInOverItsLength",
     [] {
         TimelineSegment faded = footage(0, 4, 0, "ก");
         faded.audioFadeIn = 0.5;
         return interview({faded});
     },
     [](TimelineDocument& d) { return d.splitBySpeaker(allClips(d), {{"/c/a.mp4", {{0, 0.2, 1}, {0.2, 4, 2}}}}); },
     "แยกตามคนพูด 2 คน",
     [](const TimelineDocument&, const TimelineDocument& after) {
         const TimelineSegment& first = after.tracks[1].segments.at(0);
         EXPECT_NEAR(first.duration, 0.2, 1e-12);
         EXPECT_EQ(first.audioFadeIn, first.duration);
     }},
    {"SameSpeakerAtOnceOpensASecondLane",
     [] {
         TimelineDocument d = interview({footage(0, 5, 0, "ก")});
         d.tracks.push_back(makeTrack(TrackKind::audio, {footage(2, 5, 0, "ข", "file:///c/b.mp4")}, false, "กล้องสอง"));
         return d;
     },
     [](TimelineDocument& d) {
         return d.splitBySpeaker(allClips(d), {{"/c/a.mp4", {{0, 5, 1}}}, {"/c/b.mp4", {{0, 5, 1}}}});
     },
     "แยกตามคนพูด 1 คน",
     [](const TimelineDocument&, const TimelineDocument& after) {
         // The emptied "กล้องสอง" lane stays; the emptied clip-sound lane goes.
         ASSERT_EQ(after.tracks.size(), 5u);
         // The second lane goes right after the clip-sound lane, before the first.
         EXPECT_EQ(after.tracks[1].name, "ผู้พูด 1");
         EXPECT_EQ(after.tracks[2].name, "ผู้พูด 1");
         EXPECT_EQ(after.tracks[1].segments.at(0).label, "ผู้พูด 1 · ข");
         EXPECT_EQ(after.tracks[2].segments.at(0).label, "ผู้พูด 1 · ก");
         EXPECT_EQ(after.tracks[3].name, "เพลง");
         EXPECT_EQ(after.tracks[4].name, "กล้องสอง");
         EXPECT_TRUE(after.tracks[4].segments.empty());
     }},
    {"AnEmptyLaneNamedForTheSpeakerIsReused",
     [] {
         TimelineDocument d = interview({footage(0, 5, 0, "ก")});
         d.tracks.push_back(makeTrack(TrackKind::audio, {}, false, "ผู้พูด 1"));
         return d;
     },
     [](TimelineDocument& d) { return d.splitBySpeaker(allClips(d), {{"/c/a.mp4", {{0, 5, 1}}}}); },
     "แยกตามคนพูด 1 คน",
     [](const TimelineDocument& before, const TimelineDocument& after) {
         ASSERT_EQ(after.tracks.size(), 3u);
         EXPECT_EQ(after.tracks[2].id, before.tracks[3].id);
         EXPECT_EQ(after.tracks[2].segments.size(), 1u);
     }},
    {"SpeakerLanesLineUpBeforeTheMusicWhoeverSpeaksFirst",
     [] { return interview({footage(0, 9, 0, "ก")}); },
     [](TimelineDocument& d) { return d.splitBySpeaker(allClips(d), {{"/c/a.mp4", {{0, 3, 2}, {4, 9, 1}}}}); },
     "แยกตามคนพูด 2 คน",
     [](const TimelineDocument&, const TimelineDocument& after) {
         ASSERT_EQ(after.tracks.size(), 4u);
         EXPECT_EQ(after.tracks[1].name, "ผู้พูด 1");
         EXPECT_EQ(after.tracks[2].name, "ผู้พูด 2");
         EXPECT_EQ(after.tracks[3].name, "เพลง");
         EXPECT_FALSE(after.tracks[1].duckedByVoice);
     }},
    {"DistinctSpeakersOverAllClips",
     [] { return interview({footage(0, 9, 0, "ก"), footage(10, 9, 0, "ข", "file:///c/b.mp4")}); },
     [](TimelineDocument& d) {
         return d.splitBySpeaker(allClips(d), {{"/c/a.mp4", kTwoSpeakers.at("/c/a.mp4")},
                                               {"/c/b.mp4", {{0, 3, 2}, {4, 9, 1}}}});
     },
     "แยกตามคนพูด 2 คน"},
};

TEST(SpeakerSplit, Split) { test::runEditCases(kSplitCases); }

// A clip split in 1, 2, 1 on the lane of the given name, with a voice-over lane first.
TimelineDocument splitInterview(const std::string& laneName = "เสียงจากคลิป") {
    TimelineSegment clip = footage(1, 9, 0, "สัมภาษณ์");
    clip.audioFadeIn = 0.5;
    clip.audioFadeOut = 1;
    TimelineDocument d = interview({clip});
    d.tracks[1].name = laneName;
    TimelineSegment voice = makeSegment(3, 20, "file:///v/voice.wav");
    voice.voiceOver = true;
    d.tracks.insert(d.tracks.begin() + 1, makeTrack(TrackKind::audio, {voice}, false, "เสียงพากย์"));
    EXPECT_EQ(d.splitBySpeaker(allClips(d), kTwoSpeakers), "แยกตามคนพูด 2 คน");
    return d;
}

const EditCase kMergeCases[] = {
    {"AnyPieceBringsTheClipBackAfterTheVoiceOver", [] { return splitInterview(); },
     [](TimelineDocument& d) { return d.mergeSpeakers({d.tracks[3].segments.at(0).id}); }, "รวมคนพูดกลับ",
     [](const TimelineDocument& before, const TimelineDocument& after) {
         ASSERT_EQ(after.tracks.size(), 4u);
         EXPECT_EQ(after.tracks[1].name, "เสียงพากย์");
         EXPECT_EQ(after.tracks[2].name, "เสียงจากคลิป");
         EXPECT_EQ(after.tracks[3].name, "เพลง");
         ASSERT_EQ(after.tracks[2].segments.size(), 1u);
         const TimelineSegment& clip = after.tracks[2].segments[0];
         EXPECT_EQ(clip.id, before.tracks[2].segments.at(0).id);
         EXPECT_EQ(clip.label, "สัมภาษณ์");
         EXPECT_EQ(clip.sourceStart, 0);
         EXPECT_EQ(clip.timelineStart, 1);
         EXPECT_NEAR(clip.duration, 9, 1e-12);
         EXPECT_EQ(clip.audioFadeIn, 0.5);
         EXPECT_EQ(clip.audioFadeOut, 1);
         EXPECT_FALSE(clip.speaker);
     }},
    {"AClipSoundLaneWithRoomTakesTheClip",
     [] {
         TimelineDocument d = splitInterview();
         d.tracks.push_back(makeTrack(TrackKind::audio, {footage(12, 3, 0, "อื่น", "file:///c/z.mp4")}, false, "กล้อง"));
         return d;
     },
     [](TimelineDocument& d) { return d.mergeSpeakers({d.tracks[2].segments.at(1).id}); }, "รวมคนพูดกลับ",
     [](const TimelineDocument& before, const TimelineDocument& after) {
         ASSERT_EQ(after.tracks.size(), 4u);
         EXPECT_EQ(after.tracks[3].id, before.tracks[5].id);
         EXPECT_EQ(after.tracks[3].segments.size(), 2u);
     }},
    {"ASpeakerLaneStillHoldingPiecesStays",
     [] {
         TimelineDocument d = splitInterview();
         TimelineSegment other = footage(20, 3, 50, "ข");
         other.speaker = 1;
         d.tracks[2].segments.push_back(other);
         return d;
     },
     [](TimelineDocument& d) { return d.mergeSpeakers({d.tracks[2].segments.at(0).id}); }, "รวมคนพูดกลับ",
     [](const TimelineDocument&, const TimelineDocument& after) {
         ASSERT_EQ(after.tracks.size(), 5u);
         EXPECT_EQ(after.tracks[2].name, "เสียงจากคลิป");
         EXPECT_EQ(after.tracks[3].name, "ผู้พูด 1");
         EXPECT_EQ(after.tracks[3].segments.size(), 1u);
     }},
    {"TwoClipsInARowFormOneChain",
     [] {
         TimelineDocument d = interview({footage(0, 4, 0, "ก"), footage(4, 5, 4, "ข")});
         EXPECT_TRUE(d.splitBySpeaker(allClips(d), {{"/c/a.mp4", {{0, 3, 1}, {3.5, 6, 2}, {7, 9, 1}}}}));
         return d;
     },
     [](TimelineDocument& d) { return d.mergeSpeakers({d.tracks[1].segments.at(0).id}); }, "รวมคนพูดกลับ",
     [](const TimelineDocument&, const TimelineDocument& after) {
         const TimelineSegment& clip = after.tracks.at(1).segments.at(0);
         EXPECT_EQ(after.tracks[1].segments.size(), 1u);
         EXPECT_NEAR(clip.duration, 9, 1e-12);
         EXPECT_EQ(clip.label, "ก");
     }},
    {"TwoChainsAtOnce",
     [] {
         TimelineDocument d = interview({footage(0, 9, 0, "ก"), footage(12, 9, 0, "ข", "file:///c/b.mp4")});
         EXPECT_TRUE(d.splitBySpeaker(allClips(d), {{"/c/a.mp4", kTwoSpeakers.at("/c/a.mp4")},
                                                    {"/c/b.mp4", kTwoSpeakers.at("/c/a.mp4")}}));
         return d;
     },
     [](TimelineDocument& d) { return d.mergeSpeakers(allClips(d)); }, "รวมคนพูดกลับ 2 คลิป",
     [](const TimelineDocument&, const TimelineDocument& after) {
         ASSERT_EQ(after.tracks.size(), 3u);
         EXPECT_EQ(after.tracks[1].segments.size(), 2u);
     }},
    {"PiecesThatContinueNothingComeBackOneByOne",
     [] {
         TimelineSegment a = footage(0, 2, 0, "ผู้พูด 1 · ก");
         a.speaker = 1;
         TimelineSegment b = footage(2, 2, 2.002, "ผู้พูด 2 · ก");
         b.speaker = 2;
         TimelineDocument d = interview({});
         d.tracks[1].name = "ผู้พูด 1";
         d.tracks[1].segments = {a};
         d.tracks.push_back(makeTrack(TrackKind::audio, {b}, false, "ผู้พูด 2"));
         return d;
     },
     [](TimelineDocument& d) { return d.mergeSpeakers(allClips(d)); }, "รวมคนพูดกลับ 2 คลิป",
     [](const TimelineDocument&, const TimelineDocument& after) {
         ASSERT_EQ(after.tracks.size(), 3u);
         EXPECT_EQ(after.tracks[1].name, "เสียงจากคลิป");
         EXPECT_EQ(after.tracks[1].segments.size(), 2u);
     }},
    {"NoPieceNoMerge", [] { return interview({footage(0, 9, 0, "ก")}); },
     [](TimelineDocument& d) { return d.mergeSpeakers(allClips(d)); }, std::nullopt},
};

TEST(SpeakerSplit, Merge) { test::runEditCases(kMergeCases); }

TEST(SpeakerSplit, ARampedPieceContinuesWithinFiveMilliseconds) {
    TimelineSegment clip = footage(0, 6, 0, "ก");
    clip.applySpeedCurve(SpeedCurvePresets::curve(SpeedCurvePreset::hero));
    TimelineDocument d = interview({clip});
    const double end = d.tracks[1].segments[0].sourceEnd();
    ASSERT_TRUE(d.splitBySpeaker(allClips(d), {{"/c/a.mp4", {{0, end / 2, 1}, {end / 2, end, 2}}}}));
    const TimelineSegment& first = d.tracks[1].segments.at(0);
    const double played = SegmentTimeMap::curve(*first.speedCurve, first.duration).sourceDuration();
    for (const auto& [gap, chains] : {std::pair{0.004, 1u}, std::pair{0.006, 2u}}) {
        TimelineDocument shifted = d;
        shifted.tracks[2].segments.at(0).sourceStart = first.sourceStart + played + gap;
        EXPECT_EQ(shifted.speakerChains(allClips(shifted)).size(), chains) << gap;
    }
}

// Random turns over the clip's source stretch, speakers 1…3.
std::vector<SpeakerTurn> randomTurns(std::mt19937& random, double from, double to) {
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<SpeakerTurn> turns;
    const int count = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < count; ++i) {
        const double a = from + (to - from) * unit(random);
        const double b = a + (to - from) * 0.4 * unit(random);
        turns.push_back({a, b, 1 + static_cast<std::int64_t>(random() % 3)});
    }
    return turns;
}

// Split then merge gives back the document: the same lanes, the clip with its
// id, place, label, fades and (within float error) its timing.
TEST(SpeakerSplit, SplitThenMergeRestoresTheClip) {
    enum class Timing { still, doubled, ramp };
    for (Timing timing : {Timing::still, Timing::doubled, Timing::ramp}) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "timing " << static_cast<int>(timing) << " seed " << seed);
            std::mt19937 random(seed);
            const double at = 2.0 + random() % 5;
            const double length = 4.0 + random() % 10;
            const double sourceStart = random() % 20;
            TimelineSegment clip = footage(at, length, sourceStart, "สัมภาษณ์");
            clip.audioFadeIn = (random() % 10) / 10.0;
            clip.audioFadeOut = (random() % 10) / 10.0;
            if (timing == Timing::doubled)
                clip.speed = 2;
            if (timing == Timing::ramp)
                clip.applySpeedCurve(SpeedCurvePresets::curve(
                    SpeedCurvePresets::standard[random() % SpeedCurvePresets::standard.size()]));
            // A neighbour that is not split keeps the clip-sound lane in place.
            TimelineDocument d = interview({footage(0, 1, 50, "อื่น"), clip});
            clip = d.tracks[1].segments[1];
            const TimelineDocument before = d;

            const auto split =
                d.splitBySpeaker({clip.id}, {{"/c/a.mp4", randomTurns(random, clip.sourceStart, clip.sourceEnd())}});
            if (!split)
                continue;
            test::expectInvariants(d);
            std::vector<UUID> pieces;
            // Fades longer than the outer pieces were shortened to them.
            double fadeIn = clip.audioFadeIn;
            double fadeOut = clip.audioFadeOut;
            double lastStart = -1;
            for (const TimelineTrack& t : d.tracks)
                for (const TimelineSegment& s : t.segments)
                    if (s.speaker) {
                        pieces.push_back(s.id);
                        if (s.id == clip.id)
                            fadeIn = std::min(fadeIn, s.duration);
                        if (s.timelineStart > lastStart) {
                            lastStart = s.timelineStart;
                            fadeOut = std::min(clip.audioFadeOut, s.duration);
                        }
                    }
            const UUID any = pieces.at(random() % pieces.size());
            ASSERT_TRUE(d.mergeSpeakers({any}));
            test::expectInvariants(d);

            ASSERT_EQ(d.tracks.size(), before.tracks.size());
            ASSERT_EQ(d.tracks[1].segments.size(), 2u);
            TimelineSegment& back = d.tracks[1].segments[1];
            EXPECT_EQ(back.id, clip.id);
            // A ramp's map lies on 1/600 s ticks, up to 10 source ticks a clip tick.
            const double tolerance = timing == Timing::ramp ? 0.005 : 1e-9;
            EXPECT_NEAR(back.duration, clip.duration, tolerance);
            EXPECT_NEAR(back.timelineStart, clip.timelineStart, tolerance);
            EXPECT_NEAR(back.sourceEnd(), clip.sourceEnd(), 2 * tolerance);
            EXPECT_EQ(back.audioFadeIn, fadeIn);
            EXPECT_EQ(back.audioFadeOut, fadeOut);
            back.audioFadeIn = clip.audioFadeIn;
            back.audioFadeOut = clip.audioFadeOut;
            back.duration = clip.duration;
            back.timelineStart = clip.timelineStart;
            if (timing == Timing::ramp) {
                ASSERT_TRUE(back.speedCurve);
                EXPECT_NEAR(back.speedCurve->domainStart, clip.speedCurve->domainStart, 1e-9);
                EXPECT_NEAR(back.speedCurve->domainEnd, clip.speedCurve->domainEnd, 0.001);
                for (double t : {0.25, 0.5, 0.75})
                    EXPECT_NEAR(back.sourceTimeAtClipTime(t * clip.duration),
                                clip.sourceTimeAtClipTime(t * clip.duration), 0.005);
                back.speedCurve = clip.speedCurve;
                back.speed = clip.speed;
            }
            EXPECT_EQ(d, before);
        }
    }
}

// Stems split then merged leave the document as it was, whichever clips are chosen.
TEST(SoundStems, SplitThenMergeRestoresTheDocument) {
    const std::map<std::string, std::pair<std::string, std::string>> files{
        {"/c/a.mp4", {"file:///s/a-voice.wav", "file:///s/a-room.wav"}},
        {"/c/b.mp4", {"file:///s/b-voice.wav", "file:///s/b-room.wav"}}};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        std::vector<TimelineSegment> clips;
        double at = 0;
        for (int i = 0; i < 1 + static_cast<int>(random() % 5); ++i) {
            const double length = 1 + random() % 6;
            const double sourceStart = random() % 30;
            const std::string url = random() % 2 ? "file:///c/a.mp4" : "file:///c/b.mp4";
            TimelineSegment clip = footage(at, length, sourceStart, "ช็อต", url);
            clip.speed = random() % 2 ? 1 : 2;
            clip.audioVolume = (random() % 10) / 5.0;
            clips.push_back(clip);
            at += length + (random() % 3) - 0.5;
        }
        TimelineDocument d = interview(clips);
        const TimelineDocument before = d;
        std::set<UUID> chosen;
        for (const TimelineSegment& clip : clips)
            if (random() % 3 != 0)
                chosen.insert(clip.id);
        if (!d.splitStems(chosen, files)) {
            EXPECT_TRUE(chosen.empty());
            continue;
        }
        test::expectInvariants(d);
        std::set<UUID> stems = allClips(d);
        ASSERT_TRUE(d.mergeStems(stems));
        test::expectInvariants(d);
        EXPECT_EQ(d, before);
    }
}

} // namespace
} // namespace rediv
