#include "layers/layer_rows.h"

#include <gtest/gtest.h>

#include "layers/layers_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using test::DocBuilder;

TEST(LayerRows, DocumentWithoutLayerRowsHasNoCaptionBlock) {
    DocBuilder b;
    b.mainTrack();
    b.audioRow();
    b.doc.captionRowID = b.doc.tracks[0].id; // names a track of another kind
    EXPECT_TRUE(layerRowIndices(b.doc).empty());
    EXPECT_FALSE(captionBlock(b.doc));
    EXPECT_EQ(rowDisplayNames(b.doc), (std::vector<std::string>{"ภาพหลัก", "เสียง"}));
}

TEST(LayerRows, CaptionBlockExtendsOverCaptionOnlyItemRows) {
    struct Case {
        const char* name;
        int secondRow; // 0: captions only, 1: captions and a text, 2: video row with captions
        std::size_t expectedUpper;
    };
    const Case cases[] = {{"CaptionsOnly", 0, 1}, {"CaptionAndText", 1, 0}, {"VideoRow", 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocBuilder b;
        const UUID top = b.videoRow({}, "ซับ"); // a caption row need not be an item row
        const UUID second = c.secondRow == 2 ? b.videoRow({}) : b.itemRow();
        b.mainTrack();
        b.doc.captionRowID = top;
        b.caption(0, 1, top);
        b.caption(0, 1, second);
        if (c.secondRow == 1)
            b.text(3, 1, second);
        std::optional<TrackSpan> block = captionBlock(b.doc);
        ASSERT_TRUE(block);
        EXPECT_EQ(block->lower, 0u);
        EXPECT_EQ(block->upper, c.expectedUpper);
    }
}

TEST(LayerRows, DisplayNamesCountLayersFromTheBottom) {
    DocBuilder b;
    const UUID captions = b.itemRow("ซับ");
    const UUID captions2 = b.itemRow("ซับ");
    b.itemRow("ข้อความ");
    b.itemRow("ภาพ");
    b.videoRow({{0, 1}});
    b.mainTrack();
    b.audioRow("");
    b.doc.captionRowID = captions;
    b.caption(0, 1, captions);
    b.caption(0, 1, captions2);
    EXPECT_EQ(rowDisplayNames(b.doc), (std::vector<std::string>{"ซับ", "ซับ 2", "เลเยอร์ 3", "เลเยอร์ 2",
                                                                "เลเยอร์ 1", "ภาพหลัก", "เสียง"}));
    EXPECT_EQ(rowDisplayName(b.doc, 3), "เลเยอร์ 2");
}

TEST(LayerRows, RowItemsLeaveOutWhatDoesNotPlayButSortsCountIt) {
    DocBuilder b;
    const UUID row = b.videoRow({{0, 2}, {4, 1}});
    b.doc.tracks[0].segments[1].state = SegmentState::ignored;
    const UUID cut = b.image(0, 1, row);
    b.overlayWithID(cut).cutAway = OverlayCutAway{};
    const UUID fx = b.effect(VideoEffectKind::shake, 0, 1, row);
    b.effectWithID(fx).cutAway = OverlayCutAway{};
    b.text(5, 1, row);

    const std::vector<RowItem> items = rowItems(b.doc, 0);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].sort, LayerItemSort::video);
    EXPECT_EQ(items[1].sort, LayerItemSort::text);
    EXPECT_EQ(sortsOnRow(b.doc, 0), (std::set<LayerItemSort>{LayerItemSort::video, LayerItemSort::effect,
                                                             LayerItemSort::image, LayerItemSort::text}));
}

TEST(LayerRows, ALensZoomCoversAndAShakeDoesNot) {
    DocBuilder b;
    const UUID row = b.itemRow();
    b.effect(VideoEffectKind::zoomLens, 0, 1, row);
    b.effect(VideoEffectKind::shake, 0, 1, row);
    b.effect(VideoEffectKind::mono, 0, 1, row);
    b.effect(VideoEffectKind::vignette, 0, 1, row);
    const std::vector<RowItem> items = rowItems(b.doc, 0);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_TRUE(items[0].covers);
    EXPECT_FALSE(items[1].covers);
    EXPECT_FALSE(items[2].covers);
    EXPECT_TRUE(items[3].covers);
}

TEST(LayerRows, MainTrackLockCountsForItsSegmentsWhichHaveNoRow) {
    DocBuilder b;
    b.mainTrack({{0, 3}});
    b.doc.tracks[0].isLocked = true;
    const LayerItemRef ref = LayerItemRef::segment(b.doc.tracks[0].segments[0].id);
    EXPECT_TRUE(isLocked(b.doc, ref));
    EXPECT_FALSE(rowOf(b.doc, ref));
    EXPECT_FALSE(isLocked(b.doc, LayerItemRef::overlay(UUID::random())));
}

TEST(LayerRows, ShowingARowLiftsTheHidingOfWhatItHolds) {
    DocBuilder b;
    const UUID row = b.itemRow();
    b.text(0, 1, row);
    b.effect(VideoEffectKind::grain, 0, 1, row);
    b.doc.hiddenOverlayKinds = {OverlayKind::text, OverlayKind::image};
    b.doc.effectsHidden = true;

    EXPECT_EQ(setRowHidden(b.doc, row, true), "ซ่อนเลเยอร์");
    EXPECT_EQ(b.doc.hiddenOverlayKinds.size(), 2u);
    EXPECT_TRUE(b.doc.effectsHidden);
    EXPECT_EQ(setRowHidden(b.doc, row, false), "แสดงเลเยอร์");
    EXPECT_EQ(b.doc.hiddenOverlayKinds, std::vector<OverlayKind>{OverlayKind::image});
    EXPECT_FALSE(b.doc.effectsHidden);
    EXPECT_FALSE(b.track(row).isHidden);
}

TEST(LayerRows, LockingNamesTheChangeAndIgnoresUnknownIDs) {
    DocBuilder b;
    const UUID row = b.itemRow();
    const TimelineDocument before = b.doc;
    EXPECT_FALSE(setRowLocked(b.doc, UUID::random(), true));
    EXPECT_EQ(b.doc, before);
    EXPECT_EQ(setRowLocked(b.doc, row, true), "ล็อกเลเยอร์");
    EXPECT_EQ(setRowLocked(b.doc, row, false), "ปลดล็อกเลเยอร์");
}

TEST(LayerItemRef, JSONFormRoundTripsAndNeedsExactlyOneKey) {
    const LayerItemRef ref = LayerItemRef::effect(UUID::random());
    Result<LayerItemRef> back = decodeLayerItemRef(encodeLayerItemRef(ref));
    ASSERT_OK(back);
    EXPECT_EQ(*back, ref);

    const std::string id = UUID::random().uuidString();
    Result<JSONValue> both = parseJSON(R"({"overlay":{"_0":")" + id + R"("},"effect":{"_0":")" + id + R"("}})");
    ASSERT_OK(both);
    Result<LayerItemRef> refused = decodeLayerItemRef(*both);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "Invalid number of keys found, expected one.");
    Result<JSONValue> none = parseJSON(R"({"other":{}})");
    ASSERT_OK(none);
    EXPECT_FALSE(decodeLayerItemRef(*none).ok());
}

} // namespace
} // namespace rediv
