#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layers/group_row_moves.h"
#include "layers/layers_fixture.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using Destination = GroupMove::Destination;

// Three title rows A, B, C (top first) over the main track; one title on A
// and one on B, and a busy title on C.
struct ThreeRows {
    test::DocBuilder b;
    UUID main, a, bRow, c, onA, onB, onC;
    ThreeRows() {
        a = b.itemRow("A");
        bRow = b.itemRow("B");
        c = b.itemRow("C");
        main = b.mainTrack({{0, 30}});
        onA = b.text(2, 2, a);
        onB = b.text(6, 2, bRow);
        onC = b.text(0, 30, c);
    }
    std::vector<LayerItemRef> both() const { return {LayerItemRef::overlay(onA), LayerItemRef::overlay(onB)}; }
};

// After placing: every member sits on a row, no two items of a row clash by
// more than 0.001 s, and no empty layer row is left but the caption row.
void expectPlacedWell(const TimelineDocument& doc) {
    std::optional<std::string> broken = test::brokenRowInvariant(doc);
    EXPECT_FALSE(broken) << *broken;
}

TEST(GroupRowMoves, HoverTable) {
    struct Case {
        const char* name;
        std::function<FreeHover(const ThreeRows&)> hover;
        std::function<void(const ThreeRows&, const GroupMove&)> check;
        bool anchorOnB = false;
    };
    const std::vector<Case> cases = {
        {"OwnNoClash", [](const ThreeRows&) { return FreeHover::ownRow(); },
         [](const ThreeRows&, const GroupMove& m) { EXPECT_FALSE(m.changesRows()); }},
        {"ShiftDownOneRow", [](const ThreeRows& t) { return FreeHover::onTrack(t.bRow); },
         [](const ThreeRows& t, const GroupMove& m) {
             EXPECT_EQ(m.destinations.at(t.a), Destination::onRow(t.bRow));
             EXPECT_EQ(m.destinations.at(t.bRow), Destination::newRowBeside(t.c, true));
         }},
        {"ShiftPastTop", [](const ThreeRows& t) { return FreeHover::rowOrNewRow(t.a, false); },
         [](const ThreeRows& t, const GroupMove& m) {
             EXPECT_EQ(m.destinations.at(t.a), Destination::newRowBeside(t.a, true));
             EXPECT_EQ(m.destinations.at(t.bRow), Destination::onRow(t.a));
         },
         true},
        {"BeyondBelow", [](const ThreeRows&) { return FreeHover::beyondAll(false); },
         [](const ThreeRows& t, const GroupMove& m) {
             EXPECT_EQ(m.destinations.at(t.a), Destination::newRowBeside(t.c, false));
             EXPECT_EQ(m.destinations.at(t.bRow), Destination::newRowBeside(t.c, false));
         }},
        {"NewRowBeside", [](const ThreeRows& t) { return FreeHover::newRowBeside(t.c, true); },
         [](const ThreeRows& t, const GroupMove& m) {
             EXPECT_EQ(m.destinations.at(t.a), Destination::newRowBeside(t.c, true));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreeRows t;
        const std::optional<GroupMove> move =
            resolveGroupDrag(t.b.doc, t.both(), LayerItemRef::overlay(c.anchorOnB ? t.onB : t.onA), 0.5, c.hover(t));
        ASSERT_TRUE(move);
        EXPECT_FALSE(move->refusal);
        c.check(t, *move);
        TimelineDocument placed = t.b.doc;
        if (placeGroup(placed, *move))
            expectPlacedWell(placed);
    }
}

TEST(GroupRowMoves, ShiftOntoLockedRowIsRefused) {
    ThreeRows t;
    t.b.track(t.c).isLocked = true;
    const std::optional<GroupMove> move =
        resolveGroupDrag(t.b.doc, t.both(), LayerItemRef::overlay(t.onA), 0, FreeHover::onTrack(t.bRow));
    ASSERT_TRUE(move);
    EXPECT_EQ(move->refusal, RowMoveRefusal::targetLocked);
    EXPECT_EQ(message(*move->refusal), "แถวปลายทางล็อกอยู่ — ปลดล็อกก่อนจึงจะวางได้");
    EXPECT_EQ(move->destinations.at(t.a), Destination::sameRow());
}

TEST(GroupRowMoves, OffsetClampsAtZeroAndRepeatsCountOnce) {
    ThreeRows t;
    std::vector<LayerItemRef> items = t.both();
    items.push_back(items.front());
    const std::optional<GroupMove> move =
        resolveGroupDrag(t.b.doc, items, LayerItemRef::overlay(t.onB), -10, FreeHover::ownRow());
    ASSERT_TRUE(move);
    EXPECT_EQ(move->dt, -2);
    EXPECT_EQ(move->members.size(), 2u);
    EXPECT_FALSE(resolveGroupDrag(t.b.doc, items, LayerItemRef::overlay(t.onC), 1, FreeHover::ownRow()));
    EXPECT_FALSE(resolveGroupDrag(t.b.doc, items, LayerItemRef::overlay(t.onA),
                                  std::numeric_limits<double>::quiet_NaN(), FreeHover::ownRow()));
}

TEST(GroupRowMoves, CollisionSendsRowToNewRowAboveAndSoundBelow) {
    test::DocBuilder b;
    const UUID row = b.itemRow("A");
    b.mainTrack({{0, 30}});
    const UUID moving = b.text(0, 2, row);
    b.text(3, 2, row);
    const UUID sound = b.audioRow("เสียงประกอบ");
    TimelineSegment clip;
    clip.duration = 2;
    b.track(sound).segments.push_back(clip);
    TimelineSegment other = clip;
    other.id = UUID::random();
    other.timelineStart = 3;
    b.track(sound).segments.push_back(other);

    const std::optional<GroupMove> move = resolveGroupDrag(
        b.doc, {LayerItemRef::overlay(moving), LayerItemRef::segment(clip.id)}, LayerItemRef::overlay(moving), 2,
        FreeHover::ownRow());
    ASSERT_TRUE(move);
    EXPECT_EQ(move->destinations.at(row), Destination::newRowBeside(row, true));
    EXPECT_EQ(move->destinations.at(sound), Destination::newRowBeside(sound, false));

    const std::optional<GroupMove> touching = resolveGroupDrag(
        b.doc, {LayerItemRef::overlay(moving)}, LayerItemRef::overlay(moving), 1.0005, FreeHover::ownRow());
    ASSERT_TRUE(touching);
    EXPECT_FALSE(touching->changesRows());

    TimelineDocument placed = b.doc;
    EXPECT_EQ(placeGroup(placed, *move), "ย้าย 2 ชิ้นไปเลเยอร์ใหม่");
    expectPlacedWell(placed);
    EXPECT_EQ(placed.tracks.size(), b.doc.tracks.size() + 2);
}

TEST(GroupRowMoves, PlacingNames) {
    ThreeRows t;
    const std::vector<LayerItemRef> items{LayerItemRef::overlay(t.onA)};
    TimelineDocument tiny = t.b.doc;
    EXPECT_FALSE(placeGroup(tiny, *resolveGroupDrag(tiny, items, items[0], 0.0004, FreeHover::ownRow())));
    EXPECT_EQ(tiny, t.b.doc);

    TimelineDocument newRow = t.b.doc;
    EXPECT_EQ(placeGroup(newRow, *resolveGroupDrag(newRow, items, items[0], 0.0004, FreeHover::beyondAll(true))),
              "ย้าย 1 ชิ้นไปเลเยอร์ใหม่");
    EXPECT_EQ(newRow.tracks[0].name, "ข้อความ");

    TimelineDocument other = t.b.doc;
    EXPECT_EQ(placeGroup(other, *resolveGroupDrag(other, items, items[0], 0, FreeHover::onTrack(t.bRow))),
              "ย้าย 1 ชิ้นไปอีกเลเยอร์");
    // Row A was left empty and is gone.
    EXPECT_FALSE(std::any_of(other.tracks.begin(), other.tracks.end(), [&](const TimelineTrack& r) { return r.id == t.a; }));

    TimelineDocument time = t.b.doc;
    EXPECT_EQ(placeGroup(time, *resolveGroupDrag(time, items, items[0], -5, FreeHover::ownRow())), "ย้าย 1 ชิ้น");
    EXPECT_EQ(t.b.overlayWithID(t.onA).start, 2);
    for (const OverlayItem& o : time.overlays) {
        if (o.id == t.onA) {
            EXPECT_EQ(o.start, 0);
        }
    }
}

TEST(GroupRowMoves, CaptionsKeepTheirRowAndTheCaptionRowStays) {
    test::DocBuilder b;
    const UUID captionRow = b.itemRow("ซับ");
    b.doc.captionRowID = captionRow;
    const UUID titles = b.itemRow("A");
    b.mainTrack({{0, 30}});
    const UUID caption = b.caption(1, 1, captionRow);
    const UUID title = b.text(1, 1, titles);
    const std::vector<LayerItemRef> items{LayerItemRef::overlay(caption), LayerItemRef::overlay(title)};
    const std::optional<GroupMove> move = resolveGroupDrag(b.doc, items, items[0], 1, FreeHover::beyondAll(true));
    ASSERT_TRUE(move);
    EXPECT_FALSE(move->changesRows());
    const std::optional<FreeDrop> share = groupShare(b.doc, items[0], *move);
    ASSERT_TRUE(share);
    EXPECT_EQ(share->start, 2);
    EXPECT_EQ(share->target, FreeTarget::ownRow());
}

TEST(GroupRowMoves, SegmentOntoItemRowClearsItsFlagAndBackgroundRowsCount) {
    test::DocBuilder b;
    const UUID items = b.itemRow("A");
    const UUID video = b.videoRow({{0, 2}});
    b.mainTrack({{0, 30}});
    const LayerItemRef clip = LayerItemRef::segment(b.track(video).segments[0].id);
    TimelineDocument d = b.doc;
    const std::optional<GroupMove> move = resolveGroupDrag(d, {clip}, clip, 0, FreeHover::onTrack(items));
    ASSERT_TRUE(move);
    EXPECT_EQ(placeGroup(d, *move), "ย้าย 1 ชิ้นไปอีกเลเยอร์");
    EXPECT_FALSE(d.tracks[0].isItemRow);
    EXPECT_EQ(d.tracks[0].segments.size(), 1u);
    EXPECT_EQ(d.tracks[0].segments[0].provenance, Provenance::manual);

    TimelineDocument back = b.doc;
    TimelineTrack background;
    background.kind = TrackKind::backgroundVideo;
    background.name = "พื้นหลัง";
    TimelineSegment loop;
    loop.duration = 4;
    background.segments.push_back(loop);
    back.tracks.push_back(background);
    const LayerItemRef piece = LayerItemRef::segment(loop.id);
    const std::optional<GroupMove> down = resolveGroupDrag(back, {piece}, piece, 0, FreeHover::beyondAll(false));
    ASSERT_TRUE(down);
    EXPECT_EQ(placeGroup(back, *down), "ย้าย 1 ชิ้นไปเลเยอร์ใหม่");
    EXPECT_EQ(back.tracks.back().name, "พื้นหลัง 2");
}

} // namespace
} // namespace rediv
