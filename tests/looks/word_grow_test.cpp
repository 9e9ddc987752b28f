#include "looks/word_grow.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace rediv {
namespace {

using WordGrow::Window;

std::vector<std::optional<WordGrow::WordSpan>> starting(std::initializer_list<double> starts) {
    std::vector<std::optional<WordGrow::WordSpan>> words;
    for (double s : starts)
        words.push_back(WordGrow::WordSpan{s, s + 0.2});
    return words;
}

void expectWindows(const std::vector<std::optional<Window>>& got, const std::vector<std::optional<Window>>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(got[i].has_value(), want[i].has_value());
        if (!got[i])
            continue;
        EXPECT_NEAR(got[i]->start, want[i]->start, 1e-12);
        EXPECT_NEAR(got[i]->end, want[i]->end, 1e-12);
    }
}

TEST(WordGrow, ClampAndLineReserve) {
    EXPECT_EQ(WordGrow::clamp(std::nan("")), 1.25);
    EXPECT_EQ(WordGrow::clamp(2), 1.5);
    EXPECT_EQ(WordGrow::clamp(1), 1.1);
    EXPECT_NEAR(WordGrow::lineReserve(1.25), 0.2, 1e-12);
    EXPECT_NEAR(WordGrow::lineReserve(3), 0.4, 1e-12);
    EXPECT_NEAR(WordGrow::lineReserve(1), 0.08, 1e-12);
    EXPECT_NEAR(WordGrow::lineReserve(INFINITY), 0.2, 1e-12);
}

TEST(WordGrow, HandOverWindows) {
    struct Case {
        const char* name;
        std::vector<std::optional<WordGrow::WordSpan>> words;
        double itemEnd;
        std::vector<std::optional<Window>> windows;
        double ramp;
    };
    const Case cases[] = {
        {"EvenWords", starting({0, 0.5, 1.0}), 1.4, {Window{0, 0.5}, Window{0.5, 1.0}, Window{1.0, 1.31}}, 0.09},
        {"StartsNeverGoBack",
         starting({0, 0.4, 0.3, 0.8}),
         2,
         {Window{0, 0.4}, std::nullopt, Window{0.4, 0.8}, Window{0.8, 1.91}},
         0.09},
        {"TooShortWindow", starting({0, 0.0005}), 1, {std::nullopt, Window{0.0005, 0.91}}, 0.09},
        {"Empty", {}, 1, {}, 0.001},
        {"StartAtTheItemEnd", starting({0, 1}), 1, {Window{0, 1 - 0.09}, std::nullopt}, 0.09},
        {"MissingTimes", {std::nullopt, WordGrow::WordSpan{0.2, 0.3}}, 1, {std::nullopt, Window{0.2, 0.91}}, 0.09},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WordGrow::HandOver result = WordGrow::handOver(c.words, c.itemEnd);
        expectWindows(result.windows, c.windows);
        EXPECT_NEAR(result.ramp, c.ramp, 1e-12);
    }
}

TEST(WordGrow, EaseAndEnvelope) {
    EXPECT_NEAR(WordGrow::ease(0.5), 0.5, 1e-9);
    EXPECT_EQ(WordGrow::ease(0), 0);
    EXPECT_EQ(WordGrow::ease(-1), 0);
    EXPECT_EQ(WordGrow::ease(std::nan("")), 0);
    EXPECT_EQ(WordGrow::ease(1), 1);
    EXPECT_EQ(WordGrow::ease(2), 1);
    EXPECT_LT(WordGrow::ease(0.25), 0.25);
    const Window w{1, 2};
    EXPECT_EQ(WordGrow::envelope(w, 0.1, 1), 0);
    EXPECT_EQ(WordGrow::envelope(w, 0.1, 1.1), 1);
    EXPECT_EQ(WordGrow::envelope(w, 0.1, 2), 1);
    EXPECT_EQ(WordGrow::envelope(w, 0.1, 2.1), 0);
    EXPECT_NEAR(WordGrow::envelope(w, 0.1, 2.05), 0.5, 1e-9);
}

