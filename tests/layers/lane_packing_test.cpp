#include "layers/lane_packing.h"

#include <limits>

#include <gtest/gtest.h>

namespace rediv {
namespace {

UUID idOf(std::uint8_t n) {
    UUID id;
    id.bytes[15] = n;
    return id;
}

LanePacking::Item item(std::uint8_t n, double start, double end, std::optional<std::int64_t> preferred = {}) {
    return {idOf(n), start, end, preferred};
}

struct PackCase {
    const char* name;
    std::vector<LanePacking::Item> items;
    std::optional<std::int64_t> maxRows;
    std::vector<std::int64_t> expectedRows; // by item number 1, 2, ...
    std::int64_t expectedCount;
};

TEST(LanePacking, PacksByTheTable) {
    constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
    const PackCase cases[] = {
        {"ThreeOverlappingStackUp", {item(1, 0, 5), item(2, 1, 6), item(3, 2, 7)}, {}, {0, 1, 2}, 3},
        {"SlackOfTwoHundredthsSharesALane", {item(1, 0, 5), item(2, 4.99, 6)}, {}, {0, 0}, 1},
        {"PreferredLaneIsCompacted", {item(1, 0, 1, 2), item(2, 5, 6)}, {}, {1, 0}, 2},
        {"SecondClaimOfALaneIsDeferred", {item(1, 0, 5, 0), item(2, 1, 6, 0)}, {}, {0, 1}, 2},
        {"LimitSendsTheThirdToTheEarliestEnd", {item(1, 0, 9), item(2, 1, 5), item(3, 2, 7)}, 2, {0, 1, 1}, 2},
        {"LimitTieGoesToLaneZero", {item(1, 0, 5), item(2, 1, 5), item(3, 2, 7)}, 2, {0, 1, 0}, 2},
        {"PreferenceAtTheLimitIsIgnored", {item(1, 0, 5, 3), item(2, 6, 7)}, 2, {0, 0}, 1},
        {"EqualStartsKeepInputOrder", {item(1, 2, 5), item(2, 2, 5)}, {}, {0, 1}, 2},
        {"NegativePreferenceIsNone", {item(1, 0, 5, -4), item(2, 1, 6)}, {}, {0, 1}, 2},
        {"LargestIntegerIsNoPreference", {item(1, 0, 5, kHuge)}, {}, {0}, 1},
        {"ZeroLimitPutsAllOnLaneZero", {item(1, 0, 5), item(2, 1, 6)}, 0, {0, 0}, 1},
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.name);
        LanePacking::Result result = LanePacking::pack(c.items, c.maxRows);
        EXPECT_EQ(result.count, c.expectedCount);
        ASSERT_EQ(result.rowOf.size(), c.expectedRows.size());
        for (std::size_t i = 0; i < c.expectedRows.size(); ++i)
            EXPECT_EQ(result.rowOf.at(idOf(static_cast<std::uint8_t>(i + 1))), c.expectedRows[i]) << i;
    }
}

TEST(LanePacking, HugePreferredLanesStaySparse) {
    constexpr std::int64_t kNearLimit = std::numeric_limits<std::int64_t>::max() - 1;
    // Lanes up to kNearLimit exist on paper; the deferred item fills lane 0 and
    // compaction leaves just the two used lanes.
    LanePacking::Result result =
        LanePacking::pack({item(1, 0, 5, kNearLimit), item(2, 1, 6, kNearLimit), item(3, 2, 3, 1000000000)});
    EXPECT_EQ(result.count, 3);
    EXPECT_EQ(result.rowOf.at(idOf(1)), 2);
    EXPECT_EQ(result.rowOf.at(idOf(2)), 0);
    EXPECT_EQ(result.rowOf.at(idOf(3)), 1);
}

TEST(LanePacking, EmptyInputGivesNoLanes) {
    LanePacking::Result result = LanePacking::pack({});
    EXPECT_TRUE(result.rowOf.empty());
    EXPECT_EQ(result.count, 0);
}

} // namespace
} // namespace rediv
