#include "base/graphemes.h"
#include "support/test_support.h"

namespace rediv {
namespace {

TEST(Graphemes, CountsWhatAReaderSeesAsOneCharacter) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t count;
    };
    const Case cases[] = {
        {"Empty", "", 0},
        {"Ascii", "abc", 3},
        {"ThaiWithMarks", "น้ำ", 1},
        {"ThaiWord", "สวัสดี", 4},
        {"EmojiFamily", "👨‍👩‍👧", 1},
        {"FlagPair", "🇹🇭", 1},
        {"CrLf", "a\r\nb", 3},
        {"InvalidByte", "a\xFF" "b", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Graphemes::count(c.text), c.count);
    }
}

TEST(Graphemes, PrefixNeverCutsACluster) {
    EXPECT_EQ(Graphemes::prefix("น้ำใจ", 1), "น้ำ");
    EXPECT_EQ(Graphemes::prefix("abc", 10), "abc");
    EXPECT_EQ(Graphemes::prefix("abc", 0), "");
    EXPECT_EQ(Graphemes::split("ก่า"), (std::vector<std::string>{"ก่", "า"}));
}

} // namespace
} // namespace rediv
