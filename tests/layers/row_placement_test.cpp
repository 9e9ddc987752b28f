#include "layers/row_placement.h"

#include <functional>

#include <gtest/gtest.h>

#include "layers/layer_rows.h"
#include "layers/layers_fixture.h"

namespace rediv {
namespace {

using test::DocBuilder;

TEST(RowPlacement, FirstCaptionMakesTheCaptionRowAtTheTop) {
    DocBuilder b;
    b.itemRow("ข้อความ");
    b.mainTrack();
    const UUID c = b.caption(0, 2);
    EXPECT_EQ(assignUnplacedItems(b.doc), 1);
    ASSERT_TRUE(b.doc.captionRowID);
    EXPECT_EQ(b.doc.tracks[0].id, *b.doc.captionRowID);
    EXPECT_EQ(b.doc.tracks[0].name, "ซับ");
    EXPECT_EQ(b.overlayWithID(c).trackID, b.doc.captionRowID);
}

TEST(RowPlacement, CaptionsShareARowWithinTheSlackAndStackBelowOtherwise) {
    DocBuilder b;
    b.mainTrack();
    b.caption(0, 2);
    b.caption(1.98, 2); // overlaps by 0.02 s: same row
    b.caption(1, 2);    // clashes with both: a new row under the caption row
    assignUnplacedItems(b.doc);
    ASSERT_EQ(b.doc.tracks.size(), 3u);
    EXPECT_EQ(b.doc.overlays[0].trackID, b.doc.tracks[0].id);
    EXPECT_EQ(b.doc.overlays[1].trackID, b.doc.tracks[0].id);
    EXPECT_EQ(b.doc.overlays[2].trackID, b.doc.tracks[1].id);
    EXPECT_EQ(captionBlock(b.doc), (TrackSpan{0, 1}));
}

struct ChoiceCase {
    const char* name;
    std::function<void(DocBuilder&)> build;
    LayerItemSort sort;
    double start, end;
    RowChoice expected;
};

TEST(RowPlacement, ChoosesTheRowByTheTable) {
    const ChoiceCase cases[] = {
        {"TextTakesTheFirstTextRowWithRoom",
         [](DocBuilder& b) {
             b.text(0, 1, b.itemRow());
             b.text(0, 1, b.itemRow());
             b.mainTrack();
         },
         LayerItemSort::text, 5, 6, RowChoice::existing(0)},
        {"TextStopsAboveCoveringVideo",
         [](DocBuilder& b) {
             b.text(0, 10, b.itemRow());
             b.videoRow({{0, 10}});
             b.text(20, 1, b.itemRow()); // has room but lies below the video
             b.mainTrack();
         },
         LayerItemSort::text, 2, 3, RowChoice::insertAt(1)},
        {"FirstPictureGoesBelowTheLowestTextRow",
         [](DocBuilder& b) {
             b.text(0, 1, b.itemRow());
             b.text(0, 1, b.itemRow());
             b.mainTrack();
         },
         LayerItemSort::image, 5, 6, RowChoice::insertAt(2)},
        {"FirstEffectGoesAboveTheHighestVideoRow",
         [](DocBuilder& b) {
             b.videoRow({{0, 1}});
             b.videoRow({{3, 1}});
             b.mainTrack();
         },
         LayerItemSort::effect, 5, 6, RowChoice::insertAt(0)},
        {"FirstEffectWithoutVideoRowsSitsOnTheMainTrack",
         [](DocBuilder& b) {
             b.text(0, 1, b.itemRow());
             b.mainTrack();
         },
         LayerItemSort::effect, 5, 6, RowChoice::insertAt(1)},
        {"VideoNeverGoesAboveOverlappingWords",
         [](DocBuilder& b) {
             b.videoRow({{20, 1}});
             b.text(0, 5, b.itemRow());
             b.mainTrack();
         },
         LayerItemSort::video, 1, 2, RowChoice::insertAt(2)},
        {"LockedTextRowWithRoomIsPassedOver",
         [](DocBuilder& b) {
             const UUID row = b.itemRow();
             b.text(0, 1, row);
             b.track(row).isLocked = true;
             b.mainTrack();
         },
         LayerItemSort::text, 5, 6, RowChoice::insertAt(1)},
        {"VideoFitsBesideAClipWithinAMillisecond",
         [](DocBuilder& b) {
             b.videoRow({{0, 2}});
             b.mainTrack();
         },
         LayerItemSort::video, 1.9995, 3, RowChoice::existing(0)},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        DocBuilder b;
        c.build(b);
        EXPECT_EQ(placeNew(b.doc, c.sort, c.start, c.end), c.expected);
    }
}

TEST(RowPlacement, SecondVideoRowIsNumberedAndShapedLikeTheLowest) {
    DocBuilder b;
    const UUID first = b.videoRow({{0, 1}});
    b.track(first).isMuted = true;
    b.track(first).volume = 0.5;
    b.mainTrack();
    const std::size_t at = takeRow(b.doc, RowChoice::insertAt(0), LayerItemSort::video);
    EXPECT_EQ(at, 0u);
    EXPECT_EQ(b.doc.tracks[0].name, "ภาพแทรก 2");
    EXPECT_FALSE(b.doc.tracks[0].isItemRow);
    EXPECT_TRUE(b.doc.tracks[0].isMuted);
    EXPECT_EQ(b.doc.tracks[0].volume, 0.5);
}

TEST(RowPlacement, AssignUnplacedKeepsTheRowInvariants) {
    DocBuilder b;
    const UUID stale = UUID::random();
    const UUID texts = b.itemRow();
    b.videoRow({{2, 4}});
    b.itemRow("ว่าง"); // empty item row, dropped
    b.mainTrack({{0, 30}});
    b.doc.captionRowID = stale; // names a deleted row: cleared first
    for (int i = 0; i < 6; ++i) {
        b.caption(i * 0.7, 1.5);
        b.text(i * 0.9, 2, i % 2 ? std::optional(texts) : std::optional(stale));
        b.image(i, 3);
        b.effect(i % 2 ? VideoEffectKind::grain : VideoEffectKind::shake, i * 1.5, 2);
    }
    b.image(2.5, 1, b.doc.tracks[1].id); // clashes with the clip of its video row

    const int placed = assignUnplacedItems(b.doc);
    EXPECT_EQ(placed, 6 + 3 + 6 + 6);
    EXPECT_EQ(test::brokenRowInvariant(b.doc), std::nullopt);
    EXPECT_NE(b.doc.captionRowID, stale);
}

TEST(RowPlacement, AssignUnplacedOnPlacedItemsStillTidies) {
    DocBuilder b;
    const UUID row = b.itemRow();
    b.itemRow();
    b.mainTrack();
    b.text(0, 2, row);
    b.text(1, 2, row);
    EXPECT_EQ(assignUnplacedItems(b.doc), 0);
    EXPECT_EQ(b.doc.tracks.size(), 3u); // one empty row dropped, one new row for the clash
    EXPECT_EQ(test::brokenRowInvariant(b.doc), std::nullopt);
}

TEST(RowPlacement, OverlapsMoveBelowInTheCaptionBlockAndAboveElsewhere) {
    DocBuilder b;
    const UUID captions = b.itemRow("ซับ");
    const UUID texts = b.itemRow();
    b.mainTrack();
    b.doc.captionRowID = captions;
    for (int i = 0; i < 3; ++i)
        b.caption(i * 0.5, 2, captions);
    for (int i = 0; i < 3; ++i)
        b.text(i * 0.5, 2, texts);
    EXPECT_EQ(resolveRowOverlaps(b.doc), 3 + 3);
    ASSERT_EQ(b.doc.tracks.size(), 7u);
    // Captions: rows 0, 1, 2 in start order; texts: the earliest stays lowest.
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        EXPECT_EQ(b.doc.overlays[k].trackID, b.doc.tracks[k].id);
        EXPECT_EQ(b.doc.overlays[3 + k].trackID, b.doc.tracks[5 - k].id);
    }
}

// A hand-edited file may repeat an overlay id: the clashing one moves, the
// other stays, and the fix ends (it used to move the other one forever).
TEST(RowPlacement, DuplicateIdsStillMoveTheClashingItem) {
    DocBuilder b;
    const UUID texts = b.itemRow();
    b.mainTrack();
    const UUID shared = b.text(0, 1, texts);
    b.text(5, 2, texts);
    b.text(6, 2, texts);
    b.doc.overlays.back().id = shared;
    const std::size_t rows = b.doc.tracks.size();
    EXPECT_EQ(resolveRowOverlaps(b.doc), 1);
    EXPECT_EQ(b.doc.tracks.size(), rows + 1);
    EXPECT_EQ(b.doc.overlays[0].trackID, texts);
    EXPECT_EQ(b.doc.overlays[1].trackID, texts);
    EXPECT_NE(b.doc.overlays[2].trackID, texts);
}

TEST(RowPlacement, OverlayOnAVideoClipLeavesTheRow) {
    DocBuilder b;
    const UUID row = b.videoRow({{0, 5}});
    b.mainTrack();
    const UUID picture = b.image(1, 1, row);
    EXPECT_EQ(resolveRowOverlaps(b.doc), 1);
    EXPECT_NE(b.overlayWithID(picture).trackID, row);
    EXPECT_EQ(b.track(row).segments.size(), 1u);
}

TEST(RowPlacement, KindSwitchHidesOnlyRowsOfThatKind) {
    DocBuilder b;
    const UUID texts = b.itemRow();
    const UUID mixed = b.itemRow();
    b.text(0, 1, texts);
    b.text(0, 1, mixed);
    b.image(3, 1, mixed);
    setOverlayKindHidden(b.doc, OverlayKind::text, true);
    setOverlayKindHidden(b.doc, OverlayKind::text, true);
    EXPECT_EQ(b.doc.hiddenOverlayKinds, std::vector<OverlayKind>{OverlayKind::text});
    EXPECT_TRUE(b.track(texts).isHidden);
    EXPECT_FALSE(b.track(mixed).isHidden);
}

TEST(RowPlacement, MovingTheTopRowUpDoesNothing) {
    DocBuilder b;
    const UUID top = b.itemRow("a");
    b.mainTrack();
    const UUID lower = b.itemRow("b");
    EXPECT_FALSE(moveLayerRow(b.doc, top, true));
    EXPECT_EQ(moveLayerRow(b.doc, top, false), "ย้ายเลเยอร์ลง");
    EXPECT_EQ(b.doc.tracks[0].id, lower); // the main track between them stays put
    EXPECT_EQ(b.doc.tracks[1].kind, TrackKind::primaryVideo);
}

} // namespace
} // namespace rediv
