#include "document_builders.h"
#include "support/test_support.h"
#include "timeline/snap_targets.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using test::EditCase;

TimelineDocument numbered(std::initializer_list<std::int64_t> numbers) {
    TimelineDocument d;
    for (std::int64_t n : numbers) {
        TimelineMarker m;
        m.number = n;
        d.markers.push_back(m);
    }
    return d;
}

const EditCase kMarkerCases[] = {
    {"AddTakesTheNextNumberAndOrdersTheEnds", [] { return numbered({1, 2, 7}); },
     [](TimelineDocument& d) { return d.addMarker(5, 2); }, "มาร์กจุด #8",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.markers.back().start, 2);
         EXPECT_EQ(after.markers.back().end, 5);
     }},
    {"AddBelowZeroIsAPointAtZero", [] { return TimelineDocument(); },
     [](TimelineDocument& d) { return d.addMarker(-1, -1); }, "มาร์กจุด #1",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.markers[0].start, 0);
         EXPECT_EQ(after.markers[0].end, 0);
     }},
    {"RemoveNamesTheNumber", [] { return numbered({1, 2, 7}); },
     [](TimelineDocument& d) { return d.removeMarker(d.markers[2].id); }, "ลบมาร์ก #7",
     [](const auto&, const TimelineDocument& after) {
         TimelineDocument next = after;
         EXPECT_EQ(next.addMarker(0, 0), "มาร์กจุด #3");
     }},
    {"RemoveUnknownRefused", [] { return numbered({1}); },
     [](TimelineDocument& d) { return d.removeMarker(UUID::random()); }, std::nullopt},
    {"ClearEmptyRefused", [] { return TimelineDocument(); }, [](TimelineDocument& d) { return d.clearMarkers(); },
     std::nullopt},
    {"Clear", [] { return numbered({4}); }, [](TimelineDocument& d) { return d.clearMarkers(); }, "ลบมาร์กทั้งหมด"},
};

TEST(TimelineDocumentMarkers, Table) { test::runEditCases(kMarkerCases); }

TEST(SnapTargets, ListsOriginEdgesItemsAndMarkers) {
    EXPECT_EQ(snapPoints(TimelineDocument(), {}), (std::vector<SnapTarget>{{0, SnapTarget::Kind::origin, std::nullopt}}));
    TimelineDocument d = test::mainTrackDocument({4, 5});
    EXPECT_EQ(snapTargets(d, {}), (std::vector<double>{0, 0, 4, 4, 9}));
    EXPECT_EQ(snapTargets(d, {d.tracks[0].segments[0].id, UUID::random()}), (std::vector<double>{0, 4, 9}));

    TimelineTrack hidden = test::makeTrack(TrackKind::overlayVideo, {test::makeSegment(1, 1)});
    hidden.isHidden = true;
    d.tracks.push_back(hidden);
    OverlayItem onHidden;
    onHidden.trackID = hidden.id;
    OverlayItem free;
    free.start = 2;
    free.duration = 1;
    d.overlays = {onHidden, free};
    TimelineMarker point;
    point.start = 6;
    point.end = 6.04;
    TimelineMarker range;
    range.start = 7;
    range.end = 8;
    d.markers = {point, range};
    std::vector<SnapTarget> points = snapPoints(d, {});
    ASSERT_EQ(points.size(), 10u);
    EXPECT_EQ(points[5], (SnapTarget{2, SnapTarget::Kind::overlayStart, std::nullopt}));
    EXPECT_TRUE(points[6].isTail());
    EXPECT_EQ(points[7].time, 6);
    EXPECT_EQ(points[9], (SnapTarget{8, SnapTarget::Kind::marker, std::nullopt}));
    EXPECT_FALSE(points[9].isTail());
}

TEST(TimelineDocumentOverlays, DeletingASegmentPrunesGroupsWithOverlays) {
    TimelineDocument d = test::mainTrackDocument({4});
    OverlayItem item;
    d.overlays.push_back(item);
    ASSERT_TRUE(d.makeGroup({d.tracks[0].segments[0].id, item.id}, std::nullopt));
    OverlayItem parked = item;
    parked.id = UUID::random();
    parked.cutAway = OverlayCutAway{};
    d.overlays.push_back(parked);
    // A cut-away overlay is not groupable.
    EXPECT_FALSE(d.makeGroup({d.tracks[0].segments[0].id, parked.id}, std::nullopt));
    ASSERT_TRUE(d.deleteSegment(d.tracks[0].segments[0].id, true));
    EXPECT_TRUE(d.groups.empty());
}

} // namespace
} // namespace rediv
