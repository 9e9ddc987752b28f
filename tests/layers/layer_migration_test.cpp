#include "layers/layer_migration.h"

#include <gtest/gtest.h>

#include "layers/layer_rows.h"
#include "layers/layers_fixture.h"

namespace rediv {
namespace {

using test::DocBuilder;

std::vector<std::string> trackNames(const TimelineDocument& doc) {
    std::vector<std::string> names;
    for (const TimelineTrack& track : doc.tracks)
        names.push_back(track.name);
    return names;
}

TEST(LayerMigration, DocumentsWithoutItemsOrWithOnePlacedItemAreNotMigrated) {
    DocBuilder empty;
    empty.mainTrack();
    EXPECT_FALSE(needsLayerMigration(empty.doc));
    EXPECT_FALSE(migrateToLayerRows(empty.doc));

    DocBuilder mixed;
    const UUID row = mixed.itemRow();
    mixed.mainTrack();
    mixed.text(0, 1, row);
    const UUID loose = mixed.text(0, 1);
    EXPECT_FALSE(needsLayerMigration(mixed.doc));
    settleLayersAfterDecode(mixed.doc);
    EXPECT_TRUE(mixed.overlayWithID(loose).trackID);
    EXPECT_EQ(test::brokenRowInvariant(mixed.doc), std::nullopt);
}

TEST(LayerMigration, ItemsNamingOnlyGoneRowsAreMigratedAgain) {
    DocBuilder b;
    b.mainTrack();
    b.text(0, 1, UUID::random());
    b.effect(VideoEffectKind::grain, 0, 1, UUID::random());
    EXPECT_TRUE(needsLayerMigration(b.doc));
    std::optional<LayerMigrationReport> report = migrateToLayerRows(b.doc);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->rowsCreated, 2);
    EXPECT_EQ(trackNames(b.doc), (std::vector<std::string>{"ข้อความ", "เอฟเฟกต์", "วิดีโอ"}));
}

TEST(LayerMigration, OverlappingTextsKeepTheLaterOneOnTop) {
    DocBuilder b;
    b.mainTrack();
    const UUID early = b.text(0, 4);
    const UUID late = b.text(1, 4);
    b.overlayWithID(early).layer = 0;
    b.overlayWithID(late).layer = 2; // lanes 0 and 2: no empty row between
    std::optional<LayerMigrationReport> report = migrateToLayerRows(b.doc);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->rowsCreated, 2);
    EXPECT_EQ(report->flippedPairs, 0);
    EXPECT_EQ(report->order, std::vector<OverlayKind>{OverlayKind::text});
    EXPECT_EQ(trackNames(b.doc), (std::vector<std::string>{"ข้อความ", "ข้อความ 2", "วิดีโอ"}));
    EXPECT_EQ(b.overlayWithID(late).trackID, b.doc.tracks[0].id);
    EXPECT_EQ(b.overlayWithID(early).trackID, b.doc.tracks[1].id);
    EXPECT_FALSE(b.overlayWithID(late).layer);
}

TEST(LayerMigration, ThreeCaptionsOverTheSameTimeGetThreeCaptionRows) {
    DocBuilder b;
    b.mainTrack();
    for (int i = 0; i < 3; ++i)
        b.caption(0, 2);
    std::optional<LayerMigrationReport> report = migrateToLayerRows(b.doc);
    ASSERT_TRUE(report);
    EXPECT_EQ(trackNames(b.doc), (std::vector<std::string>{"ซับ", "ซับ 2", "ซับ 3", "วิดีโอ"}));
    EXPECT_EQ(b.doc.captionRowID, b.doc.tracks[0].id);
}

TEST(LayerMigration, KindsWithoutPairsKeepTheNaturalOrder) {
    DocBuilder b;
    b.mainTrack();
    b.image(0, 1);
    b.text(2, 1);
    b.caption(4, 1);
    std::optional<LayerMigrationReport> report = migrateToLayerRows(b.doc);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->order, (std::vector<OverlayKind>{OverlayKind::caption, OverlayKind::text, OverlayKind::image}));
    EXPECT_EQ(report->flippedPairs, 0);
    EXPECT_EQ(trackNames(b.doc), (std::vector<std::string>{"ซับ", "ข้อความ", "ภาพ", "วิดีโอ"}));
}

TEST(LayerMigration, PairsNeedTimeOverlapBeyondTheSlackAndTouchingBoxes) {
    struct Case {
        const char* name;
        double secondStart;
        double secondCenterX;
        bool hookCard;
        int rows; // the two texts share a row unless they form a pair kept apart
    };
    // Texts are 0.18 of the width wide; centres 0.82 and 0.2 are far apart.
    const Case cases[] = {
        {"OverlapAndSameBox", 1, 0.82, false, 2},
        {"WithinTheSlack", 3.99, 0.82, false, 1},
        {"BoxesApart", 1, 0.2, false, 2},
        {"HookCardCoversTheFrame", 1, 0.2, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocBuilder b;
        b.mainTrack();
        b.text(0, 4);
        const UUID second = b.text(c.secondStart, 4);
        b.overlayWithID(second).centerX = c.secondCenterX;
        if (c.hookCard)
            b.overlayWithID(second).titleStyle = TitleStyle::hookCard;
        std::optional<LayerMigrationReport> report = migrateToLayerRows(b.doc);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->rowsCreated, c.rows);
        EXPECT_EQ(report->flippedPairs, 0);
    }
}

