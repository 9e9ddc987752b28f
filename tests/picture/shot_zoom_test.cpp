#include "picture/shot_zoom.h"

#include "picture/cut_style_advisor.h"
#include "picture_fixture.h"
#include "support/test_support.h"
#include "timeline/document_builders.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using ShotZoom::Move;
using ShotZoom::Outcome;
using ShotZoom::Strength;
using test::segmentID;

// Shots of 4 s, 4 s and 0.39 s on the main track.
TimelineDocument threeShots() { return test::mainTrackDocument({4, 4, 0.39}); }

using test::keyframe;

struct ZoomCase {
    const char* name;
    std::function<TimelineDocument()> make;
    Move move;
    Strength strength;
    std::size_t shot; // main-track index
    double playhead;
    Outcome outcome;
    std::function<void(const TimelineDocument&)> check = {};
};

TimelineDocument zoomedSecond(double scale) {
    TimelineDocument d = threeShots();
    d.tracks[0].segments[1].scale = scale;
    return d;
}

const ZoomCase kZoomCases[] = {
    {"PunchInAtThePlayhead", threeShots, Move::punchIn, Strength::medium, 1, 5,
     Outcome::done("ซูมเข้านุ่ม", "ใส่ซูมเข้านุ่ม 115% ที่ ช็อต 2 (0:04–0:08) ตรง 0:05"),
     [](const TimelineDocument& d) {
         const TimelineSegment& s = d.tracks[0].segments[1];
         EXPECT_NEAR(s.value(KeyframeProperty::scale, 1.35), 1.15, 1e-9);
         EXPECT_NEAR(s.value(KeyframeProperty::scale, 0.5), 1.0, 1e-9);
         EXPECT_EQ(s.provenance, Provenance::manual);
     }},
    // 0.03 s after the start is too near the edge: the move acts in the middle.
    {"PlayheadNearTheEdgeUsesTheMiddle", threeShots, Move::punchIn, Strength::light, 1, 4.03,
     Outcome::done("ซูมเข้านุ่ม", "ใส่ซูมเข้านุ่ม 108% ที่ ช็อต 2 (0:04–0:08) ตรง 0:06")},
    {"PunchInAlreadyThere", [] { return zoomedSecond(1.15); }, Move::punchIn, Strength::medium, 1, 5,
     Outcome::refused("ช็อต 2 (0:04–0:08): ตรง 0:05 ภาพซูมอยู่ 115% แล้ว — เลือกแรงกว่านี้ หรือกด “ซูมกลับ 100%”")},
    {"PunchInStronger", [] { return zoomedSecond(1.15); }, Move::punchIn, Strength::strong, 1, 5,
     Outcome::done("ซูมเข้านุ่ม", "ใส่ซูมเข้านุ่ม 125% ที่ ช็อต 2 (0:04–0:08) ตรง 0:05")},
    {"EaseBackAtOnePercentRefused", [] { return zoomedSecond(1.01); }, Move::easeBack, Strength::medium, 1, 5,
     Outcome::refused("ช็อต 2 (0:04–0:08): ตรง 0:05 ภาพยังไม่ได้ซูม — ไม่มีอะไรให้ถอยกลับ")},
    {"EaseBack", [] { return zoomedSecond(1.3); }, Move::easeBack, Strength::medium, 1, 5,
     Outcome::done("ซูมออกนุ่ม", "ใส่ซูมกลับ 100% ที่ ช็อต 2 (0:04–0:08) ตรง 0:05"),
     [](const TimelineDocument& d) { EXPECT_NEAR(d.tracks[0].segments[1].value(KeyframeProperty::scale, 2), 1, 1e-9); }},
    {"CutInAtOnePercentProceeds", [] { return zoomedSecond(1.01); }, Move::cutIn, Strength::light, 1, 5,
     Outcome::done("ตัดซูมเข้า (cut-in)", "ใส่ซูมเข้าทันที 112% ที่ ช็อต 2 (0:04–0:08) ตั้งแต่ 0:05"),
     [](const TimelineDocument& d) {
         ASSERT_EQ(d.tracks[0].segments.size(), 4u);
         EXPECT_EQ(d.tracks[0].segments[2].scale, 1.12);
         EXPECT_DOUBLE_EQ(d.tracks[0].segments[2].timelineStart, 5);
     }},
    {"CutInOnAZoomedShot", [] { return zoomedSecond(1.2); }, Move::cutIn, Strength::light, 1, 5,
     Outcome::refused("ช็อต 2 (0:04–0:08): ตรง 0:05 ภาพซูมอยู่ 120% แล้ว — กด “เอาซูมออก” ก่อน ถ้าจะเริ่มใหม่")},
    {"PushOverTheWholeShot",
     [] {
         TimelineDocument d = threeShots();
         d.tracks[0].segments[1].keyframes = {keyframe(KeyframeProperty::scale, 1, 1.4),
                                              keyframe(KeyframeProperty::offsetX, 1, 0.2),
                                              keyframe(KeyframeProperty::rotation, 2, 10)};
         return d;
     },
     Move::push, Strength::strong, 1, 0,
     Outcome::done("ค่อยๆ ซูมเข้าทั้งช็อต", "ใส่ค่อยๆ ซูมเข้า 100% → 118% ตลอดช็อต 2 (0:04–0:08)"),
     [](const TimelineDocument& d) {
         const TimelineSegment& s = d.tracks[0].segments[1];
         ASSERT_EQ(s.keyframes.size(), 4u);
         EXPECT_EQ(s.keyframes[0].property, KeyframeProperty::offsetX);
         EXPECT_EQ(s.keyframes[1].property, KeyframeProperty::rotation);
         EXPECT_EQ(s.keyframes[2].value, 1.0);
         EXPECT_EQ(s.keyframes[3].value, 1.18);
         EXPECT_EQ(s.keyframes[3].time, 4);
     }},
    {"PullOverTheWholeShot", threeShots, Move::pull, Strength::light, 0, 0,
     Outcome::done("ค่อยๆ ซูมออกทั้งช็อต", "ใส่ค่อยๆ ซูมออก 106% → 100% ตลอดช็อต 1 (0:00–0:04)")},
    {"PushOnAShortShot", threeShots, Move::push, Strength::light, 2, 0,
     Outcome::refused("ช็อต 3 (0:08–0:08) สั้นเกินไปสำหรับซูมช้าๆ ทั้งช็อต (ต้องยาว 0.4 วิขึ้นไป)")},
    {"RemoveNearlyUnzoomed", [] { return zoomedSecond(1.0005); }, Move::remove, Strength::light, 1, 5,
     Outcome::refused("ช็อต 2 (0:04–0:08) ไม่มีซูมให้เอาออก")},
    {"Remove", [] { return zoomedSecond(1.2); }, Move::remove, Strength::light, 1, 5,
     Outcome::done("เอาซูมออก", "เอาซูมออกจากช็อต 2 (0:04–0:08)แล้ว (เดิม: ซูม 120%)")},
    {"InsideASplitScreen",
     [] {
         TimelineDocument d = zoomedSecond(1.2);
         d.tracks[0].segments[1].splitPrior = SplitPrior{};
         return d;
     },
     Move::remove, Strength::light, 1, 5,
     Outcome::refused("ช็อต 2 (0:04–0:08) อยู่ในแบ่งจอ — เลิกแบ่งจอก่อน แล้วค่อยใส่ซูม")},
};

