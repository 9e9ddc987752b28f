#include "looks/inset_frames.h"

#include <cmath>

#include <gtest/gtest.h>

#include "looks/inset_placement.h"
#include "looks/looks_fixture.h"
#include "timeline/document_builders.h"
#include "timeline/inset_metrics.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using test::LookScene;
using test::TempFolder;

TEST(InsertFramePreset, MatchingIgnoresEnabledAndNeedsExactValues) {
    InsertFrame off = InsertFrame::standard;
    off.enabled = false;
    EXPECT_EQ(InsertFramePresets::matching(off, "FFD400"), InsertFramePreset::thinWhite);
    InsertFrame wider = InsertFrame::standard;
    wider.widthPct = 0.007;
    EXPECT_EQ(InsertFramePresets::matching(wider, "FFD400"), std::nullopt);
    const InsertFrame accent = InsertFramePresets::frame(InsertFramePreset::accent, "ffd400");
    EXPECT_EQ(accent.colorHex, "FFD400");
    EXPECT_EQ(InsertFramePresets::matching(accent, "FFD400"), InsertFramePreset::accent);
    EXPECT_EQ(InsertFramePresets::frame(InsertFramePreset::accent, "yellow").colorHex, "FFFFFF");
    EXPECT_EQ(InsertFramePresets::frame(InsertFramePreset::shadowOnly, "").widthPct, 0);
}

TEST(InsetFrames, SmallInsetsAndDrawnFrames) {
    TimelineSegment clip = test::makeSegment(4);
    clip.insertFrame = InsertFrame::standard;
    for (auto [scale, small] : {std::pair{1.0, false}, {0.994, true}, {0.995, false}}) {
        clip.scale = scale;
        EXPECT_EQ(isSmallInset(clip), small) << scale;
    }
    clip.scale = 1;
    clip.keyframes = {Keyframe{UUID::random(), KeyframeProperty::scale, 0, 1.0, KeyframeEasing::linear},
                      Keyframe{UUID::random(), KeyframeProperty::scale, 2, 0.5, KeyframeEasing::linear}};
    EXPECT_TRUE(isSmallInset(clip));
    EXPECT_FALSE(InsetFrames::insertFrameDrawn(clip, 0));
    EXPECT_EQ(InsetFrames::insertFrameDrawn(clip, 1), InsertFrame::standard);
    clip.splitPrior = SplitPrior{};
    EXPECT_FALSE(InsetFrames::insertFrameDrawn(clip, 1));

    OverlayItem picture;
    picture.insertFrame = InsertFrame::standard;
    picture.widthPct = 0.995;
    EXPECT_FALSE(InsetFrames::insertFrameDrawn(picture));
    picture.widthPct = 0.99;
    EXPECT_TRUE(InsetFrames::insertFrameDrawn(picture));
}

TEST(InsetFrames, Metrics) {
    const InsertFrameMetrics m = metrics(InsertFrame::standard, 1080, 1000, 1000);
    EXPECT_NEAR(m.line, 6.48, 1e-9);
    EXPECT_NEAR(m.radius, 21.6, 1e-9);
    EXPECT_NEAR(m.shadowBlur, 20.52, 1e-9);
    EXPECT_NEAR(m.shadowDrop, 9.72, 1e-9);
    EXPECT_NEAR(m.shadowOpacity, 0.475, 1e-9);
    EXPECT_EQ(metrics(InsertFrame::standard, 1080, 20, 10).radius, 5);
}

TEST(InsetFrames, AccentColour) {
    TempFolder folder;
    LookScene scene(folder.path);
    EXPECT_EQ(InsetFrames::accentHex(scene.doc()), "FFD400");
    scene.item(scene.caption1).highlightColorHex = " #c6ff00";
    EXPECT_EQ(InsetFrames::accentHex(scene.doc()), "C6FF00");
    scene.item(scene.caption1).highlightColorHex = "green";
    scene.item(scene.caption2).highlightColorHex = "00FF00";
    EXPECT_EQ(InsetFrames::accentHex(scene.doc()), "FFD400");
    scene.item(scene.caption1).cutAway = OverlayCutAway{};
    EXPECT_EQ(InsetFrames::accentHex(scene.doc()), "00FF00");
    EXPECT_EQ(InsetFrames::accentHex(TimelineDocument{}), "FFD400");
}

TEST(InsetFrames, ApplyToAllAndItsUndoNames) {
    TempFolder folder;
    LookScene scene(folder.path);
    TimelineDocument& d = scene.doc();
    // The parked clip, the framed inset and the locked one are targets; the split cell and the main shots are not.
    EXPECT_EQ(InsetFrames::insertFrameTargets(d, {}), 3u);
    EXPECT_EQ(InsetFrames::insertFrameTargets(d, {scene.picture, scene.title}), 4u);

    const InsertFrame thick = InsertFramePresets::frame(InsertFramePreset::thickWhite, "");
    EXPECT_EQ(InsetFrames::applyInsertFrameToAll(d, thick, {scene.picture}), "ใส่กรอบภาพซ้อน 4 ชิ้น");
    EXPECT_EQ(d.insertFrameDefault, thick);
    EXPECT_EQ(scene.item(scene.picture).insertFrame, thick);
    EXPECT_FALSE(scene.item(scene.gif).insertFrame);
    EXPECT_FALSE(scene.segment(scene.splitCell).insertFrame);
    EXPECT_EQ(InsetFrames::applyInsertFrameToAll(d, thick, {scene.picture}), std::nullopt);
    d.insertFrameDefault.reset();
    EXPECT_EQ(InsetFrames::applyInsertFrameToAll(d, thick, {}), "ตั้งกรอบเริ่มต้นของภาพซ้อน");
    InsertFrame disabled = thick;
    disabled.enabled = false;
    EXPECT_EQ(InsetFrames::applyInsertFrameToAll(d, disabled, {}), "เอากรอบภาพซ้อนออก 3 ชิ้น");
    EXPECT_EQ(scene.item(scene.picture).insertFrame, thick);
    test::expectInvariants(d);
}

