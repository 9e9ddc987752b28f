#include "timeline/transition_kind.h"

#include <cmath>

#include "document_builders.h"
#include "support/test_support.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using test::EditCase;
using test::makeSegment;
using test::makeTrack;
using test::segmentID;

TEST(TransitionKind, RawValuesMatchExactlyInOrder) {
    const auto& all = allTransitionKinds();
    ASSERT_EQ(all.size(), 38u);
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(transitionKindFromRaw(rawValue(all[i])), all[i]);
    EXPECT_EQ(rawValue(all[0]), "dissolve");
    EXPECT_EQ(rawValue(all[37]), "blinds");
    EXPECT_FALSE(transitionKindFromRaw("Dissolve"));
    EXPECT_FALSE(transitionKindFromRaw("dip-black"));
    EXPECT_EQ(label(TransitionKind::dissolve), "จางซ้อน");
    EXPECT_EQ(symbol(TransitionKind::radialWipe), "clock");
}

TEST(TransitionKind, FlagsFollowTheTables) {
    std::size_t owning = 0;
    for (TransitionKind k : allTransitionKinds())
        owning += ownsPicture(k);
    EXPECT_EQ(owning, 12u);
    using K = TransitionKind;
    EXPECT_EQ(ownPictureKinds(), (std::set<K>{K::spinZoom, K::crossZoom, K::zoomOut, K::flashBright, K::slideBlur,
                                              K::cameraShake, K::flip, K::stretch, K::rgbSplit, K::filmBurn, K::swirl,
                                              K::blinds}));
    EXPECT_EQ(&ownPictureKinds(), &ownPictureKinds());
    EXPECT_TRUE(usesMidpointStep(TransitionKind::dipWhite));
    EXPECT_TRUE(solidIncoming(TransitionKind::blinds));
    EXPECT_FALSE(solidIncoming(TransitionKind::zoom));
    EXPECT_TRUE(needsCompositor(TransitionKind::ripple));
    EXPECT_TRUE(fadesOutgoing(TransitionKind::zoomPunch));
    EXPECT_TRUE(dissolvesUnderPixels(TransitionKind::lightLeak));
    EXPECT_FALSE(movesOutgoing(TransitionKind::slide));
}

TEST(TransitionKind, SeedIsPerMillisecondAndDefinedForAnyStart) {
    EXPECT_EQ(transitionSeed(1.2344), transitionSeed(1.2336));
    EXPECT_EQ(transitionSeed(0), 0u);
    EXPECT_EQ(transitionSeed(1.0), static_cast<std::uint32_t>(1000u * 2654435761u));
    // Stored starts such as 1e300 or NaN still give a value, without overflow.
    (void)transitionSeed(1e300);
    (void)transitionSeed(-1e300);
    EXPECT_EQ(transitionSeed(std::nan("")), 0u);
}

TimelineSegment cut(double duration, double sourceStart, double transition) {
    TimelineSegment s = makeSegment(duration);
    s.sourceStart = sourceStart;
    s.transitionOutSeconds = transition;
    return s;
}

