#include "timeline/title_text.h"

#include <random>

#include <gtest/gtest.h>

#include "timeline/overlay_item.h"

namespace rediv {
namespace {

// U+0E38 (lower vowel) and U+0E48 (tone mark) in both orders.
constexpr const char* kuVowelFirst = "\u0E01\u0E38\u0E48";
constexpr const char* kuToneFirst = "\u0E01\u0E48\u0E38";

OverlayItem title(std::string text) {
    OverlayItem item = OverlayItem::makeText(std::move(text), 0, 3);
    return item;
}

OverlayWordColor coloured(std::int64_t start, std::string word, std::string hex = "FF0000") {
    return {start, std::move(word), std::move(hex), std::nullopt, std::nullopt, std::nullopt};
}

TEST(TitleText, LinesSplitAtBarsAndEveryLineBreak) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"BarsTrimmedBlankDropped", "  ลดราคา | วันนี้เท่านั้น \n\n", {"ลดราคา", "วันนี้เท่านั้น"}},
        {"CarriageReturnLineFeed", "a\r\nb\r\n", {"a", "b"}},
        {"OtherBreaks", "a\u2028b\u0085c\x0B" "d", {"a", "b", "c", "d"}},
        {"TabsAndNoBreakSpacesTrimmed", "\t\u00A0a b\u3000", {"a b"}},
        {"ZeroWidthSpaceIsNoSpace", "\u200B", {"\u200B"}},
        {"OnlyBlanks", " | \n ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TitleText::lines(c.text), c.lines);
    }
    EXPECT_EQ(title("  ลดราคา | วันนี้เท่านั้น \n\n").displayText(), "ลดราคา\nวันนี้เท่านั้น");
}

TEST(TitleText, OneRowAndEditingForms) {
    EXPECT_EQ(OverlayItem::linesOnOneRow("a\r\nb\nc"), "a|b|c");
    EXPECT_EQ(OverlayItem::linesOnOneRow("a\rb"), "a\rb");
    EXPECT_EQ(OverlayItem::linesForEditing("a|b"), "a\nb");
}

TEST(TitleText, SpaceSeparatedRuns) {
    EXPECT_EQ(TitleText::spaceSeparated("สวัสดีครับ ทุกคน"), (std::vector<TextRange>{{0, 10}, {11, 5}}));
    // An emoji is two units of one run; U+200B stays inside a word.
    EXPECT_EQ(TitleText::spaceSeparated("a\U0001F525b c"), (std::vector<TextRange>{{0, 4}, {5, 1}}));
    EXPECT_EQ(TitleText::spaceSeparated("a\u200Bb"), (std::vector<TextRange>{{0, 3}}));
    EXPECT_TRUE(TitleText::spaceSeparated(" \n\t").empty());
    EXPECT_TRUE(TitleText::spaceSeparated("").empty());
}

TEST(TitleText, CoveringOwnsEveryNonBlankUnit) {
    struct Case {
        const char* name;
        std::vector<TextRange> pieces;
        const char* text;
        std::vector<TextRange> words;
    };
    const Case cases[] = {
        {"NoPiecesOneWord", {}, "hello world", {{0, 11}}},
        {"LaterPieceOwnsOnlyFreeUnits", {{0, 3}, {2, 5}}, "abcdefgh", {{0, 3}, {3, 5}}},
        {"LeadingPunctuationJoinsTheNextPiece", {{2, 2}}, "!!ab", {{0, 4}}},
        {"TrailingPunctuationJoinsThePieceBefore", {{0, 2}, {3, 2}}, "ab cd!", {{0, 2}, {3, 3}}},
        {"ClippedToTheText", {{-3, 5}, {4, 100}}, "abcdef", {{0, 4}, {4, 2}}},
        {"EmptyAndOutsidePiecesSkipped", {{1, 0}, {50, 3}, {TextRange::notFound, 2}}, "ab", {{0, 2}}},
        {"BlankOnlyPieceDropped", {{1, 1}, {0, 1}, {2, 1}}, "a b", {{0, 1}, {2, 1}}},
        {"EmptyText", {{0, 1}}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TitleText::covering(c.pieces, c.text), c.words);
    }
}

TEST(TitleText, SegmenterPiecesAreUsedWhenInstalled) {
    TitleText::segmenter = [](std::string_view) { return std::vector<TextRange>{{0, 6}, {6, 4}}; };
    const OverlayItem item = title("สวัสดีครับ");
    const std::vector<ColourableWord> words = item.colourableWords();
    TitleText::segmenter = nullptr;
    EXPECT_EQ(words, (std::vector<ColourableWord>{{{0, 6}, "สวัสดี"}, {{6, 4}, "ครับ"}}));
    EXPECT_EQ(title("สวัสดีครับ").colourableWords(), (std::vector<ColourableWord>{{{0, 10}, "สวัสดีครับ"}}));
}

