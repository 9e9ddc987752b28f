#include "media/frame_sampler.h"

#include <gtest/gtest.h>

#include "media/media_documents.h"

namespace rediv {
namespace {

using test::mediaDocument;
using test::mediaSegment;
using test::mediaTrack;

TEST(FrameSampler, PictureAtTakesOverlaysInTrackOrderThenTheFirstMainTrack) {
    TimelineSegment ignored = mediaSegment("file:///v/ignored.mp4", 8, 2);
    ignored.state = SegmentState::ignored;
    TimelineDocument document = mediaDocument({
        mediaTrack(TrackKind::primaryVideo, {mediaSegment("file:///v/main.mp4", 0, 8, 1), ignored}),
        mediaTrack(TrackKind::overlayVideo, {mediaSegment("file:///v/still.jpg", 0, 2)}),
        mediaTrack(TrackKind::overlayVideo, {mediaSegment("file:///v/first.mp4", 3, 2)}),
        mediaTrack(TrackKind::overlayVideo, {mediaSegment("file:///v/second.mp4", 3, 4)}),
        mediaTrack(TrackKind::audio, {mediaSegment("file:///v/music.m4a", 0, 10)}),
    });
    struct Case {
        double time;
        std::optional<FrameSampler::Picture> expected;
    };
    for (const Case& c : {
             Case{1, FrameSampler::Picture{"file:///v/main.mp4", 2}},   // the still gives way
             Case{4, FrameSampler::Picture{"file:///v/first.mp4", 1}},  // the earlier overlay track wins
             Case{6, FrameSampler::Picture{"file:///v/second.mp4", 3}},
             Case{9, std::nullopt}, // only an ignored segment
             Case{12, std::nullopt},
         }) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(FrameSampler::pictureAt(document, c.time), c.expected);
    }

    // A hidden first main track shows nothing, even with a later main track.
    document.tracks[0].isHidden = true;
    document.tracks.push_back(mediaTrack(TrackKind::primaryVideo, {mediaSegment("file:///v/other.mp4", 0, 8)}));
    EXPECT_EQ(FrameSampler::pictureAt(document, 1), std::nullopt);
}

TEST(FrameSampler, SampleHeightKeepsTheRenderAspectEven) {
    struct Case {
        RenderSize size;
        std::int64_t height;
    };
    for (Case c : {Case{{1920, 1080}, 202}, Case{{1080, 1920}, 640}, Case{{1080, 1080}, 360}, Case{{1000, 1}, 2},
                   Case{{0, 100}, 36000}, Case{{1, 1e300}, 65536}}) {
        SCOPED_TRACE(c.size.width);
        EXPECT_EQ(FrameSampler::sampleHeight(c.size), c.height);
    }
}

TEST(FrameSampler, NoTimesNeedNoLook) {
    bool looked = false;
    TimedZones zones = FrameSampler::zones(mediaDocument({}), {}, {},
                                           [&](const std::vector<ColorFrame>&, std::stop_token) {
                                               looked = true;
                                               return std::optional<std::vector<Zones>>{};
                                           });
    EXPECT_TRUE(zones.empty());
    EXPECT_FALSE(looked);
}

} // namespace
} // namespace rediv
