#include "support/test_support.h"
#include "timeline/document_builders.h"

namespace rediv {
namespace {

using test::makeSegment;
using test::makeTrack;

// A 20 s picture and a music lane holding `clips`.
TimelineDocument withMusic(std::vector<TimelineSegment> clips, const std::string& lane = "เพลงประกอบ") {
    TimelineDocument d = test::mainTrackDocument({20});
    d.tracks.push_back(makeTrack(TrackKind::audio, std::move(clips), false, lane));
    return d;
}

TEST(MusicToFit, PrefersTheClipThatEndsLastAndSkipsClipsThatFit) {
    TimelineSegment early = makeSegment(5, 0, "file:///m/a.mp3");
    TimelineSegment late = makeSegment(6, 8, "file:///m/b.mp3");
    TimelineDocument d = withMusic({early, late});
    ASSERT_TRUE(d.musicToFit(std::nullopt));
    EXPECT_EQ(d.musicToFit(std::nullopt)->id, late.id);
    // The early clip's room ends where the late one starts, 3 s after it ends.
    EXPECT_EQ(d.musicRoomEnd(early.id), 8.0);
    EXPECT_EQ(d.musicRoomEnd(late.id), 20.0);
    EXPECT_EQ(d.musicToFit(early.id)->id, early.id);
    EXPECT_FALSE(d.musicToFit(UUID::random()));
    EXPECT_FALSE(d.musicRoomEnd(UUID::random()));

    TimelineDocument filled = withMusic({makeSegment(19.8, 0, "file:///m/a.mp3")});
    EXPECT_FALSE(filled.musicToFit(std::nullopt));
}

TEST(MusicToFit, AFittedSongThePictureCutShortCanGrowBack) {
    TimelineSegment fitted = makeSegment(15, 0, "file:///p/assets/music-fit/song-1-2000.wav");
    fitted.pictureTrim = PictureTrim{};
    fitted.pictureTrim->duration = 20;
    TimelineDocument d = withMusic({fitted});
    d.tracks[0].segments[0].duration = 15;
    EXPECT_EQ(d.musicToFit(std::nullopt)->id, fitted.id);
    d.tracks[1].segments[0].sourceURL = "file:///p/assets/music/song.wav";
    EXPECT_FALSE(d.musicToFit(std::nullopt));
}

TEST(ReplaceableMusic, MusicLanesElseTheBeds) {
    TimelineDocument lanes = withMusic({makeSegment(3, 0, "file:///m/a.mp3"),
                                        makeSegment(3, 4, "file:///m/b.mp3", SegmentState::ignored)});
    EXPECT_EQ(lanes.replaceableMusic().size(), 1u);
    TimelineDocument beds = withMusic({makeSegment(7, 0, "file:///m/a.mp3"), makeSegment(3, 8, "file:///m/b.mp3")},
                                      "ดนตรี");
    ASSERT_EQ(beds.replaceableMusic().size(), 1u);
    EXPECT_EQ(beds.replaceableMusic()[0].duration, 7.0);
}

} // namespace
} // namespace rediv
