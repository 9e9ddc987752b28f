#include "cut/edit_op_applier.h"

#include <gtest/gtest.h>

#include "timeline/timeline_document.h"

namespace rediv {
namespace {

TimelineDocument withTracks(std::vector<TrackKind> kinds) {
    TimelineDocument document;
    for (TrackKind kind : kinds) {
        TimelineTrack track;
        track.kind = kind;
        track.isMagnetic = kind == TrackKind::primaryVideo;
        TimelineSegment segment;
        segment.sourceURL = "file:///clips/a.mp4";
        segment.duration = 10;
        track.segments.push_back(segment);
        document.tracks.push_back(std::move(track));
    }
    document.relayout();
    return document;
}

TEST(EditOpApplier, ProposesCutsOnTheFirstMainTrack) {
    TimelineDocument document = withTracks({TrackKind::overlayVideo, TrackKind::primaryVideo});
    EXPECT_TRUE(EditOpApplier::proposeCuts({{2, 4}}, document).has_value());
    const auto& main = document.tracks[1].segments;
    ASSERT_EQ(main.size(), 3u);
    EXPECT_EQ(main[1].state, SegmentState::proposedCut);
    EXPECT_NEAR(main[1].duration, 2, 1e-9);
    EXPECT_EQ(document.tracks[0].segments.size(), 1u);

    TimelineDocument untouched = withTracks({TrackKind::primaryVideo});
    const TimelineDocument before = untouched;
    EXPECT_EQ(EditOpApplier::proposeCuts({}, untouched), std::nullopt);
    EXPECT_EQ(untouched, before);
    TimelineDocument noMain = withTracks({TrackKind::audio});
    EXPECT_EQ(EditOpApplier::proposeCuts({{1, 2}}, noMain), std::nullopt);
}

} // namespace
} // namespace rediv
