#include "export/export_pieces.h"

#include <gtest/gtest.h>

#include "export/export_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using FFmpegExport::PieceRange;

TimelineDocument shotsOf(const std::vector<double>& lengths, double gap = 0) {
    std::vector<TimelineSegment> segments;
    double at = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        TimelineSegment shot = test::clipAt("file:///clips/" + std::to_string(i) + ".mp4", 0, lengths[i], at);
        shot.transitionOutSeconds = 0;
        segments.push_back(shot);
        at += lengths[i] + gap;
    }
    return test::mainRowDocument(segments, 1080, 1920, 30);
}

TEST(FFmpegExportPieces, DecidesFromTheVariableThenSizeThenSegments) {
    const std::string* unset = nullptr;
    test::ScopedEnv clear("DIZEZOV_EXPORT_PIECES", unset);
    EXPECT_FALSE(FFmpegExport::inPieces(shotsOf(std::vector<double>(11, 1.0))));
    EXPECT_TRUE(FFmpegExport::inPieces(shotsOf(std::vector<double>(12, 1.0))));
    TimelineDocument big = shotsOf({1.0});
    big.renderSize = {2160, 3840};
    EXPECT_TRUE(FFmpegExport::inPieces(big));
    big.renderSize = {1080, 2400};
    EXPECT_FALSE(FFmpegExport::inPieces(big));
    TimelineDocument ignored = shotsOf(std::vector<double>(12, 1.0));
    ignored.tracks[0].segments[0].state = SegmentState::ignored;
    EXPECT_FALSE(FFmpegExport::inPieces(ignored));
    {
        test::ScopedEnv off("DIZEZOV_EXPORT_PIECES", std::string("0"));
        big.renderSize = {2160, 3840};
        EXPECT_FALSE(FFmpegExport::inPieces(big));
    }
    test::ScopedEnv on("DIZEZOV_EXPORT_PIECES", std::string("1"));
    EXPECT_TRUE(FFmpegExport::inPieces(shotsOf({1.0})));
}

TEST(FFmpegExportPieces, CutsOnlyAtCleanBoundariesOfLongEnoughRuns) {
    struct Row {
        const char* name;
        TimelineDocument document;
        std::vector<PieceRange> ranges;
    };
    TimelineDocument apart = shotsOf({3, 3, 3, 3}, 0.003);
    TimelineDocument straddled = shotsOf({3, 3, 3, 3});
    TimelineTrack broll;
    broll.kind = TrackKind::overlayVideo;
    broll.segments.push_back(test::clipAt("file:///clips/b.mp4", 0, 2, 5));
    straddled.tracks.push_back(broll);
    TimelineDocument endsAtCut = shotsOf({3, 3, 3, 3});
    broll.segments[0] = test::clipAt("file:///clips/b.mp4", 0, 2, 4);
    endsAtCut.tracks.push_back(broll);
    const std::vector<Row> rows = {
        {"ThreeSecondShots", shotsOf({3, 3, 3, 3, 3}), {{0, 2}, {2, 4}, {4, 5}}},
        {"OnlyOneRun", shotsOf({3, 3}), {}},
        {"ShotsThatDoNotTouch", apart, {}},
        {"OverlayAcrossTheCut", straddled, {{0, 3}, {3, 4}}},
        {"OverlayEndingAtTheCut", endsAtCut, {{0, 2}, {2, 4}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FFmpegExport::pieces(row.document, {}, true, 4.0), row.ranges);
    }
}

TEST(FFmpegExportPieces, PieceDocumentsMoveToTheirStart) {
    TimelineDocument document = shotsOf({3, 3, 3, 3});
    TimelineTrack music;
    music.kind = TrackKind::audio;
    music.segments = {test::clipAt("file:///m/a.m4a", 0, 5, 0.5), test::clipAt("file:///m/b.m4a", 0, 4, 7)};
    document.tracks.push_back(music);
    document.overlays.push_back(OverlayItem::makeText("ชื่อ", 7, 2));

    const TimelineDocument second = FFmpegExport::pieceDocument(document, {2, 4}, 6.01);
    ASSERT_EQ(second.tracks[0].segments.size(), 2u);
    // The main shots keep exact positions, even slightly before zero.
    EXPECT_NEAR(second.tracks[0].segments[0].timelineStart, -0.01, 1e-9);
    ASSERT_EQ(second.tracks[1].segments.size(), 1u); // the music clip whose middle lies in the piece
    EXPECT_NEAR(second.tracks[1].segments[0].timelineStart, 0.99, 1e-9);
    EXPECT_NEAR(second.overlays[0].start, 0.99, 1e-9);

    const TimelineDocument first = FFmpegExport::pieceDocument(document, {0, 2}, 0);
    EXPECT_EQ(first.tracks[0].segments.size(), 2u);
    EXPECT_EQ(first.tracks[1].segments.size(), 1u);
}

TEST(FFmpegExportPieces, SoundPlanOfNoLanesIsSilenceOfTheWholeLength) {
    TimelineDocument document = shotsOf({2.5});
    document.tracks[0].includesSourceAudio = false;
    const FFmpegExport::Plan plan = FFmpegExport::soundPlan(document, "/w/sound.mov", {}, {});
    EXPECT_TRUE(plan.inputs.empty());
    EXPECT_EQ(plan.filter, "anullsrc=r=48000:cl=stereo,atrim=duration=2.500000[aout]");
    EXPECT_EQ(plan.duration, 2.5);
    const std::vector<std::string> tail(plan.arguments.end() - 10, plan.arguments.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"-map", "[aout]", "-c:a", "pcm_f32le", "-f", "mov", "-progress", "pipe:1",
                                              "-nostats", "/w/sound.mov"}));
}

TEST(FFmpegExportPieces, SoundPlanMixesTheLanesOnceEach) {
    TimelineDocument document = shotsOf({2, 2});
    document.tracks[0].segments[1].sourceURL = document.tracks[0].segments[0].sourceURL;
    const FFmpegExport::Plan plan = FFmpegExport::soundPlan(document, "/w/sound.mov", {}, {});
    EXPECT_EQ(plan.inputs, std::vector<std::string>{"/clips/0.mp4"});
    EXPECT_NE(plan.filter.find("[l0]amix=inputs=1:normalize=0:dropout_transition=0,atrim=duration=4.000000,aeval="),
              std::string::npos)
        << plan.filter;
}

TEST(FFmpegExportPieces, JoinCopiesThePictureAndEncodesTheSoundOnce) {
    FFmpegExport::Options options;
    EXPECT_EQ(FFmpegExport::joinArguments("/p/pieces.ffconcat", "/p/sound.mov", options, "/o/final.part.mp4"),
              (std::vector<std::string>{"-hide_banner", "-nostdin", "-y", "-f", "concat", "-safe", "0", "-i",
                                        "/p/pieces.ffconcat", "-i", "/p/sound.mov", "-map", "0:v", "-map", "1:a",
                                        "-c:v", "copy", "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart", "-f",
                                        "mp4", "/o/final.part.mp4"}));
    options.container = ExportContainer::movHEVC;
    const auto hevc = FFmpegExport::joinArguments("l", "s", options, "o.mov");
    EXPECT_NE(std::find(hevc.begin(), hevc.end(), "hvc1"), hevc.end());
    EXPECT_EQ(hevc[hevc.size() - 2], "mov");
}

} // namespace
} // namespace rediv
