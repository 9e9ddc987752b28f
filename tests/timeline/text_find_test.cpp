#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/graphemes.h"
#include "timeline/text_find.h"
#include "timeline/title_text.h"
#include "timeline/transcript_document.h"

namespace rediv {
namespace {

// The matched texts, in order.
std::vector<std::string> found(std::string_view query, std::string_view text, bool wholeWord = false) {
    std::vector<std::string> out;
    for (const ByteRange& r : TextFind::ranges(query, text, wholeWord))
        out.emplace_back(text.substr(r.lower, r.upper - r.lower));
    return out;
}

using Texts = std::vector<std::string>;

// น + mai tho + sara am, and the other spellings of the same word.
const std::string kNamToneFirst = "\u0E19\u0E49\u0E33";
const std::string kNamAmFirst = "\u0E19\u0E33\u0E49";
const std::string kNamNikhahit = "\u0E19\u0E49\u0E4D\u0E32";

TEST(TextFind, MatchTable) {
    struct Case {
        const char* name;
        std::string query;
        std::string text;
        bool wholeWord;
        Texts expected;
    };
    const std::vector<Case> cases = {
        {"AsciiCase", "Hello", "HELLO hello", false, {"HELLO", "hello"}},
        {"OnlyAsciiFolds", "\u00C9", "\u00E9", false, {}},
        {"ThaiDigits", "\u0E52\u0E55\u0E56\u0E57", "ปี 2567", false, {"2567"}},
        {"LatinDigitsFindThai", "2567", "ปี \u0E52\u0E55\u0E56\u0E57", false, {"\u0E52\u0E55\u0E56\u0E57"}},
        {"SaraAmOrder", kNamToneFirst, "ดื่ม" + kNamAmFirst, false, {kNamAmFirst}},
        {"SaraAmNikhahit", kNamToneFirst, kNamNikhahit + "ใจ", false, {kNamNikhahit}},
        {"ThaiAcrossSpace", "สวัสดีครับ", "สวัสดี ครับ", false, {"สวัสดี ครับ"}},
        {"ThaiAcrossBreak", "สวัสดีครับ", "สวัสดี|ครับ", false, {"สวัสดี|ครับ"}},
        {"LatinGapKept", "ok", "o k", false, {}},
        {"SpacedQueryFindsJoined", "o k", "ok", false, {"ok"}},
        {"WholeWordInside", "cat", "cats concat", true, {}},
        {"WholeWordPunctuation", "cat", "cat!", true, {"cat"}},
        {"WholeWordBesideThai", "cat", "แมวcat", true, {"cat"}},
        {"ThaiIgnoresWholeWord", "แมว", "ลูกแมวน้อย", true, {"แมว"}},
        {"NoOverlap", "aa", "aaaa", false, {"aa", "aa"}},
        {"NotInsideCharacter", "\u0E01", "\u0E01\u0E34", false, {}},
        {"EmptyQuery", " |\u200B", "a b", false, {}},
        {"EmojiText", "b", "a\U0001F600b", false, {"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(found(c.query, c.text, c.wholeWord), c.expected);
    }
}

TEST(TextFind, ReplacingAndBreaks) {
    EXPECT_EQ(TextFind::withBreaks("ab|cd", "wxyz"), "wx|yz");
    const std::string title = "ก|ข";
    EXPECT_EQ(TextFind::replacing(title, TextFind::ranges("กข", title), "คง", true), "ค|ง");
    EXPECT_EQ(TextFind::replacing("abcdef", {{1, 4}, {2, 5}}, "X"), "aXef");
    EXPECT_EQ(TextFind::tidy("  a   b  "), "a b");
}

TEST(TextFind, TokenMatches) {
    std::vector<TranscriptToken> tokens(3);
    tokens[0].text = "สวัสดี";
    tokens[1].text = "ครับ";
    tokens[2].text = "ok";
    EXPECT_EQ(TextFind::tokenMatches("ดีครับ", tokens), (std::vector<std::vector<std::size_t>>{{0, 1}}));
    EXPECT_EQ(TextFind::tokenMatches("ok", tokens), (std::vector<std::vector<std::size_t>>{{2}}));
    EXPECT_TRUE(TextFind::tokenMatches(" ", tokens).empty());
}

TEST(TextFind, RetimedWords) {
    const std::vector<OverlayWordTime> words = {{"สวัสดี", 0, 0.5}, {"ครับ", 0.5, 1.0}};
    const std::string text = "สวัสดีครับ";
    auto retime = [&](std::string_view query, std::string_view replacement) {
        return TextFind::retimedWords(words, text, TextFind::ranges(query, text), replacement);
    };
    EXPECT_EQ(retime("ครับ", "ค่ะ"), (std::vector<OverlayWordTime>{{"สวัสดี", 0, 0.5}, {"ค่ะ", 0.5, 1.0}}));
    EXPECT_EQ(retime("ดีครับ", "ดีค่ะ"), (std::vector<OverlayWordTime>{{"สวัสดีค่ะ", 0, 1.0}}));
    EXPECT_EQ(retime("ครับ", ""), (std::vector<OverlayWordTime>{{"สวัสดี", 0, 0.5}}));
    EXPECT_EQ(TextFind::retimedWords(std::nullopt, text, {}, "x"), std::nullopt);
    EXPECT_EQ(TextFind::retimedWords(std::vector<OverlayWordTime>{}, text, {}, "x"), std::vector<OverlayWordTime>{});
    const std::vector<OverlayWordTime> twice = {{"abab", 0, 1}};
    EXPECT_EQ(TextFind::retimedWords(twice, "abab", TextFind::ranges("b", "abab"), "c"),
              (std::vector<OverlayWordTime>{{"acac", 0, 1}}));
}

// Mixed Thai, Latin and emoji text: every match lies on character boundaries,
// replacing the query with itself changes nothing, and UTF-16 offsets count
// scalars past U+FFFF as two units.
TEST(TextFind, SeededProperties) {
    const std::vector<std::string> pieces = {"ก", "ข", "\u0E49", "\u0E33", "\u0E4D\u0E32", "a", "B", "1", "\u0E51",
                                             " ", "|", "\U0001F600", "\u0301", "\u200B", "x"};
    std::mt19937 random(25);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        std::string query;
        for (int k = 0; k < 12; ++k)
            text += pieces[pick(random)];
        for (int k = 0; k < 2; ++k)
            query += pieces[pick(random)];
        const std::vector<std::size_t> bounds = Graphemes::boundariesOfValid(text);
        std::size_t last = 0;
        for (const ByteRange& r : TextFind::ranges(query, text)) {
            EXPECT_TRUE(std::binary_search(bounds.begin(), bounds.end(), r.lower)) << text;
            EXPECT_TRUE(std::binary_search(bounds.begin(), bounds.end(), r.upper)) << text;
            EXPECT_GE(r.lower, last);
            last = r.upper;
        }
        std::vector<ByteRange> literal;
        for (const ByteRange& r : TextFind::ranges(query, text)) {
            if (text.substr(r.lower, r.upper - r.lower) == query)
                literal.push_back(r);
        }
        EXPECT_EQ(TextFind::replacing(text, literal, query), text);
    }
    EXPECT_EQ(TitleText::utf16Length("a\U0001F600"), 3);
}

TEST(TextFind, InvalidUtf8MatchesNothing) {
    EXPECT_TRUE(TextFind::ranges("a", std::string("a\xFF", 2)).empty());
}

} // namespace
} // namespace rediv