TEST(ShotZoom, MovesAnswerInThai) {
    for (const ZoomCase& c : kZoomCases) {
        SCOPED_TRACE(c.name);
        const TimelineDocument before = c.make();
        TimelineDocument after = before;
        const Outcome outcome = after.applyShotZoom(c.move, c.strength, segmentID(after, 0, c.shot), c.playhead);
        EXPECT_EQ(outcome, c.outcome) << outcome.message();
        if (!outcome.isDone()) {
            EXPECT_TRUE(after == before) << "a refusal changed the document";
        }
        if (c.check)
            c.check(after);
        test::expectInvariants(after);
    }
}

TEST(ShotZoom, UnknownOrIgnoredShotIsNoShot) {
    TimelineDocument d = threeShots();
    d.tracks[0].segments[0].state = SegmentState::ignored;
    const TimelineDocument before = d;
    for (const UUID& id : {UUID::random(), segmentID(d, 0, 0)}) {
        const Outcome outcome = d.applyShotZoom(Move::punchIn, Strength::light, id, 1);
        EXPECT_EQ(outcome, Outcome::refused(std::string(ShotZoom::noShot)));
    }
    EXPECT_EQ(d, before);
    EXPECT_EQ(TimelineDocument{}.applyShotZoom(Move::push, Strength::light, UUID::random(), 0).message(),
              ShotZoom::noShot);
}

TEST(ShotZoom, Vocabulary) {
    for (Move move : ShotZoom::allMoves)
        EXPECT_EQ(ShotZoom::moveFromRaw(ShotZoom::rawValue(move)), move);
    EXPECT_FALSE(ShotZoom::moveFromRaw("PunchIn"));
    EXPECT_EQ(ShotZoom::strengthFromRaw("strong"), Strength::strong);
    EXPECT_FALSE(ShotZoom::strengthFromRaw("Strong"));
    // The percent table equals the rounded factors.
    for (Strength s : ShotZoom::allStrengths) {
        EXPECT_EQ(CutStyleAdvisor::pct(ShotZoom::punchScale(s)), std::to_string(*ShotZoom::percent(s, Move::punchIn)) + "%");
        EXPECT_EQ(CutStyleAdvisor::pct(ShotZoom::cutScale(s)), std::to_string(*ShotZoom::percent(s, Move::cutIn)) + "%");
        EXPECT_EQ(CutStyleAdvisor::pct(1 + ShotZoom::drift(s)), std::to_string(*ShotZoom::percent(s, Move::pull)) + "%");
        EXPECT_FALSE(ShotZoom::percent(s, Move::easeBack));
        EXPECT_FALSE(ShotZoom::percent(s, Move::remove));
    }
    EXPECT_FALSE(ShotZoom::usesStrength(Move::remove));
    EXPECT_EQ(CutStyleAdvisor::pct(0.125), "13%");
    EXPECT_EQ(CutStyleAdvisor::pct(-0.125), "-13%");
    EXPECT_EQ(CutStyleAdvisor::pct(1e300), "9223372036854775807%");
}

