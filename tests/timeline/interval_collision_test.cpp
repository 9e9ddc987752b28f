#include "timeline/interval_collision.h"

#include <limits>

#include <gtest/gtest.h>

namespace rediv {
namespace {

constexpr double kMax = std::numeric_limits<double>::max();

TEST(IntervalCollision, OverlapNeedsMoreThanTheTolerance) {
    struct Case {
        TimeRange a, b;
        bool overlaps;
    };
    const Case cases[] = {
        {{0, 1}, {1, 2}, false},
        {{0, 1}, {0.9985, 2}, true},
        {{0, 1}, {0.9995, 2}, false},
        {{0, 5}, {1, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b.lower);
        EXPECT_EQ(IntervalCollision::overlaps(c.a, c.b), c.overlaps);
        EXPECT_EQ(IntervalCollision::overlaps(c.b, c.a), c.overlaps);
    }
}

TEST(IntervalCollision, FitsAllowsASlightlyNegativeStartOnly) {
    EXPECT_TRUE(IntervalCollision::fits(-0.0005, 1, {}));
    EXPECT_FALSE(IntervalCollision::fits(-0.002, 1, {}));
    EXPECT_TRUE(IntervalCollision::fits(2, 1, {{0, 2}, {3, 4}}));
    EXPECT_FALSE(IntervalCollision::fits(2, 1.01, {{0, 2}, {3, 4}}));
}

TEST(IntervalCollision, ValidStartsListTheGapsAndAnOpenEnd) {
    using Ranges = std::vector<TimeRange>;
    EXPECT_EQ(IntervalCollision::validStarts(2, {}), (Ranges{{0, kMax}}));
    EXPECT_EQ(IntervalCollision::validStarts(2, {{3, 5}}), (Ranges{{0, 1}, {5, kMax}}));
    EXPECT_EQ(IntervalCollision::validStarts(2, {{1, 4}}), (Ranges{{4, kMax}}));
    // Unsorted spans are sorted by their lower bound first.
    EXPECT_EQ(IntervalCollision::validStarts(1, {{6, 7}, {1, 2}}), (Ranges{{0, 0}, {2, 5}, {7, kMax}}));
}

TEST(IntervalCollision, NearestFitPrefersTheCloserStartAndTheEarlierOnTies) {
    EXPECT_DOUBLE_EQ(IntervalCollision::nearestFit(2.5, 1, {{1, 3}}), 3);
    // Free starts 0 ... 1 and 3 ... : 2 is one second from both.
    EXPECT_DOUBLE_EQ(IntervalCollision::nearestFit(2, 1, {{2, 3}}), 1);
    EXPECT_DOUBLE_EQ(IntervalCollision::nearestFit(-4, 1, {}), 0);
}

TEST(IntervalCollision, ResolveStopsAtTheEdgeOrBreaksThrough) {
    const std::vector<TimeRange> neighbour{{5, 8}};
    struct Case {
        const char* name;
        double original, proposed;
        IntervalCollision::Result expected;
    };
    const Case cases[] = {
        {"WantedStartFits", 0, 2, {2, false, false}},
        {"StopsFlushAgainstTheNeighbour", 0, 4.5, {4, false, true}},
        {"BreaksThroughAtTheDistance", 0, 6, {6, true, false}},
        {"MovingLeftStopsAtTheFarEdge", 10, 7.5, {8, false, true}},
        {"NegativeCountsAsZero", 3, -2, {0, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IntervalCollision::resolve(c.original, c.proposed, 1, neighbour, 2), c.expected);
    }
}

} // namespace
} // namespace rediv
