#include "document_builders.h"
#include "support/test_support.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using test::EditCase;
using test::makeSegment;
using test::makeTrack;
using test::segmentID;

TimelineDocument fourAndSix() { return test::mainTrackDocument({4, 6}); }

std::vector<std::pair<double, SegmentState>> spans(const TimelineDocument& d) {
    std::vector<std::pair<double, SegmentState>> out;
    for (const auto& s : d.tracks[0].segments)
        out.emplace_back(s.duration, s.state);
    return out;
}

const EditCase kProposalCases[] = {
    {"RangeSnapsToANearEdge", fourAndSix, [](TimelineDocument& d) { return d.proposeDropRange(0, 3.98, 7); },
     "เสนอจุดตัดจาก AI",
     [](const auto&, const TimelineDocument& after) {
         auto s = spans(after);
         ASSERT_EQ(s.size(), 3u);
         EXPECT_EQ(s[0].second, SegmentState::active);
         EXPECT_DOUBLE_EQ(s[1].first, 3);
         EXPECT_EQ(s[1].second, SegmentState::proposedCut);
         EXPECT_EQ(s[2].second, SegmentState::active);
         EXPECT_EQ(after.tracks[0].segments[1].provenance, Provenance::ai);
     }},
    {"RangeInEitherOrder", fourAndSix, [](TimelineDocument& d) { return d.proposeDropRange(0, 7, 3.98); },
     "เสนอจุดตัดจาก AI", [](const auto&, const TimelineDocument& after) { EXPECT_EQ(spans(after).size(), 3u); }},
    {"RangeFarFromAnEdgeCutsTwice", fourAndSix, [](TimelineDocument& d) { return d.proposeDropRange(0, 3.9, 7); },
     "เสนอจุดตัดจาก AI",
     [](const auto&, const TimelineDocument& after) {
         auto s = spans(after);
         ASSERT_EQ(s.size(), 4u);
         EXPECT_EQ(s[1].second, SegmentState::proposedCut);
         EXPECT_EQ(s[2].second, SegmentState::proposedCut);
         EXPECT_EQ(after.proposedCount(), 2u);
     }},
    {"NarrowerThanAFrameRefused", fourAndSix, [](TimelineDocument& d) { return d.proposeDropRange(0, 4.0, 4.02); },
     std::nullopt},
    {"WhollyAfterTheEndRefused", fourAndSix, [](TimelineDocument& d) { return d.proposeDropRange(0, 20, 30); },
     std::nullopt},
    {"IndexOutsideRefused", fourAndSix, [](TimelineDocument& d) { return d.proposeDropRange(3, 1, 2); }, std::nullopt},
    {"EndInAnEmptyStretchRefused",
     [] {
         TimelineDocument d;
         d.tracks.push_back(makeTrack(TrackKind::overlayVideo, {makeSegment(4, 0), makeSegment(4, 6)}));
         return d;
     },
     [](TimelineDocument& d) { return d.proposeDropRange(0, 2, 5); }, std::nullopt},
    {"OnlyProposalsAlreadyRefused",
     [] {
         auto d = fourAndSix();
         d.tracks[0].segments[1].state = SegmentState::proposedCut;
         return d;
     },
     [](TimelineDocument& d) { return d.proposeDropRange(0, 4, 10); }, std::nullopt},
    {"GapClipsAreNeverProposed",
     [] {
         auto d = fourAndSix();
         d.tracks[0].segments[0].sourceURL = "dizezov-gap:///";
         return d;
     },
     [](TimelineDocument& d) { return d.propose({segmentID(d, 0, 0)}); }, std::nullopt},
    {"ClipNameMatchesFileStemFileOrLabel",
     [] {
         TimelineDocument d = test::mainTrackDocument({4, 4, 4});
         d.tracks[0].segments[0].sourceURL = "file:///clips/intro.mp4";
         d.tracks[0].segments[1].sourceURL = "file:///clips/intro.mp4";
         d.tracks[0].segments[1].sourceStart = 4;
         d.tracks[0].segments[2].label = "intro";
         d.tracks[0].segments[2].sourceStart = 20;
         return d;
     },
     [](TimelineDocument& d) { return d.proposeDrop("intro", 3, 5); }, "เสนอจุดตัดจาก AI",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(after.proposedCount(), 2u); }},
    {"EmptySourceRangeRefused", fourAndSix, [](TimelineDocument& d) { return d.proposeDrop("a", 2, 2); },
     std::nullopt},
    {"AcceptClosesTime",
     [] {
         auto d = test::mainTrackDocument({3, 2, 5});
         d.tracks[0].segments[1].state = SegmentState::proposedCut;
         return d;
     },
     [](TimelineDocument& d) { return d.resolveProposal(segmentID(d, 0, 1), true); }, "รับข้อเสนอ AI",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.tracks[0].segments[2].timelineStart, 3);
         EXPECT_EQ(after.tracks[0].segments[1].provenance, Provenance::manual);
     }},
    {"RefuseKeepsPlaces",
     [] {
         auto d = test::mainTrackDocument({3, 2, 5});
         d.tracks[0].segments[1].state = SegmentState::proposedCut;
         return d;
     },
     [](TimelineDocument& d) { return d.resolveProposal(segmentID(d, 0, 1), false); }, "ปฏิเสธข้อเสนอ AI",
     [](const auto&, const TimelineDocument& after) { EXPECT_EQ(after.tracks[0].segments[2].timelineStart, 5); }},
    {"ResolvingANonProposalRefused", fourAndSix,
     [](TimelineDocument& d) { return d.resolveProposal(segmentID(d, 0, 1), true); }, std::nullopt},
    {"ResolveAllWithoutProposalsRefused", fourAndSix, [](TimelineDocument& d) { return d.resolveAllProposals(true); },
     std::nullopt},
    {"ResolveAll",
     [] {
         auto d = fourAndSix();
         d.tracks[0].segments[0].state = SegmentState::proposedCut;
         return d;
     },
     [](TimelineDocument& d) { return d.resolveAllProposals(true); }, "รับข้อเสนอ AI ทั้งหมด"},
    {"DemoteMakesAHiddenSpareTrackFirst", fourAndSix,
     [](TimelineDocument& d) { return d.demote(segmentID(d, 0, 0)); }, "ย้ายไปเทคสำรอง",
     [](const auto&, const TimelineDocument& after) {
         ASSERT_EQ(after.tracks.size(), 2u);
         const TimelineTrack& spare = after.tracks[0];
         EXPECT_EQ(spare.kind, TrackKind::alternate);
         EXPECT_EQ(spare.name, "เทคสำรอง");
         EXPECT_TRUE(spare.isHidden && spare.isMuted && !spare.isMagnetic);
         EXPECT_EQ(after.tracks[1].segments[0].timelineStart, 0);
     }},
};

TEST(TimelineDocumentProposals, Table) { test::runEditCases(kProposalCases); }

TEST(TimelineDocumentProposals, DemoteAppendsToTheSpareTrack) {
    TimelineDocument d = test::mainTrackDocument({1, 2, 3});
    ASSERT_TRUE(d.demote(segmentID(d, 0, 0)));
    ASSERT_TRUE(d.demote(segmentID(d, 1, 0)));
    ASSERT_EQ(d.tracks[0].segments.size(), 2u);
    UUID first = segmentID(d, 0, 0);
    ASSERT_TRUE(d.demote(first));
    EXPECT_EQ(d.tracks[0].segments.back().id, first);
    test::expectInvariants(d);
}

} // namespace
} // namespace rediv
