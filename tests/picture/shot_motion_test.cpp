#include "picture/shot_motion.h"

#include "support/test_support.h"
#include "timeline/document_builders.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using ShotMotion::Move;
using ShotMotion::Row;

JSONValue row(const std::string& json) { return *parseJSON(json); }

TEST(ShotMotion, ParsingRefusesRowByRow) {
    const ShotMotion::Parsed parsed = ShotMotion::parse({
        row(R"({"at_ms": 1000, "move": "Push"})"),
        row(R"({"at_ms": 1000})"),
        row(R"({"at_ms": -5, "move": "push"})"),
        row(R"({"at_ms": 2500, "move": "pull", "amount": 0.5, "why": "ช้าๆ"})"),
        row(R"({"at_ms": 0, "move": "bullet", "amount": 0.01, "why": 3})"),
        row(R"({"move": 7})"),
        row(R"([1, 2])"),
        row(R"({"at_ms": "1000", "move": "hero"})"),
    });
    EXPECT_EQ(parsed.skipped, (std::vector<std::string>{
                                  "ท่ากล้องที่ 1: ไม่รู้จัก Push",
                                  "ท่ากล้องที่ 2: ไม่รู้จัก ?",
                                  "ท่ากล้องที่ 3: ไม่มีเวลา",
                                  "ท่ากล้องที่ 6: ไม่รู้จัก 7",
                                  "ท่ากล้องที่ 7: ไม่รู้จัก ?",
                                  "ท่ากล้องที่ 8: ไม่มีเวลา",
                              }));
    EXPECT_EQ(parsed.rows, (std::vector<Row>{{2.5, Move::pull, 0.25, "ช้าๆ"}, {0, Move::bullet, 0.04, ""}}));
}

// Calm 2 s shots.
TimelineDocument calmShots(int count) {
    std::vector<TimelineSegment> shots;
    for (int i = 0; i < count; ++i)
        shots.push_back(test::makeShot("file:///a.mp4", i * 10, 2));
    return test::shotsDocument(shots);
}

ShotMotion::TimeMap same() {
    return [](double t) { return std::optional<double>(t); };
}

ShotMotion::FootageLeft footage(std::optional<double> seconds) {
    return [seconds](const TimelineSegment&) { return seconds; };
}

TEST(ShotMotion, PlacingRefusesDoublesMovingAndShortShots) {
    TimelineDocument d = calmShots(3);
    d.tracks[0].segments[1].scale = 1.2;
    d.tracks[0].segments.push_back(test::makeShot("file:///a.mp4", 50, 0.3));
    d.relayout();
    const std::vector<Row> rows{
        {0.5, Move::push, 0.1, ""},  {1.5, Move::pull, 0.1, ""},  {2.5, Move::push, 0.1, ""},
        {4.0, Move::pull, 0.2, ""},  {6.1, Move::push, 0.1, ""},  {60, Move::push, 0.1, ""},
        {3.9995, Move::hero, 0.1, ""},
    };
    const ShotMotion::Placed placed = ShotMotion::apply(rows, d, same(), footage(std::nullopt));
    EXPECT_EQ(placed.applied, 2);
    EXPECT_EQ(placed.skipped, (std::vector<std::string>{
                                  "ท่ากล้อง pull ที่ 0:01: ช็อตนี้มีท่าแล้ว",
                                  "ท่ากล้องที่ 0:02: ช็อตนี้ขยับอยู่แล้ว",
                                  "ท่ากล้องที่ 0:06: ช็อตสั้นเกินไป",
                                  "ท่ากล้อง push ที่ 1:00: ไม่อยู่บนภาพหลัก",
                                  "ท่ากล้อง hero ที่ 0:03: ช็อตนี้มีท่าแล้ว",
                              }));
    const TimelineSegment& first = d.tracks[0].segments[0];
    ASSERT_EQ(first.keyframes.size(), 2u);
    EXPECT_EQ(first.keyframes[0].value, 1);
    EXPECT_NEAR(first.keyframes[1].value, 1.1, 1e-12);
    EXPECT_EQ(first.keyframes[1].time, 2);
    // The row at the cut (4.0 s) went to the third shot, which starts there.
    const TimelineSegment& third = d.tracks[0].segments[2];
    EXPECT_NEAR(third.keyframes[0].value, 1.2, 1e-12);
    EXPECT_EQ(third.keyframes[1].value, 1);
    test::expectInvariants(d);
}

