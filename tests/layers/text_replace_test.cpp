#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layers/layers_fixture.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

struct Texts {
    test::DocBuilder b;
    UUID row, caption, title;
    Texts(const std::string& captionText, const std::string& titleText) {
        row = b.itemRow("A");
        b.mainTrack({{0, 30}});
        caption = b.caption(1, 2);
        b.overlayWithID(caption).text = captionText;
        title = b.text(1, 2, row);
        b.overlayWithID(title).text = titleText;
    }
    const OverlayItem* find(const TimelineDocument& d, const UUID& id) const {
        for (const OverlayItem& o : d.overlays) {
            if (o.id == id)
                return &o;
        }
        return nullptr;
    }
};

TEST(TextFindScope, ParseAndLabels) {
    EXPECT_EQ(TextFindScopes::parse("  Captions "), TextFindScope::captions);
    EXPECT_EQ(TextFindScopes::parse("ไตเติล"), TextFindScope::titles);
    EXPECT_EQ(TextFindScopes::parse("subtitle"), TextFindScope::all);
    EXPECT_EQ(TextFindScopes::parse(std::nullopt), TextFindScope::all);
    EXPECT_EQ(TextFindScopes::parse("\nsub"), TextFindScope::all);
    EXPECT_EQ(TextFindScopes::label(TextFindScope::titles), "หัวข้อ");
    EXPECT_EQ((TextReplaceResult{2, 1, 0, 0}).undoName(), "แทนที่ข้อความ 3 จุด");
    EXPECT_FALSE(TextReplaceResult{}.undoName());
}

TEST(TimelineDocumentFindText, OrderAndOffsets) {
    Texts t("a\U0001F600 ok ok", "ok");
    const std::vector<TextFindMatch> matches = t.b.doc.findText("ok");
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[0].kind, OverlayKind::caption);
    EXPECT_EQ(matches[0].location, 4); // the emoji counts two UTF-16 units
    EXPECT_EQ(matches[1].location, 7);
    EXPECT_EQ(matches[1].occurrence, 1);
    EXPECT_EQ(matches[2].kind, OverlayKind::text);
    EXPECT_EQ(matches[0].id(), t.caption.uuidString() + "#0");
    EXPECT_TRUE(t.b.doc.findText(" |\n\u200B").empty());
}

TEST(TimelineDocumentTitleIndex, NearestTitle) {
    test::DocBuilder b;
    b.text(10.3, 1);
    b.text(20, 5);
    EXPECT_EQ(b.doc.titleIndex(10), 0u);
    EXPECT_EQ(b.doc.titleIndex(9.9), std::nullopt);
    EXPECT_EQ(b.doc.titleIndex(20.4), 1u);
    EXPECT_EQ(b.doc.titleIndex(26), std::nullopt);
}

TEST(TimelineDocumentReplaceText, Table) {
    struct Case {
        const char* name;
        std::string caption;
        std::string title;
        std::string query;
        std::string replacement;
        TextReplaceResult expected;
        std::optional<std::string> captionAfter; // none: removed
        std::optional<std::string> titleAfter;
    };
    const std::vector<Case> cases = {
        {"CaptionTidyTitleKeeps", "a  b", "a  b", "b", "c", {1, 1, 0, 0}, "a c", "a  c"},
        {"SameTextNoChange", "x", "x", "x", "x", {0, 0, 0, 0}, "x", "x"},
        {"EmptyCaptionRemoved", "ครับ", "หัวข้อ", "ครับ", "", {1, 0, 0, 1}, std::nullopt, "หัวข้อ"},
        {"TitleOfBreaksRemoved", "ซับ", "ก|ข", "กข", "", {0, 1, 0, 1}, "ซับ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texts t(c.caption, c.title);
        TimelineDocument d = t.b.doc;
        const TextReplaceResult result = d.replaceText(c.query, c.replacement);
        EXPECT_EQ(result, c.expected);
        const OverlayItem* caption = t.find(d, t.caption);
        const OverlayItem* title = t.find(d, t.title);
        EXPECT_EQ(caption ? std::optional<std::string>(caption->text) : std::nullopt, c.captionAfter);
        EXPECT_EQ(title ? std::optional<std::string>(title->text) : std::nullopt, c.titleAfter);
    }
}

TEST(TimelineDocumentReplaceText, OnlyListedOccurrences) {
    Texts t("ok ok", "ok");
    TimelineDocument d = t.b.doc;
    const std::vector<TextFindMatch> matches = d.findText("ok");
    const TextReplaceResult result = d.replaceText("ok", "no", TextFindScope::all, false, std::vector{matches[1]});
    EXPECT_EQ(result, (TextReplaceResult{1, 0, 0, 0}));
    EXPECT_EQ(t.find(d, t.caption)->text, "ok no");
    EXPECT_EQ(t.find(d, t.title)->text, "ok");
    TimelineDocument none = t.b.doc;
    EXPECT_EQ(none.replaceText("ok", "no", TextFindScope::all, false, std::vector<TextFindMatch>{}), TextReplaceResult{});
    EXPECT_EQ(none, t.b.doc);
}

TEST(TimelineDocumentReplaceText, LockedRowsAndWordsAndColours) {
    Texts t("สวัสดีครับ", "ครับ ผม");
    t.b.track(t.row).isLocked = true;
    t.b.overlayWithID(t.caption).wordTimes = std::vector<OverlayWordTime>{{"สวัสดี", 0, 0.5}, {"ครับ", 0.5, 1}};
    OverlayWordColor colour;
    colour.start = 6;
    colour.word = "ครับ";
    colour.hex = "FF0000";
    t.b.overlayWithID(t.caption).wordColors = std::vector{colour};
    TimelineDocument d = t.b.doc;
    EXPECT_EQ(d.replaceText("ครับ", ""), (TextReplaceResult{1, 0, 1, 0}));
    const OverlayItem* caption = t.find(d, t.caption);
    EXPECT_EQ(caption->text, "สวัสดี");
    EXPECT_EQ(caption->wordTimes, (std::vector<OverlayWordTime>{{"สวัสดี", 0, 0.5}}));
    EXPECT_FALSE(caption->wordColors);
    EXPECT_EQ(t.find(d, t.title)->text, "ครับ ผม");
}

TEST(TimelineDocumentReplaceText, RemovalLeavesNoGroupOfOne) {
    Texts t("ครับ", "หัวข้อ");
    t.b.doc.makeGroup({t.caption, t.title}, std::nullopt);
    ASSERT_EQ(t.b.doc.groups.size(), 1u);
    TimelineDocument d = t.b.doc;
    d.replaceText("ครับ", "");
    EXPECT_TRUE(d.groups.empty());
}

} // namespace
} // namespace rediv
