#include "export/retiming.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "timeline/timeline_segment.h"

namespace rediv {
namespace {

TEST(Retiming, AtempoKeepsEveryItemWithinHalfAndDouble) {
    struct Row {
        double ratio;
        const char* text;
    };
    const Row rows[] = {
        {1.0, ""},
        {1.5, ",atempo=1.500000"},
        {2.0, ",atempo=2.000000"},
        {3.0, ",atempo=2,atempo=1.500000"},
        {5.0, ",atempo=2,atempo=2,atempo=1.250000"},
        {25.0, ",atempo=2,atempo=2,atempo=2,atempo=2,atempo=1.562500"},
        {0.2, ",atempo=0.5,atempo=0.5,atempo=0.800000"},
        {0.5, ",atempo=0.500000"},
        {1.00005, ""},
        {std::nan(""), ""},
        {std::numeric_limits<double>::infinity(), ""},
        {0.0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ratio);
        EXPECT_EQ(FFmpegExport::atempo(row.ratio), row.text);
    }
}

TEST(Retiming, ConstantSpeedFallsBackToOneForUnplayableSpeeds) {
    for (double speed : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        TimelineSegment s;
        s.sourceStart = 4;
        s.duration = 2;
        s.speed = speed;
        const auto r = FFmpegExport::retime(s, 0, 0);
        EXPECT_EQ(r.setpts, "setpts=(PTS-STARTPTS)/1.000000");
        EXPECT_DOUBLE_EQ(r.start, 4);
        EXPECT_DOUBLE_EQ(r.end, 6);
    }
}

TEST(Retiming, HandlesNeverReadBeforeTheFileStart) {
    TimelineSegment s;
    s.sourceStart = 0.2;
    s.duration = 1;
    s.speed = 2;
    const auto r = FFmpegExport::retime(s, 0.5, 0.25);
    EXPECT_DOUBLE_EQ(r.start, 0);
    EXPECT_DOUBLE_EQ(r.end, 0.2 + 1.25 * 2);
    EXPECT_EQ(r.setpts, "setpts=(PTS-STARTPTS)/2.000000");
}

} // namespace
} // namespace rediv
