#include "base/uuid.h"

#include <limits>
#include <set>

#include "base/saturating.h"
#include "support/test_support.h"

namespace rediv {
namespace {

TEST(UUID, WritesUpperCaseAndReadsAnyCase) {
    auto lower = UUID::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    auto upper = UUID::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(*lower, *upper);
    EXPECT_EQ(lower->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
}

TEST(UUID, RejectsOtherShapes) {
    for (const char* text : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5", "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                             "E621E1F8-C36C-495A-93FC_0C247A3E6E5F", "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}"})
        EXPECT_FALSE(UUID::parse(text).has_value()) << text;
}

TEST(UUID, RandomIdsAreVersionFourAndDistinct) {
    std::set<UUID> seen;
    for (int i = 0; i < 1000; ++i) {
        UUID id = UUID::random();
        EXPECT_EQ(id.uuidString()[14], '4');
        EXPECT_TRUE(seen.insert(id).second);
        EXPECT_EQ(UUID::parse(id.uuidString()), id);
    }
}

TEST(SaturatingCast, ClampsAndMapsNaNToZero) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(saturatingCast<std::int64_t>(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(saturatingCast<std::int64_t>(-inf), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(saturatingCast<std::int64_t>(std::nan("")), 0);
    EXPECT_EQ(saturatingCast<int>(3e9), std::numeric_limits<int>::max());
    EXPECT_EQ(saturatingCast<int>(-2.7), -2);
    EXPECT_EQ(saturatingRound<int>(2.5), 3);
    EXPECT_EQ(saturatingCast<std::int64_t>(9223372036854775808.0), std::numeric_limits<std::int64_t>::max());
}

} // namespace
} // namespace rediv
