#include "layers/render_plan.h"

#include <gtest/gtest.h>

#include "layers/layers_fixture.h"

namespace rediv {
namespace {

using test::DocBuilder;
using Refs = std::vector<LayerItemRef>;

TEST(LayerRenderPlan, WithoutRowsEverythingIsInTheTopBandByStart) {
    DocBuilder b;
    b.mainTrack({{0, 10}});
    const UUID late = b.text(3, 1);
    const UUID fx = b.effect(VideoEffectKind::grain, 1, 1);
    const UUID early = b.image(1, 1);
    b.effect(VideoEffectKind::shake, 0, 1); // moves the picture: never drawn
    const LayerRenderPlan plan = renderPlan(b.doc);
    EXPECT_EQ(plan.topBand, (Refs{LayerItemRef::overlay(early), LayerItemRef::effect(fx), LayerItemRef::overlay(late)}));
    EXPECT_TRUE(plan.groups.empty());
    EXPECT_EQ(plan.sandwichedCount(), 0u);
}

TEST(LayerRenderPlan, ItemsUnderVideoFormGroupsOfTheNearestCoveringRow) {
    DocBuilder b;
    const UUID top = b.itemRow();
    b.videoRow({{0, 2}});                // row 1
    const UUID textRow = b.itemRow();    // row 2
    const UUID imageRow = b.itemRow();   // row 3
    b.mainTrack({{0, 30}});
    const UUID over = b.text(1, 1, top);
    const UUID text = b.text(1, 2, textRow);
    const UUID image = b.image(2.5, 1, imageRow); // overlaps only the text's span
    const UUID edge = b.image(1.98, 2, textRow);  // 0.02 s over the video: stays on top
    const LayerRenderPlan plan = renderPlan(b.doc);
    EXPECT_EQ(plan.topBand, (Refs{LayerItemRef::overlay(edge), LayerItemRef::overlay(over)}));
    ASSERT_EQ(plan.groups.size(), 1u);
    EXPECT_EQ(plan.groups[0].under, 1u);
    EXPECT_EQ(plan.groups[0].items, (Refs{LayerItemRef::overlay(image), LayerItemRef::overlay(text)}));
    EXPECT_EQ(plan.sandwichedCount(), 2u);
}

TEST(LayerRenderPlan, HiddenAndCutAwayItemsAreLeftOut) {
    DocBuilder b;
    const UUID hiddenRow = b.videoRow({{0, 10}});
    b.track(hiddenRow).isHidden = true;
    const UUID row = b.itemRow();
    b.mainTrack();
    b.text(0, 1, hiddenRow);
    const UUID kept = b.text(0, 1, row); // the hidden row's video covers nothing
    const UUID cut = b.image(0, 1, row);
    b.overlayWithID(cut).cutAway = OverlayCutAway{};
    b.effect(VideoEffectKind::grain, 0, 1, row);
    b.doc.effectsHidden = true;
    const LayerRenderPlan plan = renderPlan(b.doc);
    EXPECT_EQ(plan.topBand, Refs{LayerItemRef::overlay(kept)});
    EXPECT_TRUE(plan.groups.empty());
}

TEST(LayerRenderPlan, OverlaysComeBeforeEffectsOfTheSameStart) {
    DocBuilder b;
    const UUID row = b.itemRow();
    b.mainTrack();
    const UUID fx = b.effect(VideoEffectKind::zoomLens, 2, 1, row);
    const UUID text = b.text(2, 1, row);
    const UUID offFx = b.effect(VideoEffectKind::snow, 2, 1);
    const UUID offText = b.text(2, 1, b.doc.tracks[1].id); // names the main track: drawn as on no row
    const LayerRenderPlan plan = renderPlan(b.doc);
    EXPECT_EQ(plan.topBand, (Refs{LayerItemRef::overlay(text), LayerItemRef::effect(fx),
                                  LayerItemRef::overlay(offText), LayerItemRef::effect(offFx)}));
}

} // namespace
} // namespace rediv
