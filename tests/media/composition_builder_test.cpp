#include "media/composition_builder.h"

#include <cmath>

#include "support/test_support.h"

namespace rediv {
namespace {

using namespace CompositionBuilder;

void expectEnvelope(const Envelope& actual, const Envelope& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(actual[i].time, expected[i].time, 1e-9);
        EXPECT_NEAR(actual[i].gain, expected[i].gain, 1e-9);
    }
}

ClipGain clip(double start, double end, double volume = 1, double fadeIn = 0) {
    ClipGain c;
    c.start = start;
    c.end = end;
    c.volume = volume;
    c.fadeIn = fadeIn;
    return c;
}

TEST(CompositionBuilder, LaneGapTakesTheLevelOfTheNextClip) {
    Envelope lane = clipEnvelope({clip(2, 6, 0.5, 1)}, false, {}, {}, 10);
    expectEnvelope(lane, {{0, 0}, {2, 0}, {3, 0.5}, {5.9995, 0.5}, {10, 0}});

    Envelope footage = footageEnvelope({clip(2, 6, 0.5, 1)}, {}, 10);
    expectEnvelope(footage, {{0, 0}, {2, 0}, {3, 0.5}, {5.9995, 0.5}, {6, 0.5}, {10, 0}});
}

TEST(CompositionBuilder, MusicDucksUnderVoice) {
    Envelope lane = clipEnvelope({clip(0, 10, 0.5)}, false, {true, 0.22, 0.2}, {{5, 8}}, 10);
    auto at = [&](double t) {
        for (const EnvelopePoint& p : lane) {
            if (std::fabs(p.time - t) < 1e-9)
                return p.gain;
        }
        ADD_FAILURE() << "no point at " << t;
        return -1.0;
    };
    EXPECT_NEAR(at(4.8), 0.5, 1e-9);
    EXPECT_NEAR(at(5), 0.11, 1e-9);
    EXPECT_NEAR(at(8), 0.11, 1e-9);
    EXPECT_NEAR(at(8.2), 0.5, 1e-9);

    // A ramp that would begin before the start begins at 0.
    Envelope early = clipEnvelope({clip(0, 10)}, false, {true, 0.22, 0.2}, {{0.1, 1}}, 10);
    EXPECT_EQ(early[0].time, 0);
    EXPECT_NEAR(early[1].time, 0.1, 1e-12);
}

TEST(CompositionBuilder, VoiceOverAndForwardEnvelopeRules) {
    ClipGain voiceOver = clip(0, 4);
    voiceOver.isVoiceOver = true;
    ClipGain footage = clip(4, 8);
    footage.isFromFootage = true;
    const DuckSettings duck{true, 0.22, 0.2};
    const std::vector<TimeRange> voiceOverRanges{{5, 6}};

    Envelope lane = clipEnvelope({voiceOver, footage}, false, duck, {{0, 8}}, 8, voiceOverRanges);
    for (const EnvelopePoint& p : lane) {
        if (p.time < 4) {
            EXPECT_EQ(p.gain, 1) << p.time; // a voice-over is never ducked
        }
        if (p.time >= 5 && p.time <= 6) {
            EXPECT_NEAR(p.gain, 0.18, 1e-12) << p.time;
        }
    }

    ForwardShape forward{[](double t) { return t >= 2 && t <= 3 ? 0.5 : 1.0; },
                         [](double) { return std::vector<double>{2, 3, 20}; }};
    Envelope music = clipEnvelope({clip(0, 8)}, false, duck, {{5, 6}}, 8, {}, 0.18, &forward);
    expectEnvelope(music, {{0, 1}, {2, 0.5}, {3, 0.5}, {7.9995, 1}, {8, 1}});

    EXPECT_EQ(clipEnvelope({clip(0, 8)}, true, duck, {}, 8).at(1).gain, 0);
}

TEST(CompositionBuilder, FastPartsAreMutedWithRamps) {
    SegmentSound ramped;
    ramped.timelineStart = 2;
    ramped.duration = 4;
    ramped.fastRanges = {{1, 2}};
    ClipGain gain = ClipGain::make(ramped, 1);
    EXPECT_EQ(gain.mutes, (std::vector<TimeRange>{{3, 4}}));
    Envelope lane = clipEnvelope({gain}, false, {}, {}, 6);
    expectEnvelope(lane, {{0, 1}, {2, 1}, {2.94, 1}, {3, 0}, {4, 0}, {4.06, 1}, {5.9995, 1}, {6, 1}});
    EXPECT_NEAR(gain.level(2.97), 0.5, 1e-9);
}

TEST(CompositionBuilder, ClipGainTakesTheSegmentsOwnVolume) {
    SegmentSound loud;
    loud.duration = 2;
    loud.audioVolume = 3;
    EXPECT_EQ(ClipGain::make(loud, 0.5).volume, 3);
    loud.audioVolume = 25;
    EXPECT_EQ(ClipGain::make(loud, 0.5).volume, 10);
    loud.audioVolume.reset();
    EXPECT_EQ(ClipGain::make(loud, 0.5).volume, 0.5);
    loud.audioMuted = true;
    EXPECT_EQ(ClipGain::make(loud, 0.5).volume, 0);

    SegmentSound fades;
    fades.duration = 1;
    fades.audioFadeIn = 3;
    fades.audioFadeOut = 1;
    ClipGain clamped = ClipGain::make(fades, 1);
    EXPECT_EQ(clamped.fadeIn, 1);
    EXPECT_EQ(clamped.fadeOut, 0);
}

TEST(CompositionBuilder, VoiceRangesMergeAndFilter) {
    EXPECT_EQ(merged({{1.2, 2}, {0, 1.1}}), (std::vector<TimeRange>{{0, 2}}));
    EXPECT_EQ(merged({{0, 1}, {1.2, 2}}), (std::vector<TimeRange>{{0, 1}, {1.2, 2}}));

    SegmentSound picture{.timelineStart = 0, .duration = 2};
    SegmentSound ambience{.timelineStart = 5, .duration = 1, .fromFootage = true, .ambienceStem = true};
    SegmentSound moved{.timelineStart = 10, .duration = 1, .fromFootage = true};
    SegmentSound narration{.timelineStart = 20, .duration = 1, .voiceOver = true};
    std::vector<SoundLane> lanes{
        {.isAudio = false, .includesSourceAudio = true, .activeSegments = {picture}},
        {.isAudio = true, .activeSegments = {ambience, moved, narration}},
        {.isAudio = true, .isMuted = true, .activeSegments = {SegmentSound{.timelineStart = 30, .duration = 1, .voiceOver = true}}},
    };
    EXPECT_EQ(voiceRanges(lanes), (std::vector<TimeRange>{{0, 2}, {10, 11}, {20, 21}}));
    EXPECT_EQ(voiceOverRanges(lanes), (std::vector<TimeRange>{{20, 21}}));
}

TEST(CompositionBuilder, OverlapIsDecidedByTheLaterClip) {
    Envelope lane = clipEnvelope({clip(0, 4, 0.2), clip(2, 6, 0.8)}, false, {}, {}, 6);
    for (const EnvelopePoint& p : lane) {
        if (p.time >= 2 && p.time < 6) {
            EXPECT_EQ(p.gain, 0.8) << p.time;
        }
    }
}

} // namespace
} // namespace rediv
