#include <gtest/gtest.h>

#include "export/export_plan.h"
#include "export_fixture.h"
#include "support/test_support.h"
#include "timeline/color_grade_lut.h"

namespace rediv {
namespace {

using namespace FFmpegExport;

TEST(ExportGrades, GradedClipsShareOneLUTOfTheColourArea) {
    TimelineDocument doc = test::mainRowDocument(
        {test::clipAt("/m/a.mp4", 0, 1, 0), test::clipAt("/m/b.mp4", 0, 1, 1), test::clipAt("/m/c.mp4", 0, 1, 2)},
        64, 36, 30);
    const ColorGrade warm{.exposure = 150, .filter = ColorFilter::warm, .filterStrength = 0.8};
    doc.tracks[0].segments[0].color = warm;
    doc.tracks[0].segments[1].color = warm;
    doc.tracks[0].segments[2].color = ColorGrade{.exposure = 0.01};
    PlanRequest request;
    request.output = "/out/video.mp4";
    request.machine = test::testMachine();
    const auto p = plan(doc, request);
    ASSERT_OK(p);
    ASSERT_EQ(p->luts.size(), 1u);
    const auto& [path, text] = *p->luts.begin();
    EXPECT_EQ(text, ColorGradeLUT::cube(warm.clamped()));
    EXPECT_TRUE(path.ends_with("/" + ColorGradeLUT::fileName(text))) << path;
    EXPECT_NE(p->filter.find("lut3d"), std::string::npos);
}

} // namespace
} // namespace rediv
