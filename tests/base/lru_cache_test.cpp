#include "base/lru_cache.h"

#include <string>

#include "support/test_support.h"

namespace rediv {
namespace {

TEST(LRUCache, EvictsTheLeastRecentlyReadAfterTheLock) {
    LRUCache<std::string, int> cache(2);
    std::vector<std::pair<std::string, int>> evicted;
    cache.setOnEvict([&](const std::string& key, const int& value) {
        EXPECT_EQ(cache.count(), 2u); // called outside the lock
        evicted.emplace_back(key, value);
    });
    cache.set(1, "a");
    cache.set(2, "b");
    EXPECT_TRUE(cache.contains("b")); // no recency
    EXPECT_EQ(cache.value("a"), 1);
    cache.set(3, "c");
    EXPECT_EQ(evicted, (std::vector<std::pair<std::string, int>>{{"b", 2}}));
    EXPECT_FALSE(cache.value("b"));
}

TEST(LRUCache, ZeroLimitsActAsOneAndCostsAreNeverNegative) {
    LRUCache<int, int> cache(0, 0);
    EXPECT_EQ(cache.countLimit(), 1);
    EXPECT_EQ(cache.costLimit(), 1);
    cache.set(1, 1, -5);
    EXPECT_EQ(cache.totalCost(), 0);
}

TEST(LRUCache, CostLimitKeepsTheJustStoredEntry) {
    LRUCache<int, int> cache(10, 10);
    cache.set(1, 1, 50);
    EXPECT_EQ(cache.count(), 1u);
    cache.set(2, 2, 5);
    EXPECT_FALSE(cache.contains(1));
    EXPECT_EQ(cache.totalCost(), 5);

    cache.set(20, 2, 7); // replacing: old cost out, new cost in
    EXPECT_EQ(cache.totalCost(), 7);
    EXPECT_EQ(cache.count(), 1u);
}

TEST(LRUCache, RemovalsNeverCallOnEvict) {
    LRUCache<int, int> cache(5);
    int calls = 0;
    cache.setOnEvict([&](const int&, const int&) { ++calls; });
    for (int i = 0; i < 4; ++i)
        cache.set(i, i, i);
    EXPECT_EQ(cache.remove(0), 0);
    cache.removeAll([](const int& key, const int&) { return key % 2 == 1; });
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.totalCost(), 2);
    cache.removeAll();
    EXPECT_EQ(cache.totalCost(), 0);
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace rediv
