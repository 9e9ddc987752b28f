#include "looks/title_facts.h"

#include <gtest/gtest.h>

namespace rediv {
namespace {

using Amounts = std::vector<std::int64_t>;
using Numbers = std::set<std::int64_t>;

TEST(TitleFacts, NumbersAndBaht) {
    struct Case {
        const char* text;
        Numbers numbers;
        Amounts baht;
    };
    const Case cases[] = {
        {"๑,๒๙๙ บาท", {1299}, {1299}},
        {"ลด 20% เหลือ 1,290.-", {20, 1290}, {1290}},
        {"฿99", {99}, {}},
        {"1,299.50 บาท", {1299, 50}, {50}},
        {"100, 200 บาท", {100, 200}, {200}},
        {"ราคาสามร้อยห้าสิบบาท", {}, {350}},
        {"ราคาสามร้อยห้าสิบ บาท", {}, {350}},
        {"สาม ร้อย บาท", {}, {100}},
        {"350 บาท สามร้อยห้าสิบบาท", {350}, {350}},
        {"2 บาท 2 บาท", {2}, {2, 2}},
        {"ห้าสิบบาท แล้วก็ร้อยบาท", {}, {50, 100}},
        {"199บาท", {199}, {199}},
        {"99999999999999999999 บาท 5", {5}, {}},
        {"\u0E52\u0E48" "0 บาท", {20}, {20}},
        {"٣٤ บาท", {}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TitleFacts::numbers(c.text), c.numbers);
        EXPECT_EQ(TitleFacts::baht(c.text), c.baht);
    }
    EXPECT_EQ(TitleFacts::asciiDigits("ราคา ๙๙\u0E48"), "ราคา 99");
}

TEST(TitleFacts, TrailingNumberWords) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    const Case cases[] = {
        {"สามร้อยห้าสิบ", 350},
        {"ยี่สิบเอ็ด", 21},
        {"สิบสอง", 12},
        {"ร้อย", 100},
        {"หนึ่งแสนสองหมื่น", 120000},
        {"ห้าห้า", 55},
        {"สองพันห้า", 2005},
        {"สองแสนล้าน", 1200000},
        {"ศูนย์", std::nullopt},
        {"ราคา", std::nullopt},
        {"ราคา ห้าสิบ \t", 50},
        {"ห้าสิบ\n", std::nullopt},
        // Twenty digit words in a row leave the 64-bit range.
        {"เก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้า", std::nullopt},
        {"เก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้าเก้า", 999999999999999999},
        {"ล้านล้าน", 2000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TitleFacts::trailingNumberWords(c.text), c.value);
    }
}

} // namespace
} // namespace rediv