TEST(TimelineTrack, HandlesCentreTheTransitionWhereSourceAllows) {
    struct Case {
        const char* name;
        TimelineSegment a;
        TimelineSegment b;
        std::optional<double> tail;
        TransitionHandles expected;
    };
    TimelineSegment fast = cut(10, 0.4, 0);
    fast.speed = 2;
    TimelineSegment gap = cut(10, 5, 0);
    gap.sourceURL = "dizezov-gap:///";
    const Case cases[] = {
        {"Ample", cut(10, 0, 1), cut(10, 5, 0), std::nullopt, {0.5, 0.5}},
        {"NoHeadRoom", cut(10, 0, 1), cut(10, 0, 0), std::nullopt, {0, 1}},
        {"NoTail", cut(10, 0, 1), cut(10, 0.3, 0), 0.0, {0.3, 0}},
        {"ShortOutgoingCaps", cut(1, 0, 1), cut(10, 5, 0), std::nullopt, {0.225, 0.225}},
        {"GapClip", cut(10, 0, 1), gap, std::nullopt, {0, 0}},
        {"TooShort", cut(10, 0, 0.0004), cut(10, 5, 0), std::nullopt, {0, 0}},
        {"FastIncomingHead", cut(10, 0, 1), fast, std::nullopt, {0.2, 0.8}},
    };
    for (const Case& c : cases) {
        TransitionHandles h = TimelineTrack::transitionHandles(c.a, c.b, c.tail);
        EXPECT_NEAR(h.preRoll, c.expected.preRoll, 1e-12) << c.name;
        EXPECT_NEAR(h.postRoll, c.expected.postRoll, 1e-12) << c.name;
    }
}

TEST(TimelineTrack, WindowsSitOnMagneticCuts) {
    TimelineTrack t = makeTrack(TrackKind::primaryVideo, {cut(4, 0, 1), cut(6, 2, 0)}, true);
    auto windows = t.compositionTransitionWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].segmentID, t.segments[0].id);
    EXPECT_DOUBLE_EQ(windows[0].lower, 3.5);
    EXPECT_DOUBLE_EQ(windows[0].upper, 4.5);
    t.segments[1].sourceStart = 0;
    EXPECT_DOUBLE_EQ(t.compositionTransitionWindows()[0].lower, 4);
    t.isMagnetic = false;
    EXPECT_TRUE(t.compositionTransitionWindows().empty());
}

TimelineDocument threeAndHalf() { return test::mainTrackDocument({3, 4.5}); }

