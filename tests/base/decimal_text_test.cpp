#include "base/decimal_text.h"

#include <cmath>

#include <gtest/gtest.h>

namespace rediv {
namespace {

TEST(WholeDecimal, ReadsTheWholeTextOrNothing) {
    EXPECT_EQ(wholeDecimal("-14.2"), -14.2);
    EXPECT_EQ(wholeDecimal("1e3"), 1000.0);
    EXPECT_EQ(wholeDecimal("-inf"), -INFINITY); // loudness reports of silence
    ASSERT_TRUE(wholeDecimal("nan").has_value());
    EXPECT_TRUE(std::isnan(*wholeDecimal("nan")));
    for (const char* bad : {"", "12abc", "1.5 ", " x", "-"})
        EXPECT_FALSE(wholeDecimal(bad).has_value()) << bad;
}

TEST(PlainDecimal, ReadsOnlyFinitePlainNumbers) {
    EXPECT_EQ(plainDecimal("12.5"), 12.5);
    EXPECT_EQ(plainDecimal("+3"), 3.0);
    EXPECT_EQ(plainDecimal("-1e-3"), -0.001);
    for (const char* bad : {"", "+", "+-1", "++1", "inf", "-inf", "nan", "0x1p3", " 1", "1 ", "1,5", "N/A"})
        EXPECT_FALSE(plainDecimal(bad).has_value()) << bad;
}

} // namespace
} // namespace rediv
