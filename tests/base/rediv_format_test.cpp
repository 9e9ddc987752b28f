#include <cmath>
#include <limits>

#include "base/rediv_format.h"
#include "support/test_support.h"

namespace rediv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(RedivFormat, TimecodesShowMinutesAndSeconds) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {{125.9, "2:05"}, {-3, "0:00"}, {kNaN, "0:00"}, {kInf, "0:00"},
                          {59.99, "0:59"}, {60, "1:00"}, {3600, "60:00"}, {0, "0:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(RedivFormat::timecode(c.seconds), c.text);
    }
    EXPECT_EQ(RedivFormat::clock(125.9), "2:05");
    // Not finite or beyond 64 bits: any text, but the process goes on.
    EXPECT_FALSE(RedivFormat::clock(kNaN).empty());
    EXPECT_FALSE(RedivFormat::clock(1e300).empty());
}

TEST(RedivFormat, DurationsRoundForAThaiSentence) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {{0, "—"},           {-1, "—"},          {kNaN, "—"},
                          {0.4, "0 วินาที"},  {0.5, "1 วินาที"},  {59.5, "1:00 นาที"},
                          {60, "1:00 นาที"},  {3725, "62:05 นาที"}, {kInf, "—"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(RedivFormat::duration(c.seconds), c.text);
    }
}

TEST(RedivFormat, CostsShowOnlyPositiveAmounts) {
    EXPECT_EQ(RedivFormat::cost(0), "—");
    EXPECT_EQ(RedivFormat::cost(-2), "—");
    EXPECT_EQ(RedivFormat::cost(kNaN), "—");
    EXPECT_EQ(RedivFormat::cost(0.004), "$0.00");
    EXPECT_EQ(RedivFormat::cost(1.235), "$1.24");
}

TEST(RedivFormat, FrameTimecodesCountWholeFrames) {
    struct Case {
        double seconds;
        double fps;
        const char* text;
    };
    const Case cases[] = {{1.5, 29.97, "0:01:15"}, {10, 0.4, "0:10:00"}, {-2, 25, "0:00:00"},
                          {kNaN, 25, "0:00:00"},    {0.99, 120, "0:00:119"},
                          {61, 25, "1:01:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(RedivFormat::frameTimecode(c.seconds, c.fps), c.text);
    }
}

} // namespace
} // namespace rediv
