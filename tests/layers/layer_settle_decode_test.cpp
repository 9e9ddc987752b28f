#include <gtest/gtest.h>

#include <algorithm>
#include <any>

#include "layers/document_access.h"
#include "layers/layer_rows.h"
#include "layers/layers_fixture.h"
#include "timeline/timeline_json.h"

namespace rediv {
namespace {

using test::DocBuilder;

// A document of the older form: items carry stacking numbers and no rows.
JSONValue oldFormTimeline() {
    DocBuilder b;
    b.mainTrack({{0, 20}});
    const UUID early = b.text(0, 4);
    const UUID late = b.text(1, 4);
    b.overlayWithID(early).layer = 0;
    b.overlayWithID(late).layer = 2;
    b.caption(0, 3);
    b.effect(VideoEffectKind::grain, 2, 2);
    return JSONCoding<TimelineDocument>::encode(b.doc);
}

TimelineDocument decoded(const JSONValue& json, std::optional<std::any> skip) {
    JSONDecoder decoder;
    if (skip)
        decoder.setUserInfo(std::string(redivSkipLayerSettle), *skip);
    Result<TimelineDocument> doc = JSONCoding<TimelineDocument>::decode(json, decoder);
    EXPECT_TRUE(doc.ok());
    return doc.ok() ? *doc : TimelineDocument{};
}

TEST(LayerSettle, AnOldDocumentComesOutOfEveryReadOnRows) {
    const JSONValue json = oldFormTimeline();
    for (const std::optional<std::any>& flag :
         {std::optional<std::any>{}, std::optional<std::any>(false), std::optional<std::any>(std::string("true"))}) {
        const TimelineDocument doc = decoded(json, flag);
        EXPECT_EQ(test::brokenRowInvariant(doc), std::nullopt);
        EXPECT_EQ(layerRowIndices(doc).size(), 4u); // caption, two text lanes, effects
        for (const OverlayItem& overlay : doc.overlays)
            EXPECT_FALSE(overlay.layer);
        ASSERT_TRUE(doc.captionRowID);
    }
}

TEST(LayerSettle, TheSkipFlagLeavesTheOldFormAlone) {
    const TimelineDocument doc = decoded(oldFormTimeline(), std::any(true));
    EXPECT_TRUE(layerRowIndices(doc).empty());
    for (const OverlayItem& overlay : doc.overlays)
        EXPECT_FALSE(overlay.trackID);
}

TEST(LayerSettle, ReadingIsDeterministicAndSettledDocumentsAreAFixedPoint) {
    const JSONValue json = oldFormTimeline();
    const TimelineDocument first = decoded(json, std::nullopt);
    const TimelineDocument second = decoded(json, std::nullopt);
    EXPECT_EQ(first, second);
    const JSONValue written = JSONCoding<TimelineDocument>::encode(first);
    EXPECT_EQ(JSONCoding<TimelineDocument>::encode(decoded(written, std::nullopt)), written);
}

// An item row whose stored "segments" could not be read keeps it: the row is
// not dropped as empty, and the value is written back.
TEST(LayerSettle, AnItemRowHoldingAnUnreadableSegmentsValueStays) {
    DocBuilder b;
    b.mainTrack({{0, 20}});
    const UUID row = b.itemRow();
    b.text(0, 4);
    JSONValue json = JSONCoding<TimelineDocument>::encode(b.doc);
    for (JSONValue& track : json["tracks"].asArray()) {
        if (track["id"] == JSONValue(row.uuidString()))
            track["segments"] = JSONValue("not a list");
    }
    const TimelineDocument doc = decoded(json, std::nullopt);
    ASSERT_TRUE(rowIndex(doc, row));
    const JSONValue written = JSONCoding<TimelineDocument>::encode(doc);
    std::size_t kept = 0;
    for (const JSONValue& track : written.find("tracks")->asArray())
        kept += *track.find("segments") == JSONValue("not a list") ? 1 : 0;
    EXPECT_EQ(kept, 1u);
}

// A very short item that starts with a longer one of its kind goes to a row of
// its own; the row's id follows from the document, so every read agrees.
TEST(LayerSettle, AShortItemBesideALongOneGetsTheSameRowOnEveryRead) {
    DocBuilder b;
    b.mainTrack({{0, 20}});
    b.text(1, 5);
    b.text(1, 0.02);
    b.text(1, 0.01);
    for (OverlayItem& overlay : b.doc.overlays)
        overlay.trackID.reset();
    b.doc.tracks.erase(std::remove_if(b.doc.tracks.begin(), b.doc.tracks.end(),
                                      [](const TimelineTrack& t) { return isLayerRow(t); }),
                       b.doc.tracks.end());
    const JSONValue json = JSONCoding<TimelineDocument>::encode(b.doc);
    const TimelineDocument first = decoded(json, std::nullopt);
    EXPECT_EQ(first, decoded(json, std::nullopt));
    EXPECT_EQ(test::brokenRowInvariant(first), std::nullopt);
}

} // namespace
} // namespace rediv
