#include "layers/group_block_move.h"

#include <gtest/gtest.h>

#include "layers/layers_fixture.h"

namespace rediv {
namespace {

using test::DocBuilder;

struct MainClips {
    DocBuilder b;
    std::vector<UUID> ids;

    // Main-track clips of the given lengths; a negative length is a gap clip.
    explicit MainClips(std::vector<double> lengths) {
        b.mainTrack();
        b.doc.setFrameRate(30);
        for (double length : lengths) {
            TimelineSegment clip = length < 0 ? TimelineSegment::gap(-length) : TimelineSegment{};
            if (length >= 0) {
                clip.sourceURL = "file:///media/clip.mp4";
                clip.duration = length;
            }
            b.doc.tracks[0].segments.push_back(clip);
            ids.push_back(clip.id);
        }
        b.doc.relayout();
    }
    std::vector<UUID> order() const {
        std::vector<UUID> out;
        for (const TimelineSegment& s : b.doc.tracks[0].segments)
            out.push_back(s.id);
        return out;
    }
    double startOf(const UUID& id) const {
        std::optional<SegmentLocation> at = b.doc.segment(id);
        return at ? b.doc.tracks[at->trackIndex].segments[at->segmentIndex].timelineStart : -1;
    }
    std::vector<double> lengths() const {
        std::vector<double> out;
        for (const TimelineSegment& s : b.doc.tracks[0].segments)
            out.push_back(s.isGapClip() ? -s.duration : s.duration);
        return out;
    }
};

TEST(GroupBlockMove, TheNearestBoundaryWinsAndTheEarlierOneOnTies) {
    EXPECT_EQ(blockSlot({0, 2, 4}, 2.9), 1u);
    EXPECT_EQ(blockSlot({0, 2, 4}, 3), 1u);
    EXPECT_EQ(blockSlot({0, 2, 4}, 3.1), 2u);
}

TEST(GroupBlockMove, GapsBetweenBlockClipsMoveWithThemButForeignClipsStay) {
    MainClips m({2, 3, -1, 4, 5, 6});
    const std::set<UUID> group{m.ids[1], m.ids[3]};
    EXPECT_EQ(mainBlockIDs(m.b.doc, group), (std::vector<UUID>{m.ids[1], m.ids[3]}));
    ASSERT_TRUE(moveGroupBlock(m.b.doc, group, 100, false, "ย้ายกลุ่ม"));
    const std::vector<UUID> order = m.order();
    ASSERT_GE(order.size(), 6u);
    EXPECT_EQ(order[0], m.ids[0]);
    EXPECT_EQ(order[1], m.ids[4]);
    EXPECT_EQ(order[2], m.ids[5]);
    EXPECT_EQ(order[3], m.ids[1]);
    EXPECT_EQ(order[4], m.ids[2]);
    EXPECT_EQ(order[5], m.ids[3]);

    // A foreign clip between two block clips stays, and so do the gaps around it.
    MainClips f({2, 3, -1, 4, -1, 5});
    ASSERT_TRUE(moveGroupBlock(f.b.doc, {f.ids[1], f.ids[5]}, 100, false, "ย้ายกลุ่ม"));
    EXPECT_EQ(f.order(), (std::vector<UUID>{f.ids[0], f.ids[2], f.ids[3], f.ids[4], f.ids[1], f.ids[5]}));
}

TEST(GroupBlockMove, ASmallRippleInThePresentSlotChangesNothing) {
    MainClips m({2, 3, 4});
    const TimelineDocument before = m.b.doc;
    EXPECT_EQ(moveGroupBlock(m.b.doc, {m.ids[1]}, 0.4, false, "ย้ายกลุ่ม"), std::nullopt);
    EXPECT_EQ(moveGroupBlock(m.b.doc, {m.ids[1]}, 0.0004, true, "ย้ายกลุ่ม"), std::nullopt);
    EXPECT_EQ(m.b.doc, before);
}

TEST(GroupBlockMove, ARiderKeepsTheBlockFromGoingBeforeItsFloor) {
    MainClips m({-10, 5});
    const UUID rider = m.b.image(4, 1);
    const std::set<UUID> group{m.ids[1], rider};
    EXPECT_EQ(blockFloor(m.b.doc, group), 6);
    std::optional<GroupBlockPlan> plan = planGroupBlockMove(m.b.doc, group, -9, true);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->oldStart, 10);
    EXPECT_EQ(plan->newStart, 6);
    ASSERT_TRUE(moveGroupBlock(m.b.doc, group, -9, true, "ย้ายกลุ่ม"));
    EXPECT_EQ(m.startOf(m.ids[1]), 6);
    EXPECT_EQ(m.b.overlayWithID(rider).start, 0);
}

TEST(GroupBlockMove, LeavingAGapDropsTheBlockByTime) {
    struct Case {
        const char* name;
        std::vector<double> lengths; // negative: a gap clip
        std::size_t block;
        double delta;
        std::vector<double> expected;
    };
    const double frame = 1.0 / 30;
    const Case cases[] = {
        {"IntoALongGapSplitsIt", {2, -10, 3, 1}, 2, -7, {2, -3, 3, -7, 1}},
        {"TinyGapPiecesAreNotKept", {2, -10, 3, 1}, 2, -10 + frame / 2, {2, 3, -(10 - frame / 2), 1}},
        {"PastTheEndPadsWithAGap", {2, 3}, 0, 8, {-2, 3, -3, 2}},
        {"OntoTheFirstHalfOfAClipGoesBeforeIt", {2, 6, 1}, 2, -7.8, {1, 2, 6}},
        {"OntoTheSecondHalfOfAClipGoesAfterIt", {2, 6, 1}, 2, -6.5, {2, 1, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainClips m(c.lengths);
        moveGroupBlock(m.b.doc, {m.ids[c.block]}, c.delta, true, "ย้ายกลุ่ม");
        const std::vector<double> got = m.lengths();
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-9) << i;
    }
}

TEST(GroupBlockMove, LockedRowsRefuseWithTheirMessages) {
    MainClips m({2, 3});
    const UUID row = m.b.itemRow();
    const UUID rider = m.b.text(0, 1, row);
    m.b.track(row).isLocked = true;
    const std::set<UUID> group{m.ids[0], rider};
    EXPECT_EQ(groupBlockRefusal(m.b.doc, group), GroupBlockRefusal::memberLocked);
    m.b.doc.tracks[0].isLocked = true;
    EXPECT_EQ(groupBlockRefusal(m.b.doc, group), GroupBlockRefusal::mainLocked);
    EXPECT_EQ(groupBlockRefusal(m.b.doc, {m.ids[0]}), GroupBlockRefusal::mainLocked);
    EXPECT_EQ(message(GroupBlockRefusal::mainLocked), "แทร็กหลักล็อกอยู่ — ย้ายทั้งกลุ่มไม่ได้");
    EXPECT_EQ(moveGroupBlock(m.b.doc, group, 5, false, "ย้ายกลุ่ม"), std::nullopt);
    std::optional<GroupBlockPlan> plan = planGroupBlockMove(m.b.doc, group, 5, false);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->refusal, GroupBlockRefusal::mainLocked);
    EXPECT_EQ(plan->delta(), 0);
}

TEST(GroupBlockMove, TidyGapsDropsTinyGapsMergesNeighboursAndTheTail) {
    MainClips m({2, -0.02, -1, -2, 3, -4});
    m.b.doc.tidyGaps(0, true);
    EXPECT_EQ(m.lengths(), (std::vector<double>{2, -3, 3, -4}));
    m.b.doc.tidyGaps(0, false);
    EXPECT_EQ(m.lengths(), (std::vector<double>{2, -3, 3}));
}

} // namespace
} // namespace rediv