TEST(ShotZoom, TargetFromSelectionOrPlayhead) {
    TimelineDocument d = threeShots();
    d.tracks[0].segments[0].state = SegmentState::ignored;
    d.relayout(); // shots 4 s and 0.39 s
    const UUID second = segmentID(d, 0, 1);
    const UUID third = segmentID(d, 0, 2);
    EXPECT_EQ(d.shotZoomTarget({third}, 0), (ShotZoom::Target{third, 2, 4, 4.39, true}));
    // Two selected shots: the playhead decides.
    EXPECT_EQ(d.shotZoomTarget({second, third}, 1), (ShotZoom::Target{second, 1, 0, 4, false}));
    // Parked on the very end of the last shot.
    EXPECT_EQ(d.shotZoomTarget({}, 4.39)->segmentID, third);
    EXPECT_FALSE(d.shotZoomTarget({}, 5));
    EXPECT_EQ((ShotZoom::Target{third, 2, 4, 65.5, true}).name(), "ช็อต 2 (0:04–1:05)");
}

TEST(ZoomPrimitives, PunchInTwiceRampsInThenOut) {
    TimelineDocument d = test::mainTrackDocument({4});
    EXPECT_EQ(d.punchInSmooth(1, 1.3, 0.5), "ซูมเข้านุ่ม");
    EXPECT_EQ(d.tracks[0].segments[0].keyframes.size(), 3u); // hold at 0, start, end
    EXPECT_EQ(d.punchInSmooth(1.5, 1.3, 0.5), "ซูมออกนุ่ม");
    const TimelineSegment& s = d.tracks[0].segments[0];
    EXPECT_NEAR(s.value(KeyframeProperty::scale, 2.0), 1.0, 1e-9);
    // At clip time 0 no hold keyframe is added.
    TimelineDocument fresh = test::mainTrackDocument({4});
    EXPECT_TRUE(fresh.punchInSmooth(0, 1.3, 0.5));
    EXPECT_EQ(fresh.tracks[0].segments[0].keyframes.size(), 2u);
    // A window of 0.05 s or less, or NaN, changes nothing.
    const TimelineDocument before = fresh;
    EXPECT_FALSE(fresh.punchInSmooth(3.96, 1.3, 0.5));
    EXPECT_FALSE(fresh.punchInSmooth(1, 1.3, NAN));
    EXPECT_FALSE(fresh.punchInSmooth(9, 1.3, 0.5));
    EXPECT_EQ(fresh, before);
}

TEST(ZoomPrimitives, CutInKeepsNothingWhenItCannotZoom) {
    TimelineDocument d = test::mainTrackDocument({4, 4});
    d.tracks[0].segments[1].state = SegmentState::ignored;
    d.relayout();
    const TimelineDocument before = d;
    // Inside the ignored shot's time there is nothing to cut: no split stays.
    EXPECT_FALSE(d.cutIn(6, 1.2));
    EXPECT_EQ(d, before);
    EXPECT_EQ(d.cutIn(2, 1.2), "ตัดซูมเข้า (cut-in)");
    EXPECT_EQ(d.tracks[0].segments[1].scale, 1.2);
    EXPECT_EQ(d.cutIn(2, 1.2), "ตัดกลับ (cut-back)");
    EXPECT_EQ(d.tracks[0].segments[1].scale, 1.0);
}

TEST(ZoomPrimitives, ZoomLabel) {
    TimelineSegment s = test::makeSegment(2);
    s.scale = 1.0004;
    EXPECT_FALSE(TimelineDocument::zoomLabel(s));
    s.scale = 0.9;
    EXPECT_EQ(TimelineDocument::zoomLabel(s), "ซูม 90%");
    s.keyframes = {keyframe(KeyframeProperty::scale, 0, 1)};
    EXPECT_EQ(TimelineDocument::zoomLabel(s), "ซูมเข้านุ่ม (ค่อยๆ ซูม)");
    s.splitPrior = SplitPrior{};
    EXPECT_FALSE(TimelineDocument::zoomLabel(s));
}

} // namespace
} // namespace rediv