TEST(InsetFrames, SetOnNamedItems) {
    TempFolder folder;
    LookScene scene(folder.path);
    TimelineDocument& d = scene.doc();
    const std::vector<LayerItemRef> refs = {LayerItemRef::overlay(scene.caption1), LayerItemRef::segment(scene.shot1),
                                            LayerItemRef::effect(scene.effect)};
    EXPECT_EQ(InsetFrames::setInsertFrame(d, InsertFrame::subtle, refs), 0u);
    const std::vector<LayerItemRef> twice = {LayerItemRef::overlay(scene.picture), LayerItemRef::overlay(scene.picture),
                                             LayerItemRef::segment(scene.parked)};
    EXPECT_EQ(InsetFrames::setInsertFrame(d, InsertFrame::subtle, twice), 2u);
    EXPECT_EQ(InsetFrames::setInsertFrame(d, std::nullopt, twice), 2u);
    EXPECT_FALSE(scene.item(scene.picture).insertFrame);
}

TEST(InsetFrames, DrawsFramesOnlyForShownPlayingSmallInsets) {
    TempFolder folder;
    LookScene scene(folder.path);
    EXPECT_TRUE(InsetFrames::drawsInsertFrames(scene.doc()));
    scene.segment(scene.framedInset).scale = 1;
    EXPECT_FALSE(InsetFrames::drawsInsertFrames(scene.doc()));
}

TEST(InsetPlacement, LimitsAndOffsets) {
    EXPECT_DOUBLE_EQ(InsetPlacement::insetLimit(0.4), 0.3);
    EXPECT_DOUBLE_EQ(InsetPlacement::insetLimit(1), 0);
    EXPECT_NEAR(InsetPlacement::insetLimit(1.2), 0.1, 1e-12);
    EXPECT_DOUBLE_EQ(InsetPlacement::insetOffset(100, 0.5, 1920), 100.0 / 1920);
    EXPECT_DOUBLE_EQ(InsetPlacement::insetOffset(1.2, 0.5, 1920), 0.25);
    EXPECT_DOUBLE_EQ(InsetPlacement::insetOffset(1.5, 0.5, 1920), 0.25);
    EXPECT_DOUBLE_EQ(InsetPlacement::insetOffset(2, 0.5, 0), 0.25);
    EXPECT_EQ(InsetPlacement::insetOffset(INFINITY, 0.5, 1920), 0);
    EXPECT_EQ(InsetPlacement::insetOffset(NAN, 0.5, 1920), 0);
    EXPECT_EQ(InsetPlacement::insetOffset(300, 1, 1920), 0);

    TimelineSegment clip = test::makeSegment(2);
    clip.scale = 0.4;
    for (auto [x, off] : {std::pair{0.7, true}, {-0.7, true}, {0.69, false}}) {
        clip.offsetX = x;
        EXPECT_EQ(InsetPlacement::isEntirelyOffCanvas(clip), off) << x;
    }
}

TEST(InsetPlacement, PullsParkedAIClipsBack) {
    struct Row {
        const char* name;
        double scale, x, y;
        Provenance provenance;
        bool keyX;
        double wantX, wantY;
        std::size_t moved;
    };
    const Row rows[] = {
        {"ParkedRight", 0.4, 1.5, 0, Provenance::ai, false, 0.3, 0, 1},
        {"ParkedAbove", 0.4, 0.9, 1.5, Provenance::ai, false, 0.3, -0.3, 1},
        {"ParkedBelow", 0.4, 0, -1.5, Provenance::ai, false, 0, 0.3, 1},
        {"FullSize", 1, 1.5, 0, Provenance::ai, false, 0, 0, 1},
        {"Manual", 0.4, 1.5, 0, Provenance::manual, false, 1.5, 0, 0},
        {"KeyedX", 0.4, 1.5, 0, Provenance::ai, true, 1.5, 0, 0},
        {"ParkedFarther", 0.4, 2.0, 0, Provenance::ai, false, 2.0, 0, 0},
    };
    for (const Row& row : rows) {
        TimelineDocument d = test::mainTrackDocument({5});
        TimelineSegment clip = test::makeSegment(2);
        clip.scale = row.scale;
        clip.offsetX = row.x;
        clip.offsetY = row.y;
        clip.provenance = row.provenance;
        if (row.keyX)
            clip.keyframes = {Keyframe{UUID::random(), KeyframeProperty::offsetX, 0, row.x, KeyframeEasing::linear}};
        const std::size_t track = test::addRow(d, TrackKind::overlayVideo, {clip});
        EXPECT_EQ(InsetPlacement::pullInsetsOntoCanvas(d), row.moved) << row.name;
        EXPECT_NEAR(d.tracks[track].segments[0].offsetX, row.wantX, 1e-12) << row.name;
        EXPECT_NEAR(d.tracks[track].segments[0].offsetY, row.wantY, 1e-12) << row.name;
        EXPECT_EQ(InsetPlacement::pullInsetsOntoCanvas(d), 0u) << row.name;
    }
    TimelineDocument mainOnly = test::mainTrackDocument({5});
    mainOnly.tracks[0].segments[0].scale = 0.4;
    mainOnly.tracks[0].segments[0].offsetX = 1.5;
    EXPECT_EQ(InsetPlacement::pullInsetsOntoCanvas(mainOnly), 0u);
}

} // namespace
} // namespace rediv
