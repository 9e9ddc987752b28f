#include <gtest/gtest.h>

#include "export/export_plan.h"
#include "export/ffmpeg_dialect.h"
#include "export_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

// Red and blue clips of the media fixture (32×32, 30 fps, 1 s).
class TransitionRender : public ::testing::TestWithParam<TransitionKind> {};

TEST_P(TransitionRender, RedToBlueWithTheRightFrameCount) {
    test::TempDir dir;
    const fs::path red = test::mediaDir() / "flat-red.mkv";
    const fs::path blue = test::mediaDir() / "flat-blue.mkv";
    TimelineSegment a = test::clipAt(test::exportURL(red), 0, 0.5, 0);
    a.transitionKind = GetParam();
    a.transitionOutSeconds = 0.2;
    TimelineSegment b = test::clipAt(test::exportURL(blue), 0.2, 0.5, 0.5);
    TimelineDocument doc = test::mainRowDocument({a, b}, 32, 32, 30);
    doc.tracks[0].includesSourceAudio = false;
    FFmpegExport::PlanRequest request;
    const fs::path out = dir.path() / (std::string(rawValue(GetParam())) + ".mp4");
    request.output = out.string();
    request.options.crf = 0;
    request.options.preset = "ultrafast";
    request.durations = {{red.string(), 1.0}, {blue.string(), 1.0}};
    request.dialect = FFmpegDialect::detect("ffmpeg");
    request.machine = test::testMachine();
    const auto plan = FFmpegExport::plan(doc, request);
    ASSERT_OK(plan);
    EXPECT_EQ(test::structuralProblems(*plan), std::vector<std::string>{});
    ASSERT_EQ(test::runPlan(*plan, dir.path()), "");
    const auto frames = test::framePlanes(out, 32, 32);
    ASSERT_EQ(frames.size(), 30u);
    // Red carries Cr near 240 and Cb near 102; blue the other way round.
    EXPECT_GT(frames.front().cr, 200) << "first frame is not red";
    EXPECT_LT(frames.front().cb, 140);
    EXPECT_GT(frames.back().cb, 200) << "last frame is not blue";
    EXPECT_LT(frames.back().cr, 150);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, TransitionRender, ::testing::ValuesIn(allTransitionKinds()),
                         [](const ::testing::TestParamInfo<TransitionKind>& info) {
                             return std::string(rawValue(info.param));
                         });

} // namespace
} // namespace rediv
