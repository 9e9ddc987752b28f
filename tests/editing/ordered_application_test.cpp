#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editing/edit_op_plan.h"
#include "editing/ordered_application.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using K = PendingEdit::Kind;

const std::string kA = "file:///clips/a.mp4";

// A main track of one 10 s shot of a.mp4 (source 0…10).
TimelineDocument oneShot() {
    TimelineDocument d;
    TimelineTrack main;
    main.isMagnetic = true;
    TimelineSegment s;
    s.sourceURL = kA;
    s.duration = 10;
    main.segments.push_back(s);
    d.tracks.push_back(main);
    return d;
}

// Cuts source 0…2 away: the shot then plays source 2…10 from timeline 0.
std::optional<std::string> cutFirstTwo(TimelineDocument& d) {
    TimelineSegment& s = d.tracks[0].segments[0];
    s.sourceStart = 2;
    s.duration = 8;
    return "ตัด";
}

PendingEdit edit(K::Value value, std::string title) { return PendingEdit::make(K{std::move(value)}, std::move(title), ""); }

TEST(EditOpApplierOrdered, EmptyBatchRunsOnlyTheCuts) {
    TimelineDocument d = oneShot();
    const EditOpApplier::OrderedOutcome outcome = EditOpApplier::applyOrdered({}, d, EditOpContext{}, cutFirstTwo);
    EXPECT_EQ(outcome.names, (std::vector<std::string>{"ตัด"}));
    EXPECT_TRUE(outcome.failed.empty());
}

TEST(EditOpApplierOrdered, PassesAndFailures) {
    const std::vector<PendingEdit> batch = {
        edit(K::Speed{{}, 1, 2, std::nullopt}, "speed"),
        edit(K::Title{12, 2, "หัวข้อ", std::nullopt, std::nullopt}, "title"),
        edit(K::Restore{"a", 0, 2, 1.0}, "restore"),
        edit(K::SoundJobKind{}, "job"),
    };
    std::vector<std::string> order;
    std::vector<std::optional<double>> restoreAt;
    const EditOpApplier::EditApplier record = [&](const PendingEdit& e, TimelineDocument& doc,
                                                  const EditOpContext&) -> std::optional<std::string> {
        order.push_back(e.title);
        if (const auto* restore = std::get_if<K::Restore>(&e.kind.value))
            restoreAt.push_back(restore->at);
        if (e.title == "title")
            doc.overlays.push_back(OverlayItem::makeText("หัวข้อ", 12, 2));
        return e.title;
    };
    TimelineDocument d = oneShot();
    const EditOpApplier::OrderedOutcome outcome =
        EditOpApplier::applyOrdered(batch, d, EditOpContext{}, cutFirstTwo, record);
    EXPECT_EQ(order, (std::vector<std::string>{"title", "restore", "speed"}));
    EXPECT_EQ(outcome.names, (std::vector<std::string>{"title", "ตัด", "restore", "speed"}));
    ASSERT_EQ(outcome.failed.size(), 1u);
    EXPECT_EQ(outcome.failed[0].edit.title, "job");
    EXPECT_EQ(outcome.failed[0].on.overlays.size(), 1u); // it met the document after the title
    // The restore's time fell in the footage that was cut, so it goes without one.
    EXPECT_EQ(restoreAt, (std::vector<std::optional<double>>{std::nullopt}));
}

TEST(EditOpApplierOrdered, RealApplyRestoresAndReportsFailures) {
    EditOpContext context;
    context.clipURL = EditOpContext::clipLookup({kA});
    context.sourceDurations = {{kA, 10}};
    TimelineDocument d = oneShot();
    const std::vector<PendingEdit> batch = {edit(K::Restore{"a", 0, 2, std::nullopt}, "restore"),
                                            edit(K::Restore{"missing", 0, 2, std::nullopt}, "nothing")};
    const EditOpApplier::OrderedOutcome outcome = EditOpApplier::applyOrdered(batch, d, context, cutFirstTwo);
    EXPECT_EQ(outcome.names, (std::vector<std::string>{"ตัด", "คืนช่วงที่ตัดออก"}));
    ASSERT_EQ(outcome.failed.size(), 1u);
    EXPECT_EQ(outcome.failed[0].edit.title, "nothing");
    EXPECT_EQ(d.keptSourceWindows(kA), (std::vector<SourceWindow>{{0, 10}}));
}

TEST(PendingEditRebase, ByTimeClass) {
    const TimelineDocument before = oneShot();
    TimelineDocument after = before;
    cutFirstTwo(after);
    struct Case {
        const char* name;
        K::Value kind;
        bool kept;
        std::optional<double> time; // the edit's time afterwards
    };
    const std::vector<Case> cases = {
        {"RequiredMoves", K::Title{5, 1, "t", std::nullopt, std::nullopt}, true, 3},
        {"RequiredCutAway", K::Title{1, 1, "t", std::nullopt, std::nullopt}, false, std::nullopt},
        {"KeptStays", K::SetLayer{LayerItemRef::overlay(UUID{}), {}, 1}, true, 1},
        {"ClearedGoes", K::Restore{"a", 0, 1, 1.0}, true, std::nullopt},
        {"NoneUnchanged", K::Reorder{}, true, std::nullopt},
        {"TransitionWithoutCut", K::Transition{}, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PendingEdit e = edit(c.kind, "x");
        const std::optional<PendingEdit> moved = e.rebased(before, after);
        ASSERT_EQ(moved.has_value(), c.kept);
        if (moved) {
            EXPECT_EQ(moved->time(), c.time);
            EXPECT_EQ(moved->id, e.id);
        }
    }
}

TEST(TimelineDocumentTimeMapping, EdgeCases) {
    const TimelineDocument before = oneShot();
    TimelineDocument after = before;
    cutFirstTwo(after);
    EXPECT_EQ(after.timelineTime(5, before), 3);
    EXPECT_EQ(after.timelineTime(1, before), std::nullopt);
    EXPECT_EQ(after.cutTime(0, before), 0);
    EXPECT_EQ(after.timelineRange(4, 4, before), (TimeRange{4, 4}));
    EXPECT_EQ(TimelineDocument{}.timelineTime(5, before), 5);
    TimelineDocument faster = before;
    faster.tracks[0].segments[0].speed = 2;
    EXPECT_FALSE(faster.samePicture(before));
    TimelineDocument coloured = before;
    coloured.tracks[0].segments[0].color = ColorGrade{};
    coloured.overlays.push_back(OverlayItem::makeText("x", 1, 1));
    EXPECT_TRUE(coloured.samePicture(before));
    const PendingEdit titled = edit(K::Reorder{}, "X");
    EXPECT_EQ(titled.cutAwayNote(), "ข้อเสนอ \u201CX\u201D ถูกทิ้ง \u2014 ช่วงที่อ้างถึงถูกตัดออกไปแล้ว");
}

} // namespace
} // namespace rediv
