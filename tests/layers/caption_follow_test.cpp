#include "layers/caption_follow.h"

#include <gtest/gtest.h>

#include "layers/layers_fixture.h"

namespace rediv {
namespace {

using test::DocBuilder;

TEST(CaptionFollow, TheSwitchNamesItsChangeOnlyOnce) {
    DocBuilder b;
    b.doc.captionsFollowSpeech = false;
    EXPECT_EQ(setCaptionsFollowSpeech(b.doc, true), "เปิดซับตามเสียงพูด");
    EXPECT_EQ(setCaptionsFollowSpeech(b.doc, true), std::nullopt);
    EXPECT_EQ(setCaptionsFollowSpeech(b.doc, false), "ปิดซับตามเสียงพูด");
    EXPECT_EQ(CaptionFollowWords::label(true), "ปิดซับตามเสียงพูด");
    EXPECT_EQ(CaptionGateWords::message("ย้ายคลิป"),
              "ย้ายคลิป เปลี่ยนเวลาช็อตแล้ว แต่ซับยังอยู่ที่เวลาเดิม จะให้ซับเลื่อนตามเสียงพูดไหม");
}

TEST(CaptionFollow, CaptionsLeftBehindNeedsTheSwitchOffAndMovedShots) {
    DocBuilder b;
    b.mainTrack({{0, 5}, {5, 5}});
    b.caption(1, 2);
    b.doc.captionsFollowSpeech = false;
    const TimelineDocument before = b.doc;

    TimelineDocument trimmed = before;
    trimmed.tracks[0].segments[0].duration -= 0.01;
    trimmed.relayout();
    EXPECT_FALSE(captionsLeftBehind(trimmed, before));

    TimelineDocument on = before;
    on.captionsFollowSpeech = true;
    std::swap(on.tracks[0].segments[0], on.tracks[0].segments[1]);
    on.relayout();
    EXPECT_FALSE(captionsLeftBehind(on, before));

    TimelineDocument cutAway = before;
    cutAway.overlays[0].cutAway = OverlayCutAway{};
    std::swap(cutAway.tracks[0].segments[0], cutAway.tracks[0].segments[1]);
    EXPECT_FALSE(captionsLeftBehind(cutAway, before));
}

TEST(CaptionFollow, ShotTimingAndCaptionDifferences) {
    DocBuilder b;
    b.mainTrack({{0, 5}, {5, 5}});
    b.doc.tracks[0].segments[1].state = SegmentState::ignored;
    ASSERT_EQ(shotTiming(b.doc).size(), 1u);
    EXPECT_EQ(shotTiming(b.doc)[0].length, 5);

    std::vector<OverlayItem> a(1);
    a[0].kind = OverlayKind::caption;
    std::vector<OverlayItem> moved = a;
    moved[0].start += 0.02;
    EXPECT_FALSE(captionsDiffer(a, moved));
    moved[0].start += 0.01;
    EXPECT_TRUE(captionsDiffer(a, moved));
    std::vector<OverlayItem> retexted = a;
    retexted[0].text = "อื่น";
    EXPECT_TRUE(captionsDiffer(a, retexted));
}

TEST(CaptionFollow, RowLockWordsAndLockedRows) {
    DocBuilder b;
    const UUID cap1 = b.itemRow("ซับ");
    const UUID cap2 = b.itemRow("ซับ");
    const UUID open = b.itemRow();
    const UUID locked = b.itemRow();
    const UUID main = b.mainTrack();
    b.doc.captionRowID = cap1;
    b.caption(0, 1, cap1);
    b.caption(0, 1, cap2);
    b.track(locked).isLocked = true;
    const UUID text = b.text(0, 1, open);
    const UUID effect = b.effect(VideoEffectKind::grain, 0, 1, locked);

    EXPECT_EQ(lockWordsKind(b.doc, main), RowLockWords::RowKind::main);
    EXPECT_EQ(lockWordsKind(b.doc, cap1), RowLockWords::RowKind::captions);
    EXPECT_EQ(lockWordsKind(b.doc, cap2), RowLockWords::RowKind::other);
    EXPECT_EQ(lockWordsKind(b.doc, UUID::random()), RowLockWords::RowKind::other);
    for (RowLockWords::RowKind kind :
         {RowLockWords::RowKind::main, RowLockWords::RowKind::captions, RowLockWords::RowKind::other})
        EXPECT_EQ(RowLockWords::toggled("เลเยอร์ 2", kind, false), "ปลดล็อกเลเยอร์ 2");
    EXPECT_EQ(RowLockWords::toggled("เลเยอร์ 2", RowLockWords::RowKind::other, true),
              "ล็อกเลเยอร์ 2 · ของในแถวนี้เลือกหรือย้ายไม่ได้");
    EXPECT_EQ(rowDisplayNameOfTrack(b.doc, cap2), "ซับ 2");
    EXPECT_EQ(lockedRowHolding(b.doc, {}, {text}, {effect}), locked);
    EXPECT_EQ(lockedRowHolding(b.doc, {}, {}, {}), std::nullopt);
}

} // namespace
} // namespace rediv