const EditCase kTransitionCases[] = {
    {"LengthIsLimitedToAThird", threeAndHalf,
     [](TimelineDocument& d) { return d.setTransition(segmentID(d, 0, 0), 2); }, "ใส่ทรานซิชัน",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.tracks[0].segments[0].transitionOutSeconds, 1);
         EXPECT_EQ(after.tracks[0].segments[0].provenance, Provenance::manual);
     }},
    {"TinyChangeRefused",
     [] {
         auto d = threeAndHalf();
         d.tracks[0].segments[0].transitionOutSeconds = 1;
         return d;
     },
     [](TimelineDocument& d) { return d.setTransition(segmentID(d, 0, 0), 1.0005); }, std::nullopt},
    {"ZeroRemoves",
     [] {
         auto d = threeAndHalf();
         d.tracks[0].segments[0].transitionOutSeconds = 1;
         return d;
     },
     [](TimelineDocument& d) { return d.setTransition(segmentID(d, 0, 0), 0); }, "เอาทรานซิชันออก"},
    {"LastPlayingRefused", threeAndHalf, [](TimelineDocument& d) { return d.setTransition(segmentID(d, 0, 1), 1); },
     std::nullopt},
    {"LimitSkipsIgnoredNeighbour",
     [] {
         auto d = test::mainTrackDocument({3, 0.3, 6});
         d.tracks[0].segments[1].state = SegmentState::ignored;
         d.relayout();
         return d;
     },
     [](TimelineDocument& d) { return d.setTransition(segmentID(d, 0, 0), 5); }, "ใส่ทรานซิชัน",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(after.tracks[0].segments[0].transitionOutSeconds, 1); }},
    {"ApplyClampsToTheLimit", [] { return test::mainTrackDocument({3, 1.5}); },
     [](TimelineDocument& d) { return d.applyTransition(segmentID(d, 0, 0), TransitionKind::dissolve, 2, std::nullopt); },
     "ทรานซิชัน: จางซ้อน",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_DOUBLE_EQ(after.tracks[0].segments[0].transitionOutSeconds, 0.5);
         EXPECT_EQ(after.tracks[0].segments[0].provenance, Provenance::manual);
     }},
    {"ApplyOnTheLastShotRefused", threeAndHalf,
     [](TimelineDocument& d) { return d.applyTransition(segmentID(d, 0, 1), TransitionKind::flip, 0.5, std::nullopt); },
     std::nullopt},
    {"ApplyKeepsTheCurrentLength",
     [] {
         auto d = test::mainTrackDocument({3, 3});
         d.tracks[0].segments[0].transitionOutSeconds = 0.3;
         return d;
     },
     [](TimelineDocument& d) { return d.applyTransition(segmentID(d, 0, 0), TransitionKind::glitch, std::nullopt, std::nullopt); },
     "ทรานซิชัน: กลิตช์",
     [](const auto&, const TimelineDocument& after) { EXPECT_DOUBLE_EQ(after.tracks[0].segments[0].transitionOutSeconds, 0.3); }},
    {"ApplyOnABareCutTakesTheKindsDefault", [] { return test::mainTrackDocument({6, 6}); },
     [](TimelineDocument& d) { return d.applyTransition(segmentID(d, 0, 0), TransitionKind::dipBlack, std::nullopt, std::nullopt); },
     "ทรานซิชัน: มืดแล้วสว่าง",
     [](const auto&, const TimelineDocument& after) { EXPECT_DOUBLE_EQ(after.tracks[0].segments[0].transitionOutSeconds, 0.8); }},
    {"ApplyDefaultIsClampedToo", [] { return test::mainTrackDocument({0.9, 3}); },
     [](TimelineDocument& d) { return d.applyTransition(segmentID(d, 0, 0), TransitionKind::glitch, std::nullopt, std::nullopt); },
     "ทรานซิชัน: กลิตช์",
     [](const auto&, const TimelineDocument& after) { EXPECT_NEAR(after.tracks[0].segments[0].transitionOutSeconds, 0.3, 1e-12); }},
    {"ApplyStoresTheCleanedMap", threeAndHalf,
     [](TimelineDocument& d) {
         return d.applyTransition(segmentID(d, 0, 0), TransitionKind::zoom, 0.5,
                                  TransitionParams{{"easing", 0.0}, {"intensity", 3.0}, {"x", 7.0}});
     },
     "ทรานซิชัน: ซูมจาง",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.tracks[0].segments[0].transitionParams, (TransitionParams{{"intensity", 1.0}, {"x", 7.0}}));
     }},
    {"ApplyTheSameAgainRefused",
     [] {
         auto d = threeAndHalf();
         TimelineDocument::UndoName first =
             d.applyTransition(segmentID(d, 0, 0), TransitionKind::zoom, 0.5, TransitionParams{{"intensity", 0.5}});
         EXPECT_TRUE(first);
         return d;
     },
     [](TimelineDocument& d) {
         return d.applyTransition(segmentID(d, 0, 0), TransitionKind::zoom, 0.5, TransitionParams{{"intensity", 0.5}});
     },
     std::nullopt},
    {"ApplyWithZeroSecondsStillSetsTheKind",
     [] {
         auto d = threeAndHalf();
         d.tracks[0].segments[0].transitionOutSeconds = 0.5;
         return d;
     },
     [](TimelineDocument& d) { return d.applyTransition(segmentID(d, 0, 0), TransitionKind::flip, 0, std::nullopt); },
     "ทรานซิชัน: พลิกการ์ด",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.tracks[0].segments[0].transitionOutSeconds, 0);
         EXPECT_EQ(after.tracks[0].segments[0].transitionKind, TransitionKind::flip);
     }},
    {"AllCutsCounts", [] { return test::mainTrackDocument({1.5, 2, 3, 4, 5}); },
     [](TimelineDocument& d) { return d.applyTransitionOnAllCuts(TransitionKind::push, 0.4, {{"easing", 2}}); },
     "ทรานซิชันดันออกทุกรอยต่อ (4)",
     [](const auto&, const TimelineDocument& after) {
         for (std::size_t i = 0; i < 4; ++i) {
             EXPECT_EQ(after.tracks[0].segments[i].transitionKind, TransitionKind::push);
             EXPECT_EQ(after.tracks[0].segments[i].transitionParams, (TransitionParams{{"easing", 2}}));
         }
         EXPECT_EQ(after.tracks[0].segments[4].transitionOutSeconds, 0);
     }},
    // Writing kinds with no length anywhere would change the document without an undo step.
    {"AllCutsWithZeroSecondsChangesNothing",
     [] {
         auto d = test::mainTrackDocument({1.5, 2, 3});
         d.tracks[0].segments[0].transitionOutSeconds = 0.4;
         return d;
     },
     [](TimelineDocument& d) { return d.applyTransitionOnAllCuts(TransitionKind::push, 0, {}); }, std::nullopt},
    {"ParamSetsAndCleans", threeAndHalf,
     [](TimelineDocument& d) { return d.setTransitionParam(segmentID(d, 0, 0), "direction", 2.5); }, "ปรับทรานซิชัน",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.tracks[0].segments[0].transitionParams, (TransitionParams{{"direction", 3}}));
     }},
    {"ParamEasingZeroIsNoChange", threeAndHalf,
     [](TimelineDocument& d) { return d.setTransitionParam(segmentID(d, 0, 0), "easing", 0); }, std::nullopt},
    {"ParamRemovingAMissingKeyIsNoChange", threeAndHalf,
     [](TimelineDocument& d) { return d.setTransitionParam(segmentID(d, 0, 0), "tint", std::nullopt); }, std::nullopt},
    {"ParamOfAnUnknownShotRefused", threeAndHalf,
     [](TimelineDocument& d) { return d.setTransitionParam(UUID::random(), "tint", 1); }, std::nullopt},
};

