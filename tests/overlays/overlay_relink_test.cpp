#include "overlays/overlay_relink.h"

#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "relink_fixture.h"

namespace rediv {
namespace {

using test::RelinkScene;

struct Place {
    double start;
    double duration;
    bool parked = false;
};

struct ClipPlace {
    double start;
    double duration;
    std::optional<bool> linkedToMain;
};

using Words = std::vector<std::pair<double, double>>;

struct EditRow {
    const char* name;
    std::function<void(RelinkScene&)> edit;
    Place titleOnOne, titleOverTwo, caption, parked, effect;
    Words words;
    ClipPlace broll, music, whoosh;
    // An earlier edit, relinked on its own before the row's edit.
    std::function<void(RelinkScene&)> earlier = {};
};

void cutMiddleShot(RelinkScene& s) {
    s.shot(1).state = SegmentState::ignored;
    s.doc.relayout();
}

// Runs an edit of the scene followed by the relink step.
void editAndRelink(RelinkScene& s, const std::function<void(RelinkScene&)>& edit) {
    const TimelineDocument before = s.doc;
    edit(s);
    relinkOverlays(s.doc, before);
}

const Words kSameWords{{0, 0.5}, {0.5, 1}, {1.5, 2}};

const EditRow kEdits[] = {
    {"cut", cutMiddleShot, {5, 2, true}, {3, 1}, {4.5, 2, true}, {1, 1, true}, {5, 0.5}, kSameWords,
     {4.5, 2, {}}, {0, 8, false}, {5, 0.5, {}}},
    {"head trim",
     [](RelinkScene& s) {
         s.shot(0).sourceStart = 1;
         s.shot(0).duration = 3;
         s.doc.relayout();
     },
     {4, 2}, {2, 3}, {3.5, 2}, {4, 1}, {8, 0.5}, kSameWords, {7.5, 2, {}}, {0, 11, false}, {4, 0.5, {}}},
    {"reorder",
     [](RelinkScene& s) {
         std::rotate(s.doc.tracks[0].segments.begin(), s.doc.tracks[0].segments.begin() + 2,
                     s.doc.tracks[0].segments.end());
         s.doc.relayout();
     },
     {9, 2}, {7, 3}, {8.5, 2}, {9, 1}, {1, 0.5}, kSameWords, {0.5, 2, {}}, {0, 12, false}, {9, 0.5, {}}},
    {"speed",
     [](RelinkScene& s) {
         s.shot(1).speed = 2;
         s.shot(1).duration = 2;
         s.doc.relayout();
     },
     {4.5, 1}, {3, 2}, {4.25, 1}, {4.5, 0.5}, {7, 0.5}, Words{{0, 0.25}, {0.25, 0.5}, {0.75, 1}}, {6.5, 2, {}},
     {0, 10, false}, {4.5, 0.5, {}}},
    {"gap insert",
     [](RelinkScene& s) {
         auto& shots = s.doc.tracks[0].segments;
         shots.insert(shots.begin() + 1, test::makeGap(2));
         s.doc.relayout();
     },
     {7, 2}, {3, 1}, {6.5, 2}, {7, 1}, {11, 0.5}, kSameWords, {10.5, 2, {}}, {0, 12, false}, {7, 0.5, {}}},
    {"restore after a cut",
     [](RelinkScene& s) {
         s.shot(1).state = SegmentState::active;
         s.doc.relayout();
     },
     {5, 2}, {3, 1}, {4.5, 2}, {5, 1}, {9, 0.5}, kSameWords, {8.5, 2, {}}, {0, 12, false}, {9, 0.5, {}},
     cutMiddleShot},
};

void expectPlace(const char* what, double start, double duration, bool parked, const Place& want) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(start, want.start, 1e-9);
    EXPECT_NEAR(duration, want.duration, 1e-9);
    EXPECT_EQ(parked, want.parked);
}

void expectClip(const char* what, const TimelineSegment& clip, const ClipPlace& want) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(clip.timelineStart, want.start, 1e-9);
    EXPECT_NEAR(clip.duration, want.duration, 1e-9);
    EXPECT_EQ(clip.linkedToMain, want.linkedToMain);
}

