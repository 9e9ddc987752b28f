#include "export/plan_inputs.h"

#include <gtest/gtest.h>

namespace rediv {
namespace {

TEST(PlanInputs, ReusesAReadThatEndedJustBefore) {
    PlanInputs inputs(false);
    const auto first = inputs.reading("/a.mp4", 20.0, 25.0, false);
    EXPECT_EQ(first.input, 0);
    EXPECT_DOUBLE_EQ(first.seek, 19);
    const auto second = inputs.reading("/a.mp4", 24.5, 26.0, false);
    EXPECT_EQ(second.input, 0);
    // The reader has moved on to 26: a window 29 s later still reuses it, 31 s later does not.
    EXPECT_EQ(inputs.reading("/a.mp4", 55.0, 56.0, false).input, 0);
    EXPECT_EQ(inputs.reading("/a.mp4", 87.5, 88.0, false).input, 1);
}

TEST(PlanInputs, EarlyWindowsReadPlainLaterOnesSeek) {
    PlanInputs plain(false);
    EXPECT_DOUBLE_EQ(plain.reading("/a.mp4", 11.5, 12, false).seek, 0);
    PlanInputs seeked(false);
    EXPECT_DOUBLE_EQ(seeked.reading("/a.mp4", 12.0, 13, false).seek, 11);
    EXPECT_EQ(seeked.inputArguments(), (std::vector<std::string>{"-threads", "4", "-ss", "11", "-i", "/a.mp4"}));
    // A second, unmatched window near the start gets its own input.
    const auto again = seeked.reading("/a.mp4", 5.0, 6, false);
    EXPECT_EQ(again.input, 1);
    EXPECT_DOUBLE_EQ(again.seek, 4);
    const auto start = seeked.reading("/a.mp4", 0.5, 1, true);
    EXPECT_DOUBLE_EQ(start.seek, 0);
    EXPECT_EQ(seeked.inputArguments(),
              (std::vector<std::string>{"-threads", "4", "-ss", "11", "-i", "/a.mp4", "-threads", "4", "-ss", "4", "-i",
                                        "/a.mp4", "-threads", "2", "-i", "/a.mp4"}));
    // A plain read of a seeked path gets its own plain entry.
    EXPECT_EQ(seeked.input("/a.mp4"), 3);
}

TEST(PlanInputs, AtMostSixteenSeekedInputs) {
    PlanInputs inputs(true);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(inputs.reading("/a.mp4", 100.0 + 40 * i, 101 + 40 * i, false).input, i);
    const auto overflow = inputs.reading("/a.mp4", 2000, 2001, false);
    EXPECT_EQ(overflow.input, 16);
    EXPECT_DOUBLE_EQ(overflow.seek, 0);
    const auto args = inputs.inputArguments();
    EXPECT_EQ(std::vector<std::string>(args.end() - 4, args.end()),
              (std::vector<std::string>{"-threads", "8", "-i", "/a.mp4"}));
}

} // namespace
} // namespace rediv