TEST(TitleText, ColourRangesFindWordsPhrasesAndCharacters) {
    struct Case {
        const char* name;
        const char* text;
        const char* needle;
        std::vector<TextRange> ranges;
    };
    const Case cases[] = {
        {"WholeWord", "big sale big", "big", {{0, 3}, {9, 3}}},
        {"PhraseAlignedToWords", "big sale today", "big sale", {{0, 8}}},
        {"ThaiInsideASpacelessRun", "ลดราคาพิเศษ", "  ราคา ", {{2, 4}}},
        {"NeverStartsOnAVowelMark", "ลดราคาพิเศษ", "\u0E34\u0E40", {}},
        {"NeverSplitsAConsonantFromItsMarks", "ก่า", "ก", {}},
        {"BlankNeedle", "abc", " \n", {}},
        {"AroundEmoji", "\U0001F525ลด 50%", "ลด", {{2, 2}}},
        {"MarkOrderInTheText", kuToneFirst, kuVowelFirst, {{0, 3}}},
        {"MarkOrderInTheNeedle", kuVowelFirst, kuToneFirst, {{0, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(title(c.text).colourRanges(c.needle), c.ranges);
    }
}

TEST(TitleText, ResolvingUsesTheHintThenTheFirstFreeOccurrence) {
    OverlayItem item = title("sale sale");
    item.wordColors = std::vector<OverlayWordColor>{coloured(40, "sale"), coloured(40, "sale", "00FF00"),
                                                    coloured(40, "sale", "0000FF")};
    const auto resolved = item.resolvedWordStyles();
    ASSERT_EQ(resolved.size(), 2u);
    EXPECT_EQ(resolved[0].first, (TextRange{0, 4}));
    EXPECT_EQ(resolved[0].second.start, 0);
    EXPECT_EQ(resolved[1].first, (TextRange{5, 4}));
    EXPECT_EQ(resolved[1].second.hex, "00FF00");
    EXPECT_EQ(item.wordColors->size(), 3u);

    // A hint that fits wins over an earlier occurrence; plain and empty entries are left out.
    item.wordColors = std::vector<OverlayWordColor>{
        coloured(5, "sale"), {0, "sale", std::nullopt, std::nullopt, false, 1.0005}, coloured(0, "")};
    EXPECT_EQ(item.resolvedWordStyles().size(), 1u);
    EXPECT_EQ(item.resolvedWordStyles()[0].first, (TextRange{5, 4}));
    EXPECT_EQ(item.resolvedWordColors(), (std::vector<std::pair<TextRange, std::string>>{{{5, 4}, "FF0000"}}));
}

TEST(TitleText, ResolvingMatchesEitherMarkOrder) {
    OverlayItem item = title(std::string("x ") + kuToneFirst);
    item.wordColors = std::vector<OverlayWordColor>{coloured(2, kuVowelFirst)};
    ASSERT_EQ(item.resolvedWordStyles().size(), 1u);
    EXPECT_EQ(item.resolvedWordStyles()[0].first, (TextRange{2, 3}));
}

TEST(TitleText, StartsNearTheLimitDoNotOverflow) {
    OverlayItem item = title("sale");
    item.wordColors = std::vector<OverlayWordColor>{coloured(std::numeric_limits<std::int64_t>::max() - 1, "sale"),
                                                    coloured(std::numeric_limits<std::int64_t>::min(), "sale")};
    ASSERT_EQ(item.resolvedWordStyles().size(), 1u);
    item.setWordColor("00FF00", {{std::numeric_limits<std::int64_t>::max() - 1, 3}});
    ASSERT_TRUE(item.wordColors);
    EXPECT_EQ(*item.wordColors, (std::vector<OverlayWordColor>{coloured(0, "sale")}));
}

TEST(TitleText, SetWordColourSplitsAtUnstyledSpaces) {
    OverlayItem item = title("big sale today");
    item.setWordColor("FF0000", {{0, 3}, {4, 4}});
    EXPECT_EQ(*item.wordColors, (std::vector<OverlayWordColor>{coloured(0, "big"), coloured(4, "sale")}));
    item.wordColors.reset();
    item.setWordColor("FF0000", {{0, 8}});
    EXPECT_EQ(*item.wordColors, (std::vector<OverlayWordColor>{coloured(0, "big sale")}));
}

TEST(TitleText, SetWordStyleChanges) {
    OverlayItem item = title("big sale");
    item.setWordStyle(WordStyleChange::italic(true), {{0, 3}});
    ASSERT_TRUE(item.hasShapedWords());
    item.setWordStyle(WordStyleChange::italic(false), {{0, 3}});
    EXPECT_FALSE(item.wordColors.has_value());

    item.setWordStyle(WordStyleChange::scale(1.0004), {{0, 3}});
    EXPECT_FALSE(item.wordColors.has_value());
    item.setWordStyle(WordStyleChange::scale(1.5), {{0, 3}});
    item.setWordStyle(WordStyleChange::background("00FF00"), {{4, 4}});
    ASSERT_TRUE(item.wordColors);
    EXPECT_EQ(item.wordColors->size(), 2u);
    item.setWordStyle(WordStyleChange::clear(), {{0, 8}});
    EXPECT_FALSE(item.wordColors.has_value());

    // Bad ranges change nothing, but the list is still rebuilt from the units.
    item.wordColors = std::vector<OverlayWordColor>{coloured(0, "gone"), coloured(4, "sale")};
    for (TextRange bad : {TextRange{-1, 2}, TextRange{TextRange::notFound, 1}, TextRange{0, 0}, TextRange{5, 9}})
        item.setWordColor("0000FF", {bad});
    EXPECT_EQ(*item.wordColors, (std::vector<OverlayWordColor>{coloured(4, "sale")}));

    OverlayItem empty = title(" | ");
    empty.wordColors = std::vector<OverlayWordColor>{coloured(0, "x")};
    empty.setWordColor("FF0000", {{0, 1}});
    EXPECT_FALSE(empty.wordColors.has_value());
}

TEST(TitleText, InvalidUTF8ReadsAsReplacementCharacter) {
    OverlayItem item = title("a\xFF" "b");
    EXPECT_EQ(item.displayText(), "a\uFFFD" "b");
    item.setWordColor("FF0000", {{0, 3}});
    EXPECT_EQ(*item.wordColors, (std::vector<OverlayWordColor>{coloured(0, "a\uFFFD" "b")}));
}

// After any sequence of changes the stored list is in text order, holds no
// plain entry, never spans a line feed, and merges equal neighbours.
TEST(TitleText, StoredStylesKeepTheirShapeUnderRandomChanges) {
    std::mt19937 random(20261217);
    const std::vector<std::string> texts = {"ลดราคา วันนี้|เท่านั้น \U0001F525", "big sale\ntoday only", "กุ่ม ก่า|ab cd"};
    const std::vector<WordStyleChange> changes = {
        WordStyleChange::colour("FF0000"), WordStyleChange::colour(std::nullopt), WordStyleChange::background("00FF00"),
        WordStyleChange::italic(true),     WordStyleChange::italic(false),        WordStyleChange::scale(1.3),
        WordStyleChange::scale(std::nullopt), WordStyleChange::clear()};
    for (const std::string& text : texts) {
        OverlayItem item = title(text);
        const std::string display = item.displayText();
        const std::int64_t length = TitleText::utf16Length(display);
        for (int step = 0; step < 200; ++step) {
            std::uniform_int_distribution<std::int64_t> at(-2, length + 2);
            const TextRange range{at(random), at(random)};
            item.setWordStyle(changes[random() % changes.size()], {range});
            if (!item.wordColors)
                continue;
            const auto& list = *item.wordColors;
            ASSERT_FALSE(list.empty());
            for (std::size_t i = 0; i < list.size(); ++i) {
                SCOPED_TRACE(text + " step " + std::to_string(step));
                EXPECT_FALSE(list[i].isPlain());
                EXPECT_EQ(list[i].word.find('\n'), std::string::npos);
                if (i == 0)
                    continue;
                EXPECT_LT(list[i - 1].start, list[i].start);
                const std::int64_t previousEnd = list[i - 1].start + TitleText::utf16Length(list[i - 1].word);
                const bool touching = previousEnd == list[i].start;
                const bool sameLook = list[i - 1].hex == list[i].hex && list[i - 1].background == list[i].background &&
                                      list[i - 1].italic == list[i].italic && list[i - 1].scale == list[i].scale;
                // A line feed always starts a new entry.
                const bool lineBetween = TitleText::utf16Slice(display, list[i].start, list[i].start + 1) == "\n";
                EXPECT_FALSE(touching && sameLook && !lineBetween);
            }
        }
    }
}

} // namespace
} // namespace rediv