TEST(TimelineDocumentTransitions, Table) { test::runEditCases(kTransitionCases); }

TEST(TimelineDocumentTransitions, LimitsAndPlayableLengthsSkipIgnoredShots) {
    TimelineDocument d = test::mainTrackDocument({3, 0.3, 1.5});
    d.tracks[0].segments[1].state = SegmentState::ignored;
    d.relayout();
    const UUID first = segmentID(d, 0, 0);
    EXPECT_EQ(d.transitionLimit(first), 0.5);
    EXPECT_FALSE(d.transitionLimit(segmentID(d, 0, 2)));
    EXPECT_FALSE(d.transitionLimit(UUID::random()));
    EXPECT_FALSE(d.effectiveTransitionSeconds(segmentID(d, 0, 2), std::nullopt));
    d.tracks[0].segments[0].transitionOutSeconds = 0.5;
    d.tracks[0].segments[2].sourceStart = 5;
    EXPECT_NEAR(*d.effectiveTransitionSeconds(first, std::nullopt), 0.5, 1e-12);
    // No media before the incoming shot and none after the outgoing one: nothing plays.
    d.tracks[0].segments[2].sourceStart = 0;
    EXPECT_EQ(d.effectiveTransitionSeconds(first, 0), 0);
}

TEST(TimelineDocumentTransitions, NearestCutWithinTolerance) {
    // Cuts at 9.5 s and 10.5 s.
    TimelineDocument d = test::mainTrackDocument({9.5, 1, 4});
    EXPECT_FALSE(d.nearestCut(10, 0.4));
    const std::optional<TimelineDocument::CutPoint> found = d.nearestCut(10, 0.5);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->segmentID, segmentID(d, 0, 0));
    EXPECT_EQ(found->time, 9.5);
    EXPECT_EQ(d.nearestCut(100)->segmentID, segmentID(d, 0, 1));
    EXPECT_FALSE(test::mainTrackDocument({3}).nearestCut(3));
    EXPECT_FALSE(TimelineDocument{}.nearestCut(0));
}

} // namespace
} // namespace rediv
