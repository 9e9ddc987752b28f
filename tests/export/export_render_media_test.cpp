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

} // namespace
} // namespace rediv
