#include "layers/layer_item_split.h"

#include <limits>

#include <gtest/gtest.h>

#include "layers/layers_fixture.h"
#include "timeline/title_text.h"

namespace rediv {
namespace {

using test::DocBuilder;

std::vector<OverlayWordTime> words(std::initializer_list<std::tuple<const char*, double, double>> list) {
    std::vector<OverlayWordTime> out;
    for (auto [text, start, end] : list)
        out.push_back({text, start, end});
    return out;
}

TEST(LayerItemSplit, NoPieceOfOneFrameOrLess) {
    struct Case {
        const char* name;
        double frameRate;
        double at;
        bool splits;
    };
    const Case cases[] = {
        {"OneFrameAfterTheStart", 30, 10 + 1.0 / 30, false},
        {"JustOverOneFrameAfterTheStart", 30, 10 + 1.0 / 30 + 0.001, true},
        {"OneFrameBeforeTheEnd", 30, 15 - 1.0 / 30, false},
        {"BelowOneFrameASecondIsTheMinimum", 0, 10.9, false},
        {"BelowOneFrameASecondIsTheMinimumPast", 0.5, 11.1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocBuilder b;
        b.mainTrack();
        b.doc.frameRate = c.frameRate;
        const UUID id = b.image(10, 5);
        EXPECT_EQ(splitOverlay(b.doc, id, c.at).has_value(), c.splits);
        EXPECT_EQ(b.doc.overlays.size(), c.splits ? 2u : 1u);
    }
}

TEST(LayerItemSplit, APictureSplitsIntoTwoHalvesOnTheSameRow) {
    DocBuilder b;
    const UUID row = b.itemRow("ภาพ");
    b.mainTrack();
    const UUID other = b.image(30, 1, row);
    const UUID id = b.image(10, 5, row);
    std::swap(b.doc.overlays[0], b.doc.overlays[1]); // the split item first
    b.overlayWithID(id).inMotion = OverlayMotion::fade;
    b.overlayWithID(id).outMotion = OverlayMotion::fade;

    EXPECT_EQ(splitOverlay(b.doc, id, 12), "แยกภาพซ้อน");
    ASSERT_EQ(b.doc.overlays.size(), 3u);
    const OverlayItem& left = b.doc.overlays[0];
    const OverlayItem& right = b.doc.overlays[1];
    EXPECT_EQ(b.doc.overlays[2].id, other);
    EXPECT_EQ(left.id, id);
    EXPECT_EQ(left.start, 10);
    EXPECT_EQ(left.duration, 2);
    EXPECT_EQ(left.outMotion, OverlayMotion::none);
    EXPECT_EQ(left.inMotion, OverlayMotion::fade);
    EXPECT_EQ(left.hardEnd, true);
    EXPECT_NE(right.id, id);
    EXPECT_EQ(right.start, 12);
    EXPECT_EQ(right.duration, 3);
    EXPECT_EQ(right.inMotion, OverlayMotion::none);
    EXPECT_EQ(right.outMotion, OverlayMotion::fade);
    EXPECT_EQ(right.hardStart, true);
    EXPECT_EQ(right.trackID, row);
}

TEST(LayerItemSplit, KeyframesKeepTheValueAtTheCutOnBothSides) {
    OverlayItem item = OverlayItem::makeText("ภาพ", 10, 4);
    item.keyframes = std::vector<Keyframe>(2);
    (*item.keyframes)[0].property = KeyframeProperty::opacity;
    (*item.keyframes)[0].time = 0;
    (*item.keyframes)[0].value = 0;
    (*item.keyframes)[1].property = KeyframeProperty::opacity;
    (*item.keyframes)[1].time = 4;
    (*item.keyframes)[1].value = 1;
    auto [left, right] = overlaySplitHalves(item, 1);
    ASSERT_TRUE(left.keyframes && right.keyframes);
    ASSERT_EQ(left.keyframes->size(), 2u);
    EXPECT_DOUBLE_EQ(left.keyframes->back().time, 1);
    EXPECT_DOUBLE_EQ(left.keyframes->back().value, 0.25);
    ASSERT_EQ(right.keyframes->size(), 2u);
    EXPECT_DOUBLE_EQ(right.keyframes->back().time, 0);
    EXPECT_DOUBLE_EQ(right.keyframes->back().value, 0.25);
    EXPECT_DOUBLE_EQ(right.keyframes->front().time, 3);
    item.keyframes.reset();
    auto [bare, bareRight] = overlaySplitHalves(item, 1);
    EXPECT_FALSE(bare.keyframes || bareRight.keyframes);
}

TEST(LayerItemSplit, ATextKeepsItsWordsOnBothHalves) {
    DocBuilder b;
    b.mainTrack();
    const UUID id = b.text(0, 4);
    b.overlayWithID(id).text = "ลด ราคา วันนี้";
    b.overlayWithID(id).wordTimes = words({{"ลด", 0, 1}, {"ราคา", 1, 2}, {"วันนี้", 2, 3}});
    EXPECT_EQ(splitOverlay(b.doc, id, 2.5), "แยกตัวหนังสือ");
    EXPECT_EQ(b.doc.overlays[0].text, b.doc.overlays[1].text);
    EXPECT_EQ(b.doc.overlays[0].wordTimes, b.doc.overlays[1].wordTimes);
}

TEST(LayerItemSplit, CaptionsAreCutWhereTheFirstUnspokenWordBegins) {
    OverlayItem caption;
    caption.kind = OverlayKind::caption;
    caption.text = "one two three four";
    caption.duration = 4;
    caption.wordTimes = words({{"one", 0, 1}, {"two", 1, 2}, {"three", 2, 3}, {"four", 3, 4}});
    // After the middle of "two" (1.5), before the middle of "three" (2.5).
    auto [left, right] = captionParts(caption, 2.2);
    EXPECT_EQ(left.text, "one two");
    EXPECT_EQ(right.text, "three four");
    ASSERT_TRUE(left.wordTimes && right.wordTimes);
    EXPECT_EQ(*left.wordTimes, words({{"one", 0, 1}, {"two", 1, 2}}));
    ASSERT_EQ(right.wordTimes->size(), 2u);
    EXPECT_DOUBLE_EQ((*right.wordTimes)[0].start, 0);
    EXPECT_NEAR((*right.wordTimes)[0].end, 0.8, 1e-12);
    EXPECT_NEAR((*right.wordTimes)[1].start, 0.8, 1e-12);
}

TEST(LayerItemSplit, CaptionsThatCannotBeDividedShowTheWholeTextTwice) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::vector<OverlayWordTime>> times;
        double t;
    };
    const Case cases[] = {
        {"BeforeTheMiddleOfTheFirstWord", "one two", words({{"one", 0, 1}, {"two", 1, 2}}), 0.4},
        {"AfterTheMiddleOfTheLastWord", "one two", words({{"one", 0, 1}, {"two", 1, 2}}), 1.8},
        {"AThaiLineWithoutSpaces", "ลดราคาวันนี้เท่านั้น", std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayItem caption;
        caption.kind = OverlayKind::caption;
        caption.text = c.text;
        caption.duration = 2;
        caption.wordTimes = c.times;
        auto [left, right] = captionParts(caption, c.t);
        EXPECT_EQ(left.text, c.text);
        EXPECT_EQ(right.text, c.text);
        EXPECT_EQ(left.wordTimes, c.times);
        if (c.times) {
            ASSERT_TRUE(right.wordTimes);
            EXPECT_EQ(right.wordTimes->size(), c.times->size());
            EXPECT_GE(right.wordTimes->front().start, 0);
        }
    }
}

TEST(LayerItemSplit, CaptionsWithoutWordTimesAreCutAtTheNearestWordStartAndTrimmed) {
    OverlayItem caption;
    caption.kind = OverlayKind::caption;
    caption.text = "aaaa | bbbb\ncccc";
    caption.duration = 3;
    auto [left, right] = captionParts(caption, 1.5);
    EXPECT_EQ(left.text, "aaaa");
    EXPECT_EQ(right.text, "bbbb\ncccc");
}

TEST(LayerItemSplit, ACutNeverSeparatesAThaiToneMarkFromItsLetter) {
    // "ก่" is one user-perceived character of two code units.
    EXPECT_EQ(TitleText::wholeCharacter(1, "ก่า"), 0);
    EXPECT_EQ(TitleText::wholeCharacter(2, "ก่า"), 2);
    EXPECT_EQ(TitleText::wholeCharacter(3, "ก่า"), 3);
    // Word times that would cut between the letter and its tone mark: the cut
    // moves back to the letter.
    const std::vector<OverlayWordTime> timed = words({{"ก", 0, 1}, {"่า", 1, 2}});
    EXPECT_EQ(textCut("ก่า", timed, 1, 0.5), 0);
}

TEST(LayerItemSplit, WordColoursFollowTheirSide) {
    OverlayItem caption;
    caption.kind = OverlayKind::caption;
    caption.text = "red green";
    caption.wordColors = std::vector<OverlayWordColor>{{0, "red", "FF0000"}, {4, "green", "00FF00"}};
    auto [left, right] = dividedWordColors(caption, "red", "green");
    ASSERT_TRUE(left && right);
    ASSERT_EQ(left->size(), 1u);
    EXPECT_EQ(left->front().word, "red");
    ASSERT_EQ(right->size(), 1u);
    EXPECT_EQ(right->front().word, "green");
    EXPECT_EQ(right->front().start, 0);
}

// Stored starts at the ends of the 64-bit range still find their word.
TEST(LayerItemSplit, WordColoursWithExtremeStartsDoNotOverflow) {
    OverlayItem caption;
    caption.kind = OverlayKind::caption;
    caption.text = "red green";
    caption.wordColors = std::vector<OverlayWordColor>{{std::numeric_limits<std::int64_t>::min(), "red", "FF0000"},
                                                       {std::numeric_limits<std::int64_t>::max(), "green", "00FF00"}};
    auto [left, right] = dividedWordColors(caption, "red", "green");
    ASSERT_TRUE(left && right);
    ASSERT_EQ(left->size(), 1u);
    EXPECT_EQ(left->front().start, 0);
    ASSERT_EQ(right->size(), 1u);
    EXPECT_EQ(right->front().start, 0);
}

TEST(LayerItemSplit, CaptionSplitAtATextOffsetRefusesWithItsMessages) {
    DocBuilder b;
    const UUID row = b.itemRow("ซับ");
    b.mainTrack();
    const UUID cutAway = b.caption(0, 2, row);
    b.overlayWithID(cutAway).text = "one two";
    b.overlayWithID(cutAway).cutAway = OverlayCutAway{};
    const UUID picture = b.image(5, 2, row);
    const UUID shortOne = b.caption(10, 0.1, row);
    b.overlayWithID(shortOne).text = "one two";
    const UUID fine = b.caption(20, 2, row);
    b.overlayWithID(fine).text = "one two";

    using CaptionSplitRule::Refusal;
    auto refusal = [&](const UUID& id, std::int64_t offset) {
        auto result = splitCaption(b.doc, id, offset);
        const Refusal* r = std::get_if<Refusal>(&result);
        return r ? std::optional<Refusal>(*r) : std::nullopt;
    };
    EXPECT_EQ(refusal(cutAway, 3), Refusal::locked);
    EXPECT_EQ(CaptionSplitRule::message(Refusal::locked), "แถวซับล็อกอยู่ · ปลดล็อกก่อน");
    EXPECT_EQ(refusal(picture, 3), Refusal::notACaption);
    EXPECT_EQ(CaptionSplitRule::message(Refusal::notACaption), "แบ่งได้เฉพาะซับ");
    EXPECT_EQ(refusal(shortOne, 3), Refusal::tooShort);
    EXPECT_EQ(refusal(fine, 0), Refusal::emptySide);

    auto done = splitCaption(b.doc, fine, 3);
    using Done = std::pair<std::string, UUID>;
    ASSERT_TRUE(std::holds_alternative<Done>(done));
    const auto& [name, rightID] = std::get<Done>(done);
    EXPECT_EQ(name, "แบ่งซับ");
    EXPECT_EQ(b.overlayWithID(fine).text, "one");
    EXPECT_EQ(b.overlayWithID(rightID).text, "two");
    EXPECT_DOUBLE_EQ(b.overlayWithID(fine).duration + b.overlayWithID(rightID).duration, 2);
}

TEST(LayerItemSplit, TrimsKeepTheIdAndClearTheNewEdgesMark) {
    DocBuilder b;
    b.mainTrack();
    const UUID id = b.image(0, 6);
    ASSERT_TRUE(splitOverlay(b.doc, id, 4));
    ASSERT_EQ(b.overlayWithID(id).hardEnd, true);
    EXPECT_EQ(trimOverlay(b.doc, id, TimelineDocument::Edge::end, 3), "ลบด้านขวาของหัวอ่าน");
    EXPECT_EQ(b.overlayWithID(id).duration, 3);
    EXPECT_EQ(b.overlayWithID(id).hardEnd, std::nullopt);

    const UUID effect = b.effect(VideoEffectKind::grain, 2, 4);
    EXPECT_EQ(trimEffect(b.doc, effect, TimelineDocument::Edge::start, 3), "ลบด้านซ้ายของหัวอ่าน");
    EXPECT_EQ(b.effectWithID(effect).start, 3);
    EXPECT_EQ(b.effectWithID(effect).start + b.effectWithID(effect).duration, 6);
}

TEST(LayerItemSplit, EffectSplitAndSplittableQueries) {
    DocBuilder b;
    const UUID locked = b.itemRow("เอฟเฟกต์");
    b.track(locked).isLocked = true;
    b.mainTrack();
    const UUID late = b.effect(VideoEffectKind::grain, 0, 4);
    const UUID early = b.effect(VideoEffectKind::snow, 0, 4);
    const UUID onLocked = b.effect(VideoEffectKind::snow, 0, 4, locked);
    const UUID ends = b.effect(VideoEffectKind::snow, 0, 2);
    EXPECT_EQ(effectsSplittable(b.doc, {early, late, onLocked, ends, UUID::random()}, 2),
              (std::vector<UUID>{late, early}));
    EXPECT_EQ(splitEffect(b.doc, onLocked, 2), std::nullopt);
    EXPECT_EQ(splitEffect(b.doc, late, 1), "แยกเอฟเฟกต์");
    EXPECT_EQ(b.doc.effects[0].duration, 1);
    EXPECT_EQ(b.doc.effects[1].start, 1);
    EXPECT_EQ(b.doc.effects[1].kind, VideoEffectKind::grain);
    EXPECT_TRUE(overlaysSplittable(b.doc, {late}, 1).empty());
}

} // namespace
} // namespace rediv
