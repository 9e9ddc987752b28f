#include "layers/layer_rows_restore.h"

#include <gtest/gtest.h>

#include "layers/layer_rows.h"
#include "layers/layers_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using test::DocBuilder;

// A caption row, a text row and an effect row over the main track.
struct Sample {
    DocBuilder b;
    UUID captions, texts, effects, caption, text, fx;

    Sample() {
        captions = b.itemRow("ซับ");
        texts = b.itemRow("ข้อความ");
        effects = b.itemRow("เอฟเฟกต์");
        b.mainTrack({{0, 10}});
        b.doc.captionRowID = captions;
        caption = b.caption(0, 2, captions);
        text = b.text(1, 2, texts);
        fx = b.effect(VideoEffectKind::grain, 0, 3, effects);
    }
};

TEST(LayerRowRecord, NothingWorthKeepingGivesNoRecord) {
    DocBuilder b;
    b.itemRow("ชื่อ");
    b.doc.tracks[0].isHidden = true;
    b.mainTrack();
    EXPECT_FALSE(layerRowRecord(b.doc));

    b.doc.tracks[0].isLocked = true;
    std::optional<LayerRowRecord> record = layerRowRecord(b.doc);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->rows.size(), 1u);
    EXPECT_FALSE(record->caption);
    EXPECT_TRUE(record->items.empty());
}

TEST(LayerRowRecord, AnUnchangedDocumentRestoresNothing) {
    Sample s;
    std::optional<LayerRowRecord> record = layerRowRecord(s.b.doc);
    ASSERT_TRUE(record);
    const TimelineDocument before = s.b.doc;
    EXPECT_FALSE(restoreLayerRows(s.b.doc, *record));
    EXPECT_EQ(s.b.doc, before);
}

TEST(LayerRowRecord, RemovedRowsComeBackInTheRecordedOrder) {
    Sample s;
    s.b.track(s.texts).isLocked = true;
    const LayerRowRecord record = *layerRowRecord(s.b.doc);
    const TimelineDocument before = s.b.doc;
    // An older build dropped the rows and the items' rows.
    TimelineDocument& doc = s.b.doc;
    doc.tracks.erase(doc.tracks.begin(), doc.tracks.begin() + 3);
    for (OverlayItem& overlay : doc.overlays)
        overlay.trackID.reset();
    doc.effects[0].trackID.reset();
    doc.captionRowID.reset();

    EXPECT_TRUE(restoreLayerRows(doc, record));
    EXPECT_EQ(doc, before);
}

TEST(LayerRowRecord, RestoreFollowsTheRecordOnLocksButKeepsNamesAndHiding) {
    Sample s;
    const LayerRowRecord record = *layerRowRecord(s.b.doc);
    s.b.track(s.texts).isLocked = true;
    s.b.track(s.texts).name = "ใหม่";
    s.b.track(s.texts).isHidden = true;
    EXPECT_TRUE(restoreLayerRows(s.b.doc, record));
    EXPECT_FALSE(s.b.track(s.texts).isLocked);
    EXPECT_EQ(s.b.track(s.texts).name, "ใหม่");
    EXPECT_TRUE(s.b.track(s.texts).isHidden);
}

TEST(LayerRowRecord, UnwantedRowsAreNotRecreatedAndUnlistedItemsArePlacedAgain) {
    Sample s;
    LayerRowRecord record = *layerRowRecord(s.b.doc);
    const UUID unwanted = UUID::random();
    record.rows.push_back({unwanted, "ไม่มีใครใช้", true, false, false});
    std::erase_if(record.items, [&](const LayerRowRecord::Item& item) { return item.id == s.text; });
    s.b.overlayWithID(s.caption).trackID.reset(); // out of step
    EXPECT_TRUE(restoreLayerRows(s.b.doc, record));
    EXPECT_FALSE(rowIndex(s.b.doc, unwanted));
    EXPECT_EQ(s.b.overlayWithID(s.caption).trackID, s.captions);
    // The text sat on a recorded row that the record does not list it on.
    ASSERT_TRUE(s.b.overlayWithID(s.text).trackID);
    EXPECT_NE(s.b.overlayWithID(s.text).trackID, s.texts);
    EXPECT_EQ(test::brokenRowInvariant(s.b.doc), std::nullopt);
}