TEST(LayerMigration, BoxesApartAreNotReordered) {
    DocBuilder b;
    b.mainTrack();
    const UUID first = b.text(0, 4);
    const UUID second = b.text(1, 4);
    b.overlayWithID(second).centerX = 0.2;
    migrateToLayerRows(b.doc);
    // No pair: lanes keep their packed order, the earlier text on top.
    EXPECT_EQ(b.overlayWithID(first).trackID, b.doc.tracks[0].id);
    EXPECT_EQ(b.overlayWithID(second).trackID, b.doc.tracks[1].id);
}

TEST(LayerMigration, CutAwayOverlaysJoinLaneZero) {
    DocBuilder b;
    b.mainTrack();
    const UUID cut = b.image(0, 5);
    b.overlayWithID(cut).cutAway = OverlayCutAway{};
    const UUID cutText = b.text(0, 5);
    b.overlayWithID(cutText).cutAway = OverlayCutAway{};
    const UUID text = b.text(1, 2);
    migrateToLayerRows(b.doc);
    EXPECT_EQ(trackNames(b.doc), (std::vector<std::string>{"ข้อความ", "ภาพ", "วิดีโอ"}));
    EXPECT_EQ(b.overlayWithID(cutText).trackID, b.overlayWithID(text).trackID);
}

TEST(LayerMigration, OnlyEffectsGiveEffectRowsAndAnEmptyOrder) {
    DocBuilder b;
    b.mainTrack();
    b.effect(VideoEffectKind::grain, 0, 3);
    b.effect(VideoEffectKind::snow, 1, 3);
    b.doc.effectsHidden = true;
    std::optional<LayerMigrationReport> report = migrateToLayerRows(b.doc);
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->order.empty());
    EXPECT_EQ(report->flippedPairs, 0); // the later effect is put on top
    EXPECT_EQ(trackNames(b.doc), (std::vector<std::string>{"เอฟเฟกต์", "เอฟเฟกต์ 2", "วิดีโอ"}));
    EXPECT_TRUE(b.doc.tracks[0].isHidden);
    EXPECT_TRUE(b.doc.tracks[1].isHidden);
    EXPECT_EQ(b.doc.effects[1].trackID, b.doc.tracks[0].id);
}

TEST(LayerMigration, HiddenKindsGiveHiddenRows) {
    DocBuilder b;
    b.mainTrack();
    const UUID text = b.text(0, 1);
    const UUID image = b.image(0, 1);
    b.doc.hiddenOverlayKinds = {OverlayKind::image};
    migrateToLayerRows(b.doc);
    EXPECT_FALSE(b.track(*b.overlayWithID(text).trackID).isHidden);
    EXPECT_TRUE(b.track(*b.overlayWithID(image).trackID).isHidden);
    EXPECT_EQ(b.doc.hiddenOverlayKinds, std::vector<OverlayKind>{OverlayKind::image});
}

TEST(LayerMigration, CopiesOfOneDocumentGetIdenticalRowIDs) {
    DocBuilder b;
    b.mainTrack({{0, 20}});
    b.audioRow("เพลง");
    for (int i = 0; i < 8; ++i) {
        b.caption(i * 1.1, 1.5);
        b.text(i * 0.8, 2);
        b.image(i * 1.7, 3);
        b.effect(VideoEffectKind::confetti, i * 0.6, 1);
    }
    TimelineDocument first = b.doc;
    TimelineDocument second = b.doc;
    settleLayersAfterDecode(first);
    settleLayersAfterDecode(second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(test::brokenRowInvariant(first), std::nullopt);
    // And a row id follows from its lane's first item, not from chance.
    const UUID& caption = b.doc.overlays[0].id;
    UUID expected = caption;
    expected.bytes[0] ^= 0x4C;
    expected.bytes[5] ^= 0x61;
    expected.bytes[10] ^= 0x79;
    expected.bytes[15] ^= 0x72;
    EXPECT_TRUE(rowIndex(first, expected));
}

TEST(LayerMigration, AnEmptyRowWithTheDerivedIDIsReused) {
    DocBuilder b;
    b.mainTrack();
    const UUID text = b.text(0, 1);
    UUID derived = text;
    derived.bytes[0] ^= 0x4C;
    derived.bytes[5] ^= 0x61;
    derived.bytes[10] ^= 0x79;
    derived.bytes[15] ^= 0x72;
    b.doc.tracks.insert(b.doc.tracks.begin(), TimelineTrack{});
    b.doc.tracks[0].id = derived;
    b.doc.tracks[0].kind = TrackKind::overlayVideo;
    b.doc.tracks[0].name = "เก่า";
    std::optional<LayerMigrationReport> report = migrateToLayerRows(b.doc);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->rowsCreated, 0);
    EXPECT_EQ(b.doc.tracks.size(), 2u);
    EXPECT_TRUE(b.doc.tracks[0].isItemRow);
    EXPECT_EQ(b.overlayWithID(text).trackID, derived);
}

} // namespace
} // namespace rediv
