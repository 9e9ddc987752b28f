#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layers/layers_fixture.h"
#include "layers/row_pointer.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

// Rows drawn 40 units high with 6 units between them: two title rows, the
// main row, two sound rows.
struct Drawn {
    test::DocBuilder b;
    UUID top, second, main, sound1, sound2, title, clip;
    std::vector<RowBand> bands;
    Drawn() {
        top = b.itemRow("A");
        second = b.itemRow("B");
        main = b.mainTrack({{0, 30}});
        sound1 = b.audioRow("เพลงประกอบ");
        sound2 = b.audioRow("เสียงประกอบ");
        title = b.text(1, 2, top);
        TimelineSegment s;
        s.duration = 2;
        clip = s.id;
        b.track(sound1).segments.push_back(s);
        double y = 0;
        for (auto [id, kind] : std::vector<std::pair<UUID, TrackKind>>{{top, TrackKind::overlayVideo},
                                                                       {second, TrackKind::overlayVideo},
                                                                       {main, TrackKind::primaryVideo},
                                                                       {sound1, TrackKind::audio},
                                                                       {sound2, TrackKind::audio}}) {
            bands.push_back({id, kind, y, y + 40});
            y += 46;
        }
    }
    RowPointer titleAt(double y) const { return rowPointer(b.doc, LayerItemRef::overlay(title), bands, y, 6); }
    RowPointer clipAt(double y) const { return rowPointer(b.doc, LayerItemRef::segment(clip), bands, y, 6); }
};

TEST(RowPointer, EdgeZone) {
    EXPECT_DOUBLE_EQ(rowEdgeZone(20), 4.8);
    EXPECT_DOUBLE_EQ(rowEdgeZone(50), 8);
}

TEST(RowPointer, Table) {
    Drawn d;
    struct Case {
        const char* name;
        RowPointer pointer;
        RowPointer expected;
    };
    const std::vector<Case> cases = {
        {"OwnBand", d.titleAt(20), {FreeHover::ownRow(), std::nullopt, false}},
        {"SpacingSharedHalf", d.titleAt(44), {FreeHover::newRowBeside(d.second, true), std::nullopt, false}},
        {"SpacingNotPastHalf", d.titleAt(42), {FreeHover::ownRow(), std::nullopt, false}},
        {"LowerMiddleOfOtherRow", d.titleAt(46 + 25), {FreeHover::rowOrNewRow(d.second, false), std::nullopt, false}},
        {"UpperMiddleOfOtherRow", d.titleAt(46 + 15), {FreeHover::rowOrNewRow(d.second, true), std::nullopt, false}},
        {"TopEdgeZone", d.titleAt(46 + 2), {FreeHover::newRowBeside(d.second, true), std::nullopt, false}},
        {"OntoSoundRefused", d.titleAt(3 * 46 + 20), {FreeHover::ownRow(), RowMoveRefusal::notOnSoundRows, false}},
        {"AboveFirstGoesBeyond", d.titleAt(-20), {FreeHover::beyondAll(true), std::nullopt, false}},
        {"OntoMainGoesBeyondBelow", d.titleAt(2 * 46 + 20), {FreeHover::beyondAll(false), std::nullopt, false}},
        {"SoundTooFarAbove", d.clipAt(3 * 46 - 31), {FreeHover::ownRow(), RowMoveRefusal::soundRowsOnly, false}},
        {"SoundWithinReach", d.clipAt(3 * 46 - 30), {FreeHover::beyondAll(true), std::nullopt, false}},
        {"SoundFarBelow", d.clipAt(1000), {FreeHover::beyondAll(false), std::nullopt, false}},
        {"NotFinite", d.titleAt(std::nan("")), {FreeHover::ownRow(), std::nullopt, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.pointer, c.expected);
    }
}

TEST(RowPointer, LocksHiddenAndCaptions) {
    Drawn d;
    d.b.track(d.second).isHidden = true;
    EXPECT_TRUE(d.titleAt(46 + 20).ontoHidden);
    d.b.track(d.second).isLocked = true;
    EXPECT_EQ(d.titleAt(46 + 20).refusal, RowMoveRefusal::targetLocked);
    d.b.track(d.top).isLocked = true;
    EXPECT_EQ(d.titleAt(3 * 46 + 20).refusal, RowMoveRefusal::sourceLocked);

    Drawn c;
    c.b.doc.captionRowID = c.second;
    const UUID caption = c.b.caption(1, 1, c.second);
    EXPECT_EQ(rowPointer(c.b.doc, LayerItemRef::overlay(caption), c.bands, 20, 6).refusal,
              RowMoveRefusal::captionRowsOnly);
    std::vector<RowBand> withoutOwn(c.bands.begin() + 2, c.bands.end());
    EXPECT_EQ(rowPointer(c.b.doc, LayerItemRef::overlay(caption), withoutOwn, 20, 6).hover, FreeHover::ownRow());
}

} // namespace
} // namespace rediv
