#include "layers/layer_drag.h"

#include <gtest/gtest.h>

#include "layers/layer_rows.h"
#include "layers/layers_fixture.h"

namespace rediv {
namespace {

using test::DocBuilder;

TEST(LayerDrag, AClipOnItsRowStopsAtNeighboursOrJumpsPast) {
    DocBuilder b;
    b.videoRow({{0, 2}, {4, 2}, {10, 2}});
    b.mainTrack({{0, 20}});
    const UUID clip = b.doc.tracks[0].segments[0].id;
    struct Case {
        const char* name;
        double wanted;
        FreeDrop expected;
    };
    const Case cases[] = {
        {"Fits", 1.5, {1.5, FreeTarget::ownRow(), false}},
        {"FlushAgainstTheNearEdge", 3, {2, FreeTarget::ownRow(), true}},
        {"PastTheFarEdgeTakesTheWantedStart", 7, {7, FreeTarget::ownRow(), false}},
        {"PastTheFarEdgeStopsAtTheNextNeighbour", 9, {8, FreeTarget::ownRow(), true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FreeDrop> drop = resolveFreeDrag(b.doc, clip, c.wanted, FreeHover::ownRow());
        ASSERT_TRUE(drop);
        EXPECT_EQ(drop->start, c.expected.start);
        EXPECT_EQ(drop->stuck, c.expected.stuck);
        EXPECT_EQ(drop->target, c.expected.target);
    }
}

TEST(LayerDrag, AnOverlappingClipDoesNotBlock) {
    DocBuilder b;
    b.videoRow({{0, 3}, {2, 3}});
    const UUID clip = b.doc.tracks[0].segments[0].id;
    std::optional<FreeDrop> drop = resolveFreeDrag(b.doc, clip, 1, FreeHover::ownRow());
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->start, 1);
    EXPECT_FALSE(drop->stuck);
}

TEST(LayerDrag, TinyOwnRowMovesChangeNothing) {
    DocBuilder b;
    const UUID row = b.itemRow();
    const UUID text = b.text(4, 1, row);
    const TimelineDocument before = b.doc;
    EXPECT_FALSE(placeLayerItem(b.doc, LayerItemRef::overlay(text), {4.0005, FreeTarget::ownRow(), false}));
    EXPECT_EQ(b.doc, before);
    EXPECT_EQ(placeLayerItem(b.doc, LayerItemRef::overlay(text), {5, FreeTarget::ownRow(), false}), "ย้ายภาพซ้อน");
}

TEST(LayerDrag, HoverKindsDecideBetweenShiftAndNewRow) {
    DocBuilder b;
    const UUID busy = b.itemRow();
    const UUID own = b.itemRow();
    b.text(0, 4, busy);
    const UUID text = b.text(2, 1, own);
    const LayerItemRef ref = LayerItemRef::overlay(text);

    std::optional<FreeDrop> onRow = resolveLayerDrag(b.doc, ref, 2, FreeHover::onTrack(busy));
    ASSERT_TRUE(onRow);
    EXPECT_EQ(*onRow, (FreeDrop{4, FreeTarget::onTrack(busy), true}));

    std::optional<FreeDrop> orNew = resolveLayerDrag(b.doc, ref, 2, FreeHover::rowOrNewRow(busy, true));
    ASSERT_TRUE(orNew);
    EXPECT_EQ(*orNew, (FreeDrop{2, FreeTarget::newLayerBeside(busy, true), false}));

    // Alone on its row, a new row between its row and the one above changes nothing.
    std::optional<FreeDrop> between = resolveLayerDrag(b.doc, ref, 2, FreeHover::newRowBeside(busy, false));
    ASSERT_TRUE(between);
    EXPECT_EQ(between->target, FreeTarget::ownRow());
}

TEST(LayerDrag, CaptionsStayInTheCaptionBlock) {
    DocBuilder b;
    const UUID captions = b.itemRow("ซับ");
    const UUID texts = b.itemRow();
    b.mainTrack();
    b.doc.captionRowID = captions;
    const UUID caption = b.caption(0, 2, captions);
    b.text(5, 1, texts);
    const LayerItemRef ref = LayerItemRef::overlay(caption);

    std::optional<FreeDrop> up = resolveLayerDrag(b.doc, ref, 0, FreeHover::beyondAll(true));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->target, FreeTarget::ownRow());

    std::optional<FreeDrop> down = resolveLayerDrag(b.doc, ref, 0, FreeHover::onTrack(texts));
    ASSERT_TRUE(down);
    EXPECT_EQ(*down, (FreeDrop{0, FreeTarget::newLayerBeside(captions, false), false}));
    EXPECT_EQ(placeLayerItem(b.doc, ref, *down), "ย้ายลงเลเยอร์ใหม่");
    EXPECT_EQ(b.doc.tracks[1].name, "ซับ");
    EXPECT_EQ(b.overlayWithID(caption).trackID, b.doc.tracks[1].id);
}

TEST(LayerDrag, ASegmentMovedOntoAnItemRowMakesItAVideoRow) {
    DocBuilder b;
    const UUID items = b.itemRow();
    b.text(0, 1, items);
    const UUID video = b.videoRow({{3, 1}});
    b.videoRow({{9, 1}});
    const UUID clip = b.track(video).segments[0].id;
    EXPECT_EQ(placeLayerItem(b.doc, LayerItemRef::segment(clip), {3, FreeTarget::onTrack(items), false}),
              "ย้ายไปอีกเลเยอร์");
    EXPECT_FALSE(b.track(items).isItemRow);
    EXPECT_EQ(b.indexOf(video), b.doc.tracks.size()); // the emptied video row is gone
}

TEST(LayerDrag, ASoundClipDroppedOnANewRowGetsANamedSoundRow) {
    DocBuilder b;
    const UUID voices = b.audioRow("เสียงพากย์");
    TimelineSegment voice;
    voice.sourceURL = "file:///media/voice.wav";
    voice.duration = 2;
    voice.voiceOver = true;
    b.track(voices).segments = {voice, voice};
    b.track(voices).segments[1].id = UUID::random();
    b.track(voices).segments[1].timelineStart = 5;
    b.track(voices).volume = 0.7;
    const UUID moved = b.track(voices).segments[1].id;
    std::optional<FreeDrop> drop = resolveFreeDrag(b.doc, moved, 5, FreeHover::newRowBeside(voices, false));
    ASSERT_TRUE(drop);
    EXPECT_EQ(placeFree(b.doc, moved, *drop), "ย้ายลงเลเยอร์ใหม่");
    ASSERT_EQ(b.doc.tracks.size(), 2u);
    EXPECT_EQ(b.doc.tracks[1].name, "เสียงพากย์ 2");
    EXPECT_EQ(b.doc.tracks[1].volume, 0.7);
}

} // namespace
} // namespace rediv