TEST(LayerRowRecord, RecreatedRowGoesAboveTheMainTrackOrToTheTop) {
    for (bool withMain : {true, false}) {
        SCOPED_TRACE(withMain);
        DocBuilder b;
        b.audioRow("เสียง");
        if (withMain)
            b.mainTrack();
        const UUID row = UUID::random();
        const UUID text = b.text(0, 1);
        LayerRowRecord record;
        record.rows = {{row, "ข้อความเก่า", true, false, false}};
        record.items = {{text, row}};
        EXPECT_TRUE(restoreLayerRows(b.doc, record));
        const std::size_t expected = withMain ? 1 : 0;
        ASSERT_LT(expected, b.doc.tracks.size());
        EXPECT_EQ(b.doc.tracks[expected].id, row);
        EXPECT_EQ(b.doc.tracks[expected].name, "ข้อความเก่า");
        EXPECT_EQ(b.overlayWithID(text).trackID, row);
    }
}

TEST(LayerRowRecord, ARecordedItemRowHoldingSegmentsComesBackAsAVideoRow) {
    Sample s;
    const LayerRowRecord record = *layerRowRecord(s.b.doc);
    s.b.track(s.effects).segments = s.b.doc.tracks[3].segments;
    s.b.track(s.effects).segments[0].id = UUID::random();
    s.b.track(s.effects).isItemRow = true; // out of step: an item row with segments
    EXPECT_TRUE(restoreLayerRows(s.b.doc, record));
    EXPECT_FALSE(s.b.track(s.effects).isItemRow);
}

TEST(LayerRowRecord, RepeatedRowIDsAreRemovedWhenEmpty) {
    Sample s;
    const LayerRowRecord record = *layerRowRecord(s.b.doc);
    TimelineTrack copy = s.b.track(s.texts);
    s.b.doc.tracks.insert(s.b.doc.tracks.begin(), copy);
    EXPECT_TRUE(restoreLayerRows(s.b.doc, record));
    EXPECT_EQ(s.b.doc.tracks.size(), 4u);
    EXPECT_EQ(s.b.doc.tracks[1].id, s.texts);
}

TEST(LayerRowsSidecar, BuildsFromEveryTimelineAndRestoresByVariantID) {
    Sample open;
    Sample variant;
    DocBuilder bare;
    bare.mainTrack();
    const UUID variantID = UUID::random();
    LayerRowsTimelines timelines{&open.b.doc, &bare.doc, {{UUID::random(), nullptr}, {variantID, &variant.b.doc}}};
    std::optional<LayerRowsSidecar> sidecar =
        layerRowsSidecar({&open.b.doc, &bare.doc, {{UUID::random(), nullptr}, {variantID, &variant.b.doc}}});
    ASSERT_TRUE(sidecar);
    EXPECT_TRUE(sidecar->timeline);
    EXPECT_FALSE(sidecar->mainTimeline);
    ASSERT_TRUE(sidecar->variants);
    ASSERT_EQ(sidecar->variants->size(), 1u);
    EXPECT_EQ(sidecar->variants->front().id, variantID);

    EXPECT_EQ(restoreLayerRows(timelines, *sidecar), 0);
    variant.b.doc.overlays[0].trackID.reset();
    sidecar->variants->push_back({UUID::random(), LayerRowRecord{}}); // names no variant: skipped
    EXPECT_EQ(restoreLayerRows(timelines, *sidecar), 1);
    EXPECT_EQ(variant.b.doc.overlays[0].trackID, variant.captions);

    EXPECT_FALSE(layerRowsSidecar({&bare.doc, nullptr, {}}));
}

} // namespace
} // namespace rediv
