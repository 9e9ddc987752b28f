#include "media/timeline_frames.h"

#include <gtest/gtest.h>

#include "media/media_documents.h"

namespace rediv {
namespace {

using Rect = OverlayPlacement::Rect;
using test::mediaDocument;
using test::mediaSegment;
using test::mediaTrack;

TEST(TimelineFrames, ShotPrefersTheLastVisibleOverlayThenTheMainTrack) {
    TimelineSegment ignored = mediaSegment("file:///v/ignored.mp4", 0, 10);
    ignored.state = SegmentState::ignored;
    TimelineDocument document = mediaDocument({
        mediaTrack(TrackKind::primaryVideo, {mediaSegment("file:///v/main.mp4", 0, 10, 5)}),
        mediaTrack(TrackKind::overlayVideo, {mediaSegment("file:///v/early.mp4", 2, 2)}),
        mediaTrack(TrackKind::overlayVideo, {ignored, mediaSegment("file:///v/Logo.PNG", 0, 10),
                                             mediaSegment("file:///v/late.mp4", 3, 1)}),
        mediaTrack(TrackKind::overlayVideo, {mediaSegment("file:///v/hidden.mp4", 0, 10)}, true),
    });
    struct Case {
        double time;
        const char* url;
        double source;
    };
    for (Case c : {Case{1, "file:///v/main.mp4", 6}, Case{2.5, "file:///v/early.mp4", 0.5},
                   Case{3.5, "file:///v/late.mp4", 0.5}, Case{4, "file:///v/main.mp4", 9}}) {
        SCOPED_TRACE(c.time);
        std::optional<TimelineFrames::Shot> shot = TimelineFrames::shot(c.time, document);
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->segment.sourceURL, c.url);
        EXPECT_DOUBLE_EQ(shot->source, c.source);
    }
    EXPECT_FALSE(TimelineFrames::shot(10, document));

    // Without a main track only overlays can answer.
    document.tracks.erase(document.tracks.begin());
    EXPECT_FALSE(TimelineFrames::shot(1, document));
}

TEST(TimelineFrames, ZonesOfAFrameLandOnTheCanvas) {
    const PixelSize frame{360, 640}, canvas{1080, 1920};
    struct Case {
        Rect zone;
        double scale;
        std::optional<Rect> expected;
    };
    for (const Case& c : {
             Case{{0.4, 0.5, 0.2, 0.1}, 1, Rect{0.4, 0.5, 0.2, 0.1}},
             Case{{0.4, 0.5, 0.2, 0.1}, 2, Rect{0.3, 0.5, 0.4, 0.2}},
             Case{{0.9, 0.5, 0.1, 0.1}, 2, std::nullopt},            // pushed wholly off the canvas
             Case{{0.7, 0.5, 0.1, 0.1}, 2, Rect{0.9, 0.5, 0.1, 0.2}}, // clipped at the right edge
             Case{{0, 0, 1, 1}, 0, Rect{0.495, 0.495, 0.01, 0.01}},  // a scale of 0 counts as 0.01
         }) {
        SCOPED_TRACE(c.scale);
        std::optional<Rect> mapped = TimelineFrames::toCanvas(c.zone, frame, canvas, c.scale);
        ASSERT_EQ(mapped.has_value(), c.expected.has_value());
        if (!mapped)
            continue;
        EXPECT_NEAR(mapped->x, c.expected->x, 1e-9);
        EXPECT_NEAR(mapped->y, c.expected->y, 1e-9);
        EXPECT_NEAR(mapped->width, c.expected->width, 1e-9);
        EXPECT_NEAR(mapped->height, c.expected->height, 1e-9);
    }
    EXPECT_FALSE(TimelineFrames::toCanvas({0, 0, 1, 1}, frame, {0, 1920}));
    EXPECT_FALSE(TimelineFrames::toCanvas({0, 0, 1, 1}, {360, 0}, canvas));
}

} // namespace
} // namespace rediv