TEST(RelinkOverlays, ItemsAndClipsFollowTheirFootage) {
    for (const EditRow& row : kEdits) {
        SCOPED_TRACE(row.name);
        RelinkScene s;
        if (row.earlier)
            editAndRelink(s, row.earlier);
        editAndRelink(s, row.edit);
        const std::pair<RelinkScene::Item, const Place*> items[] = {{RelinkScene::titleOnOne, &row.titleOnOne},
                                                                    {RelinkScene::titleOverTwo, &row.titleOverTwo},
                                                                    {RelinkScene::caption, &row.caption},
                                                                    {RelinkScene::parked, &row.parked}};
        for (auto [which, want] : items) {
            const OverlayItem& item = s.item(which);
            expectPlace(item.text.c_str(), item.start, item.duration, item.isCutAway(), *want);
        }
        expectPlace("effect", s.effect().start, s.effect().duration, s.effect().isCutAway(), row.effect);
        Words words;
        for (const OverlayWordTime& w : *s.item(RelinkScene::caption).wordTimes)
            words.emplace_back(w.start, w.end);
        ASSERT_EQ(words.size(), row.words.size());
        for (std::size_t i = 0; i < words.size(); ++i) {
            EXPECT_NEAR(words[i].first, row.words[i].first, 1e-9) << i;
            EXPECT_NEAR(words[i].second, row.words[i].second, 1e-9) << i;
        }
        expectClip("b-roll", s.broll(), row.broll);
        expectClip("music bed", s.music(), row.music);
        expectClip("sound effect", s.whoosh(), row.whoosh);
        test::expectInvariants(s.doc);
    }
}

TEST(RelinkOverlays, ACutAwayItemKeepsItsPiecesAndLeavesThePlacedList) {
    RelinkScene s;
    const UUID shotB = s.shot(1).id;
    editAndRelink(s, cutMiddleShot);
    const OverlayItem& title = s.item(RelinkScene::titleOnOne);
    ASSERT_TRUE(title.cutAway);
    EXPECT_EQ(*title.cutAway, (OverlayCutAway{{SourcePiece{"file:///clips/b.mp4", 1, 3, shotB}}, 5}));
    for (const OverlayItem& placed : s.doc.placedOverlays())
        EXPECT_NE(placed.id, title.id);
}

TEST(RelinkOverlays, CaptionsTakePartOnlyWhileTheyFollowSpeech) {
    RelinkScene s;
    s.doc.captionsFollowSpeech = false;
    const OverlayItem caption = s.item(RelinkScene::caption);
    editAndRelink(s, cutMiddleShot);
    EXPECT_EQ(s.item(RelinkScene::caption), caption);
    EXPECT_TRUE(s.item(RelinkScene::titleOnOne).isCutAway());
}

TEST(RelinkOverlays, WithLinkingOffOnlyThePictureIsKept) {
    RelinkScene s;
    s.doc.linkOverlaysToMain = false;
    RelinkScene untouched = s;
    editAndRelink(s, cutMiddleShot);
    cutMiddleShot(untouched);
    EXPECT_EQ(s.doc.overlays, untouched.doc.overlays);
    EXPECT_EQ(s.doc.effects, untouched.doc.effects);
    EXPECT_DOUBLE_EQ(s.music().duration, 8); // trimmed to the shorter picture
    EXPECT_EQ(s.broll().state, SegmentState::ignored); // it stayed at 8.5, past the new end
}

TEST(RelinkOverlays, AnUnchangedMainTrackChangesNothing) {
    RelinkScene s;
    s.doc.overlays[0].start = 2; // an overlay edit, the main track as it was
    const TimelineDocument edited = s.doc;
    RelinkScene before;
    before.doc = s.doc;
    before.doc.overlays[0].start = 5;
    relinkOverlays(s.doc, before.doc);
    EXPECT_EQ(s.doc, edited);
}

TEST(RelinkOverlays, AClipTheEditMovedStaysWhereTheEditPutIt) {
    RelinkScene s;
    editAndRelink(s, [](RelinkScene& scene) {
        cutMiddleShot(scene);
        scene.broll().timelineStart = 1;
    });
    EXPECT_DOUBLE_EQ(s.broll().timelineStart, 1);
}

} // namespace
} // namespace rediv