TEST(ShotMotion, RampsNeedFootageAndSilence) {
    TimelineDocument d = calmShots(3);
    OverlayItem caption;
    caption.kind = OverlayKind::caption;
    caption.start = 3.9; // overlaps the second shot by 0.1 s
    caption.duration = 0.2;
    d.overlays.push_back(caption);
    caption.start = 4.0; // overlaps the third shot by 0.2 s
    d.overlays.push_back(caption);
    const std::vector<Row> rows{{1, Move::montage, 0.1, ""}, {3, Move::bullet, 0.1, ""}, {5, Move::hero, 0.1, ""}};
    const TimelineDocument before = d;
    const ShotMotion::Placed placed = ShotMotion::apply(rows, d, same(), footage(std::nullopt));
    EXPECT_EQ(placed.applied, 1);
    EXPECT_EQ(placed.skipped, (std::vector<std::string>{"ความเร็วมอนทาจที่ 0:01: ฟุตเทจหลังช็อตไม่พอ",
                                                        "ความเร็วฮีโร่ที่ 0:05: ช็อตนี้มีคนพูด"}));
    EXPECT_EQ(d.tracks[0].segments[0], before.tracks[0].segments[0]);
    const TimelineSegment& bullet = d.tracks[0].segments[1];
    ASSERT_TRUE(bullet.speedCurve);
    EXPECT_EQ(bullet.speedCurve->preset, SpeedCurvePreset::bullet);
    EXPECT_EQ(bullet.duration, 2); // the shot keeps its length
    EXPECT_NEAR(bullet.speed, 1 / SegmentTimeMap::inverseMeanSpeed(*bullet.speedCurve), 1e-12);

    // With 0.3 s of footage after it, the montage ramp fits at strength 0.3.
    TimelineDocument more = calmShots(1);
    const ShotMotion::Placed fitted =
        ShotMotion::apply({{1, Move::montage, 0.1, ""}}, more, same(), footage(0.3));
    EXPECT_EQ(fitted.applied, 1);
    EXPECT_EQ(more.tracks[0].segments[0].speedCurve->preset, SpeedCurvePreset::custom);
    EXPECT_FALSE(ShotMotion::fitted(SpeedCurvePreset::montage, more.tracks[0].segments[0], std::nullopt) ==
                 std::nullopt);
}

TEST(ShotMotion, MapWithoutATimeRefusesOnTheCutsTime) {
    TimelineDocument d = calmShots(2);
    const ShotMotion::Placed placed = ShotMotion::apply({{61, Move::push, 0.1, ""}}, d,
                                                        [](double) { return std::optional<double>(); },
                                                        footage(std::nullopt));
    EXPECT_EQ(placed.skipped, std::vector<std::string>{"ท่ากล้อง push ที่ 1:01: ไม่อยู่บนภาพหลัก"});
    TimelineDocument none;
    EXPECT_EQ(ShotMotion::apply({{1, Move::push, 0.1, ""}}, none, same(), footage(1)).applied, 0);
}

TEST(ShotMotion, DefaultRows) {
    const TimelineDocument calm = calmShots(4);
    const std::string plain = "ภาพบรรยากาศขยับช้าๆ (ค่าตั้งต้นของแอป)";
    EXPECT_EQ(ShotMotion::defaultRows(calm, std::nullopt),
              (std::vector<Row>{{1, Move::push, 0.07, plain}, {5, Move::pull, 0.07, plain}}));

    const std::string learned = "ตามสูตรตัดที่เรียนจากคลิปตัวอย่าง";
    const CutGrammar::Summary pushes{0.5, 0.1, 0.3, 0};
    EXPECT_EQ(ShotMotion::defaultRows(calm, pushes),
              (std::vector<Row>{{1, Move::push, 0.15, learned},
                                {3, Move::push, 0.15, learned},
                                {5, Move::push, 0.15, learned},
                                {7, Move::push, 0.15, learned}}));
    EXPECT_TRUE(ShotMotion::defaultRows(calm, CutGrammar::Summary{0.03, 0.05, 0, 0}).empty());
    const CutGrammar::Summary pulls{0.05, 0.2, 0, 0.02};
    EXPECT_EQ(ShotMotion::defaultRows(calm, pulls),
              (std::vector<Row>{{1, Move::pull, 0.04, learned}, {5, Move::pull, 0.04, learned}}));

    // A touching caption or a short shot ends the run; ignored shots do not.
    TimelineDocument mixed = calmShots(5);
    mixed.tracks[0].segments[1].state = SegmentState::ignored;
    mixed.relayout(); // calm shots at 0, 2, 4, 6
    OverlayItem caption;
    caption.kind = OverlayKind::caption;
    caption.start = 4;
    caption.duration = 0;
    mixed.overlays.push_back(caption);
    EXPECT_EQ(ShotMotion::defaultRows(mixed, std::nullopt),
              (std::vector<Row>{{1, Move::push, 0.07, plain}, {7, Move::pull, 0.07, plain}}));
    EXPECT_TRUE(ShotMotion::defaultRows(TimelineDocument{}, std::nullopt).empty());
}

} // namespace
} // namespace rediv
