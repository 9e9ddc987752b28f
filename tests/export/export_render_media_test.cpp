#include <cmath>

#include <gtest/gtest.h>

#include "export/export_plan.h"
#include "export/ffmpeg_dialect.h"
#include "export_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

FFmpegExport::PlanRequest request(const fs::path& output) {
    FFmpegExport::PlanRequest r;
    r.output = output.string();
    r.options.crf = 0;
    r.options.preset = "ultrafast";
    r.dialect = FFmpegDialect::detect("ffmpeg");
    r.machine = test::testMachine();
    return r;
}

int sourceFrame(double luma) { return static_cast<int>(std::lround((luma - 16) / 2)); }

TEST(ExportRender, RetakeOrderGivesTheExpectedFrames) {
    test::TempDir dir;
    const std::string url = test::exportURL(test::mediaDir() / "frame-index.mkv");
    // The later take first, then an earlier window of the same file.
    const TimelineDocument doc =
        test::mainRowDocument({test::clipAt(url, 1.0, 0.5, 0), test::clipAt(url, 0.2, 0.3, 0.5)});
    const fs::path out = dir / "out.mp4";
    const auto plan = FFmpegExport::plan(doc, request(out));
    ASSERT_OK(plan);
    EXPECT_TRUE(test::structuralProblems(*plan).empty());
    ASSERT_EQ(test::runPlan(*plan, dir.path()), "");
    const std::vector<double> lumas = test::frameLumas(out, 64, 36);
    std::vector<int> frames;
    for (double l : lumas)
        frames.push_back(sourceFrame(l));
    std::vector<int> expected;
    for (int f = 30; f < 45; ++f)
        expected.push_back(f);
    for (int f = 6; f < 15; ++f)
        expected.push_back(f);
    EXPECT_EQ(frames, expected);
}

TEST(ExportRender, EveryDrawnEffectRenders) {
    test::TempDir dir;
    const std::string url = test::exportURL(test::mediaDir() / "frame-index.mkv");
    TimelineDocument doc = test::mainRowDocument({test::clipAt(url, 0, 2, 0)});
    double at = 0;
    for (VideoEffectKind kind : EnumCases<VideoEffectKind>::all) {
        VideoEffect e = VideoEffect::make(kind, at);
        e.duration = 0.4;
        e.intensity = 0.7;
        if (VideoEffectKinds::hasSpeed(kind))
            e.speed = 1.5;
        doc.effects.push_back(e);
        at = std::fmod(at + 0.1, 1.6);
    }
    const fs::path out = dir / "out.mp4";
    FFmpegExport::PlanRequest r = request(out);
    r.lutFolder = dir.path().string();
    const auto plan = FFmpegExport::plan(doc, r);
    ASSERT_OK(plan);
    EXPECT_EQ(plan->luts.size(), 1u);
    EXPECT_TRUE(test::structuralProblems(*plan).empty());
    ASSERT_EQ(test::runPlan(*plan, dir.path()), "");
    EXPECT_EQ(test::frameCount(out), 60);
}

TEST(ExportRender, RowDrawnEffectsAndMovedInsetsRender) {
    test::TempDir dir;
    const std::string url = test::exportURL(test::mediaDir() / "frame-index.mkv");
    TimelineDocument doc = test::mainRowDocument({test::clipAt(url, 0, 2, 0)});
    TimelineTrack top;
    top.kind = TrackKind::overlayVideo;
    TimelineSegment inset = test::clipAt(url, 0.5, 1, 0.5);
    inset.scale = 0.5;
    inset.insertFrame = InsertFrame::make();
    top.segments = {inset};
    TimelineTrack low;
    low.kind = TrackKind::overlayVideo;
    VideoEffect dip = VideoEffect::make(VideoEffectKind::dipBlack, 0.6);
    dip.trackID = low.id;
    VideoEffect push = VideoEffect::make(VideoEffectKind::slowPush, 0);
    push.duration = 2;
    doc.effects = {dip, push};
    doc.tracks.insert(doc.tracks.begin(), {top, low});
    const fs::path out = dir / "out.mp4";
    const auto plan = FFmpegExport::plan(doc, request(out));
    ASSERT_OK(plan);
    ASSERT_NE(plan->filter.find("[mv0]"), std::string::npos) << plan->filter;
    EXPECT_TRUE(test::structuralProblems(*plan).empty());
    ASSERT_EQ(test::runPlan(*plan, dir.path()), "");
    EXPECT_EQ(test::frameCount(out), 60);
}

TEST(ExportRender, MonoLeavesOnlyGrey) {
    test::TempDir dir;
    const fs::path red = test::mediaDir() / "flat-red.mkv";
    TimelineDocument doc = test::mainRowDocument({test::clipAt(test::exportURL(red), 0, 1, 0)}, 32, 32);
    VideoEffect mono = VideoEffect::make(VideoEffectKind::mono, 0);
    mono.duration = 1;
    mono.intensity = 1;
    doc.effects = {mono};
    const fs::path out = dir / "out.mp4";
    FFmpegExport::PlanRequest r = request(out);
    r.lutFolder = dir.path().string();
    r.silent = {red.string()};
    const auto plan = FFmpegExport::plan(doc, r);
    ASSERT_OK(plan);
    ASSERT_EQ(test::runPlan(*plan, dir.path()), "");
    const auto frames = test::framePlanes(out, 32, 32);
    ASSERT_EQ(frames.size(), 30u);
    for (const test::PlaneMeans& f : {frames.front(), frames.back()}) {
        // Pure red is grey level 132 of 255: limited-range luma about 129.
        EXPECT_NEAR(f.y, 16 + 219 * 132 / 255.0, 4);
        EXPECT_NEAR(f.cb, 128, 2);
        EXPECT_NEAR(f.cr, 128, 2);
    }
}

} // namespace
} // namespace rediv