TEST(WordGrow, KeyLists) {
    const Window w{1, 2};
    EXPECT_EQ(WordGrow::scaleKeys(w, 0.1, 1.3),
              (std::vector<WordGrow::Key>{{1, 1, false}, {1.1, 1.3, true}, {2, 1.3, false}, {2.1, 1, true}}));
    EXPECT_EQ(WordGrow::litKeys(w, 0.1),
              (std::vector<WordGrow::Key>{{1, 0, false}, {1.1, 1, true}, {2, 1, false}, {2.1, 0, true}}));
}

TEST(WordGrow, PushMovesAwayFromGrowingNeighboursOnTheLine) {
    const std::vector<std::optional<Window>> windows = {Window{0, 1}, std::nullopt, Window{2, 3}, Window{0, 1}};
    const std::vector<double> widths = {10, 10, 20, 40};
    const std::vector<int> lines = {0, 0, 0, 1};
    // At 0.5 only word 0 grows (word 3 is on another line): word 1 moves right by half its growth.
    EXPECT_NEAR(WordGrow::push(1, 0.5, windows, 0.1, 1.5, widths, lines), 0.5 * 10 * 0.5, 1e-12);
    // At 2.5 word 2, after word 1, grows: word 1 moves left.
    EXPECT_NEAR(WordGrow::push(1, 2.5, windows, 0.1, 1.5, widths, lines), -0.5 * 20 * 0.5, 1e-12);
    EXPECT_EQ(WordGrow::push(0, 0.5, windows, 0.1, 1.5, widths, lines), 0);

    const auto keys = WordGrow::pushKeys(1, windows, 0.1, 1.5, widths, lines);
    ASSERT_EQ(keys.size(), 8u);
    EXPECT_EQ(keys[0], (WordGrow::Key{0, 0, false}));
    EXPECT_EQ(keys[1].time, 0.1);
    EXPECT_TRUE(keys[1].eased);
    EXPECT_TRUE(WordGrow::pushKeys(1, windows, 0.1, 1, widths, lines).empty());
}

TEST(WordGrow, PushKeysMergeEventsAtTheSameTime) {
    // Word 0 ends growing at 1 while word 2 starts at 1 - 0.1 + 0.1: events meet.
    const std::vector<std::optional<Window>> windows = {Window{0, 0.9}, std::nullopt, Window{1.0, 2}};
    const auto keys = WordGrow::pushKeys(1, windows, 0.1, 1.5, {10, 10, 10}, {0, 0, 0});
    for (std::size_t i = 1; i < keys.size(); ++i)
        EXPECT_GE(std::abs(keys[i].time - keys[i - 1].time), 0.000001);
    EXPECT_EQ(keys.size(), 7u);
}

TEST(WordGrow, BadIndexesAndUnequalListsGiveNothing) {
    const std::vector<std::optional<Window>> windows = {Window{0, 1}, Window{1, 2}};
    EXPECT_EQ(WordGrow::push(2, 0.5, windows, 0.1, 1.5, {1, 1}, {0, 0}), 0);
    EXPECT_EQ(WordGrow::push(0, 1.5, windows, 0.1, 1.5, {1}, {0, 0}), 0);
    EXPECT_TRUE(WordGrow::pushKeys(5, windows, 0.1, 1.5, {1, 1}, {0, 0}).empty());
    EXPECT_TRUE(WordGrow::pushKeys(0, windows, 0.1, 1.5, {1, 1}, {0}).empty());
}

TEST(WordGrow, LinesByVerticalOverlap) {
    EXPECT_EQ(WordGrow::lines({0, 0}, {10, 10}), (std::vector<int>{0, 0}));
    // 39 % overlap starts a new line; 41 % stays.
    EXPECT_EQ(WordGrow::lines({0, 6.1}, {10, 16.1}), (std::vector<int>{0, 1}));
    EXPECT_EQ(WordGrow::lines({0, 5.9}, {10, 15.9}), (std::vector<int>{0, 0}));
    // Earlier lines are never revisited.
    EXPECT_EQ(WordGrow::lines({0, 20, 0}, {10, 30, 10}), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(WordGrow::lines({}, {}).empty());
}

} // namespace
} // namespace rediv
