#include "looks/overlay_placing.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "timeline/overlay_item.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using namespace OverlayPlacement;

// A probe that records what it was asked and answers from a fixed rule.
struct FakeProbe {
    std::vector<std::vector<double>> calls;
    std::function<Zones(double)> zonesAt = [](double) { return Zones{}; };

    ZoneProbe probe() {
        return [this](const std::vector<double>& times, std::stop_token) {
            calls.push_back(times);
            TimedZones answer;
            for (double t : times)
                answer[t] = zonesAt(t);
            return answer;
        };
    }
};

TimelineDocument documentOf(double seconds) {
    return TimelineDocument::fromClips({{"file:///footage/a.mov", true, seconds}}, {1080, 1920});
}

OverlayItem titleAt(std::string text, double start, double duration, double x, double y) {
    OverlayItem item = OverlayItem::makeText(std::move(text), start, duration);
    item.titleStyle = TitleStyle::box;
    item.centerX = x;
    item.centerY = y;
    item.widthPct = 0.6;
    item.fontSizePct = 0.05;
    return item;
}

Piece pieceAt(Point centre, Size size, double start = 0, double end = 2) {
    return {UUID::random(), "ไตเติล", start, end, centre, size, false};
}

TEST(OverlayPlacement, SampleTimes) {
    struct Case {
        const char* name;
        double start;
        double end;
        std::vector<double> times;
    };
    const Case cases[] = {
        {"Short", 0, 0.3, {0.075, 0.225}},
        {"Long", 10, 14, {10.1, 10.86, 11.62, 12.38, 13.14, 13.9}},
        {"Empty", 5, 5, {5}},
        {"Backwards", 8, 6, {7}},
        {"Huge", 0, 1e300, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> times = sampleTimes(c.start, c.end);
        if (std::string(c.name) == "Huge") {
            EXPECT_EQ(times.size(), 6u);
            continue;
        }
        ASSERT_EQ(times.size(), c.times.size());
        for (std::size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i], c.times[i], 1e-9);
    }
}

TEST(OverlayPlacement, BestSearchesOnlyWhenSomethingIsCovered) {
    const Piece calm = pieceAt({0.5, 0.5}, {0.6, 0.1});
    const Choice still = best(calm, {}, {});
    EXPECT_EQ(still.center, calm.center);
    EXPECT_EQ(still.after, still.before);

    // The subject alone moves a title only above 1.
    const Rect box{0.2, 0.45, 0.6, 0.1};
    auto subjectOf = [&](double share) {
        // A subject zone of which `share` / 2.5 lies under the title.
        const double covered = share / 2.5;
        return Zone{{box.x, box.y, box.width, box.height / covered}, ZoneKind::subject};
    };
    const Choice light = best(calm, {{subjectOf(0.9)}}, {});
    EXPECT_NEAR(light.before.subject, 0.9, 1e-9);
    EXPECT_EQ(light.center, calm.center);
    const Choice heavy = best(calm, {{subjectOf(1.1)}}, {});
    EXPECT_NEAR(heavy.before.subject, 1.1, 1e-9);
    EXPECT_NE(heavy.center, calm.center);
    EXPECT_EQ(heavy.center.x, calm.center.x); // titles keep their x
}

TEST(OverlayPlacement, BestMovesOffAMouthAndStickersMoveSideways) {
    const Zone mouth{{0.3, 0.45, 0.4, 0.1}, ZoneKind::mouth};
    const Piece title = pieceAt({0.5, 0.5}, {0.6, 0.1});
    const Choice moved = best(title, {{mouth}}, {});
    EXPECT_NEAR(moved.after.mouth, 0, 1e-9);
    EXPECT_GT(std::abs(moved.center.y - 0.5), 0.09);
    EXPECT_GE(moved.center.y - 0.05, 0.17 - 1e-9);

    Piece sticker = pieceAt({0.5, 0.5}, {0.1, 0.8});
    sticker.sticker = true;
    const Zone face{{0.45, 0.1, 0.1, 0.8}, ZoneKind::face};
    const Choice aside = best(sticker, {{face}}, {});
    EXPECT_EQ(aside.center.y, 0.5); // too tall for the safe band: only its own height
    EXPECT_NE(aside.center.x, 0.5);
    EXPECT_NEAR(aside.after.face, 0, 1e-9);

    Piece tall = sticker;
    tall.sticker = false;
    EXPECT_EQ(best(tall, {{face}}, {}).center, tall.center);
}

TEST(OverlayPlacement, SolveOrdersByStartAndReportsUnresolved) {
    Piece first = pieceAt({0.5, 0.5}, {0.6, 0.1}, 1, 3);
    first.text = "แรก";
    Piece second = pieceAt({0.5, 0.5}, {0.6, 0.1}, 0.5, 3);
    second.text = "ก่อน";
    Piece stuck = pieceAt({0.5, 0.5}, {0.6, 0.8}, 3.26, 5);
    stuck.text = "สวัสดี";
    const Zone mouth{{0.2, 0.1, 0.6, 0.8}, ZoneKind::mouth};
    const Solution solution = solve({first, second, stuck}, {{stuck.id, {{mouth}}}}, {});
    ASSERT_EQ(solution.report.items.size(), 3u);
    EXPECT_EQ(solution.report.items[0].text, "ก่อน");
    EXPECT_EQ(solution.report.items[1].text, "แรก");
    EXPECT_EQ(solution.report.checked, 3);
    // The later title moved off the earlier one's box.
    ASSERT_EQ(solution.report.moves.size(), 1u);
    EXPECT_EQ(solution.report.moves[0].text, "แรก");
    EXPECT_EQ(solution.report.moves[0].reasons, std::vector<std::string>{"หลบตัวหนังสือ/ซับ"});
    EXPECT_EQ(solution.centers.at(second.id), second.center);
    EXPECT_EQ(solution.report.unresolved, std::vector<std::string>{"“สวัสดี” ที่ 3.3 วิ"});
    EXPECT_EQ(solution.centers.size(), 3u);
    EXPECT_EQ(solution.report.frames, 0);
    EXPECT_FALSE(solution.report.note);

    const Solution none = solve({}, {}, {});
    EXPECT_TRUE(none.centers.empty());
    EXPECT_EQ(none.report, Report{});
}

TEST(OverlayPlacement, SmallShiftsAreWrittenBackWithoutAMove) {
    // Just below the safe band: the lowest safe height, 0.17 + h / 2 = 0.22, is the best.
    for (auto [y, moves] : {std::pair{0.217, 0u}, std::pair{0.215, 1u}}) {
        SCOPED_TRACE(y);
        const Piece piece = pieceAt({0.5, y}, {0.6, 0.1});
        const Solution solution = solve({piece}, {}, {});
        EXPECT_NEAR(solution.centers.at(piece.id).y, 0.22, 1e-9);
        EXPECT_EQ(solution.report.moves.size(), moves);
    }
}

TEST(OverlayPlacement, ObstaclesCountOnlyWhenTheyOverlapInTime) {
    const Piece piece = pieceAt({0.5, 0.5}, {0.6, 0.1}, 2, 4);
    const Rect under{0.2, 0.45, 0.6, 0.1};
    EXPECT_EQ(solve({piece}, {}, {{under, 0, 2.04}}).report.moves.size(), 0u);
    EXPECT_EQ(solve({piece}, {}, {{under, 0, 2.06}}).report.moves.size(), 1u);
}

TEST(OverlayPlacement, PlaceAsksTheProbeOnceWithRoundedDistinctTimes) {
    TimelineDocument doc = documentOf(20);
    OverlayItem a = titleAt("หนึ่ง", 0, 0.3, 0.5, 0.5);
    OverlayItem b = titleAt("สอง", 0, 0.3, 0.5, 0.3);
    OverlayItem late = titleAt("ท้าย", 30, 4, 0.5, 0.6);
    doc.overlays = {a, b, late};
    FakeProbe fake;
    fake.zonesAt = [](double t) {
        return t < 1 ? Zones{{{0.3, 0.45, 0.4, 0.1}, ZoneKind::mouth}} : Zones{};
    };
    const Report report = place(doc, std::nullopt, fake.probe());
    ASSERT_EQ(fake.calls.size(), 1u);
    // Both short titles sample 0.075 → 0.08 and 0.3 − 0.075 (just below 0.225) → 0.22; the late one
    // once, between its start 30 and the document's end 20.
    EXPECT_EQ(fake.calls[0], (std::vector<double>{0.08, 0.22, 25}));
    EXPECT_EQ(report.frames, 3);
    EXPECT_EQ(report.checked, 3);
    EXPECT_FALSE(report.note);
    ASSERT_FALSE(report.moves.empty());
    EXPECT_EQ(report.moves[0].reasons.front(), "หลบปาก");
    EXPECT_EQ(doc.overlays[0].centerY, report.moves[0].to.y);
}

TEST(OverlayPlacement, PlaceEarlyReturnsDoNotCallTheProbe) {
    FakeProbe fake;
    TimelineDocument noSize = documentOf(10);
    noSize.renderSize = {0, 1920};
    noSize.overlays = {titleAt("x", 0, 2, 0.5, 0.5)};
    const Report sizeless = place(noSize, std::nullopt, fake.probe());
    EXPECT_EQ(sizeless.note, "ไม่มีขนาดภาพ");
    EXPECT_EQ(sizeless.summary(), "ไม่มีขนาดภาพ");

    TimelineDocument doc = documentOf(10);
    doc.overlays = {titleAt("x", 0, 2, 0.5, 0.5)};
    const TimelineDocument before = doc;
    EXPECT_EQ(place(doc, std::set<UUID>{}, fake.probe()), Report{});
    OverlayItem caption = titleAt("x", 0, 2, 0.5, 0.5);
    caption.kind = OverlayKind::caption;
    doc.overlays = {caption};
    EXPECT_EQ(place(doc, std::nullopt, fake.probe()), Report{});
    EXPECT_TRUE(fake.calls.empty());
}

TEST(OverlayPlacement, PlaceWithoutFramesStillChecksTextAndEdges) {
    TimelineDocument doc = documentOf(10);
    OverlayItem top = titleAt("ขอบบน", 0, 2, 0.5, 0.97);
    doc.overlays = {top};
    FakeProbe fake;
    ZoneProbe empty = [&](const std::vector<double>& times, std::stop_token) {
        fake.calls.push_back(times);
        return TimedZones{};
    };
    const Report report = place(doc, std::nullopt, empty);
    EXPECT_EQ(report.frames, 0);
    EXPECT_EQ(report.note, "อ่านภาพใต้ไตเติลไม่ได้ — ตรวจแค่ตัวหนังสือซ้อนกันและขอบปลอดภัย");
    EXPECT_EQ(report.summary(), *report.note);
    ASSERT_EQ(report.moves.size(), 1u);
    EXPECT_EQ(report.moves[0].reasons, std::vector<std::string>{"เข้าขอบปลอดภัยของแอปโซเชียล"});

    // No candidate has a box: the probe is still asked, with no times.
    TimelineDocument boxless = documentOf(10);
    OverlayItem zero = titleAt("x", 0, 2, 0.5, 0.5);
    zero.widthPct = 0;
    boxless.overlays = {zero};
    fake.calls.clear();
    const Report nothing = place(boxless, std::nullopt, empty);
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_TRUE(fake.calls[0].empty());
    EXPECT_EQ(nothing.checked, 0);
    EXPECT_TRUE(nothing.note);
}

TEST(OverlayPlacement, WideTitlesAreFittedToTheSafeWidth) {
    struct Case {
        const char* name;
        double width;
        TitleStyle style;
        double fontAfter;
        double widthAfter;
        const char* ending;
    };
    const Case cases[] = {
        {"OnePass", 1.2, TitleStyle::box, 0.06 * 0.97 * 0.94 / 1.2, 0.97 * 0.94, "×0.76 ให้พอดีจอ"},
        {"FloorWins", 3, TitleStyle::box, 0.06 * 0.55, 3 * 0.55, "×0.55 ให้พอดีจอ"},
        {"FullBarNotResized", 1.5, TitleStyle::fullBar, 0.06, 1.5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineDocument doc = documentOf(10);
        OverlayItem wide = titleAt("ลดราคาพิเศษวันนี้เท่านั้นนะทุกคนมาก", 0, 2, 0.5, 0.5);
        wide.titleStyle = c.style;
        wide.widthPct = c.width;
        wide.fontSizePct = 0.06;
        doc.overlays = {wide};
        FakeProbe fake;
        const Report report = place(doc, std::nullopt, fake.probe());
        EXPECT_NEAR(doc.overlays[0].fontSizePct, c.fontAfter, 1e-12);
        EXPECT_NEAR(doc.overlays[0].widthPct, c.widthAfter, 1e-12);
        if (!c.ending) {
            EXPECT_TRUE(report.resized.empty());
            continue;
        }
        ASSERT_EQ(report.resized.size(), 1u);
        EXPECT_TRUE(report.resized[0].starts_with("“ลดราคาพิเศษวันนี้เท่านั้นนะทุกคน” ตัวอักษร ×")) << report.resized[0];
        EXPECT_TRUE(report.resized[0].ends_with(c.ending)) << report.resized[0];
        EXPECT_EQ(describe(report).back(), report.resized[0]);
    }
}

TEST(OverlayPlacement, PlaceChangesOnlyCentresAndIsStableOnItsOwnOutput) {
    TimelineDocument doc = documentOf(12);
    OverlayItem caption = titleAt("ซับบรรทัดล่าง", 0, 12, 0.5, 0.3);
    caption.kind = OverlayKind::caption;
    OverlayItem picture;
    picture.kind = OverlayKind::image;
    picture.centerX = 0.5;
    picture.centerY = 0.5;
    picture.widthPct = 1;
    OverlayItem sticker = titleAt("🔥", 1, 3, 0.5, 0.5);
    sticker.titleStyle = TitleStyle::plain;
    sticker.label = "สติกเกอร์ ไฟ";
    sticker.widthPct = 0.1;
    doc.overlays = {titleAt("หัวข้อ", 0, 4, 0.5, 0.3), caption, picture, sticker, titleAt("สอง", 2, 4, 0.5, 0.5)};
    FakeProbe fake;
    fake.zonesAt = [](double) {
        return Zones{{{0.4, 0.45, 0.2, 0.1}, ZoneKind::mouth},
                     {{0.3, 0.4, 0.4, 0.3}, ZoneKind::face},
                     {{0.0, 0.0, 0.5, 0.2}, ZoneKind::subject}};
    };
    const TimelineDocument before = doc;
    const Report first = place(doc, std::nullopt, fake.probe());
    EXPECT_FALSE(first.moves.empty());
    for (std::size_t i = 0; i < doc.overlays.size(); ++i) {
        OverlayItem expected = before.overlays[i];
        expected.centerX = doc.overlays[i].centerX;
        expected.centerY = doc.overlays[i].centerY;
        EXPECT_EQ(doc.overlays[i], expected) << i;
    }
    EXPECT_EQ(doc.overlays[1], before.overlays[1]);
    EXPECT_EQ(doc.overlays[2], before.overlays[2]);

    const TimelineDocument placed = doc;
    const Report second = place(doc, std::nullopt, fake.probe());
    EXPECT_TRUE(second.moves.empty());
    EXPECT_EQ(doc, placed);
}

TEST(OverlayPlacement, PlaceOnlyTheGivenIdsAndSkipsNonFiniteTimes) {
    TimelineDocument doc = documentOf(10);
    OverlayItem chosen = titleAt("เลือก", 0, 2, 0.5, 0.95);
    OverlayItem other = titleAt("ไม่เลือก", 0, 2, 0.5, 0.95);
    OverlayItem broken = titleAt("พัง", std::nan(""), 2, 0.5, 0.95);
    doc.overlays = {chosen, other, broken};
    FakeProbe fake;
    const Report report = place(doc, std::set<UUID>{chosen.id, broken.id}, fake.probe());
    EXPECT_EQ(report.checked, 1);
    EXPECT_NE(doc.overlays[0].centerY, 0.95);
    EXPECT_EQ(doc.overlays[1].centerY, 0.95);
    EXPECT_EQ(doc.overlays[2].centerY, 0.95);
    for (double t : fake.calls.at(0))
        EXPECT_TRUE(std::isfinite(t));
}

TEST(OverlayPlacement, ChangesBetweenDocuments) {
    TimelineDocument earlier = documentOf(10);
    OverlayItem kept = titleAt("เดิม", 0, 2, 0.5, 0.5);
    OverlayItem also = titleAt("อีกอัน", 2, 2, 0.5, 0.5);
    earlier.overlays = {kept, also};
    TimelineDocument later = earlier;
    EXPECT_TRUE(added(earlier, later).empty());
    EXPECT_TRUE(adjustments(earlier, later).empty());

    OverlayItem fresh = titleAt("ใหม่", 4, 2, 0.5, 0.5);
    OverlayItem blank = titleAt("  ", 4, 2, 0.5, 0.5);
    OverlayItem card = titleAt("การ์ด", 4, 2, 0.5, 0.5);
    card.titleStyle = TitleStyle::hookCard;
    later.overlays.insert(later.overlays.end(), {fresh, blank, card});
    EXPECT_EQ(added(earlier, later), std::set<UUID>{fresh.id});

    later.overlays[0].centerY = 0.7;
    later.overlays[1].fontSizePct = 0.04;
    const std::vector<Adjustment> changes = adjustments(earlier, later);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].centerY, 0.7);
    EXPECT_EQ(changes[0].fontSizePct, changes[0].was.fontSizePct);
    EXPECT_EQ(changes[0].was.centerY, 0.5);

    TimelineDocument target = earlier;
    target.overlays[1].centerX = 0.51; // moved since
    EXPECT_EQ(apply(changes, target), 1u);
    EXPECT_EQ(target.overlays[0].centerY, 0.7);
    EXPECT_EQ(target.overlays[1].fontSizePct, kept.fontSizePct);
    EXPECT_EQ(apply({}, target), 0u);

    TimelineDocument again = earlier;
    EXPECT_EQ(apply(changes, again), 2u);
    EXPECT_EQ(apply(changes, again), 0u);

    // Only the first item with an id counts.
    TimelineDocument twice = earlier;
    twice.overlays.push_back(twice.overlays[0]);
    EXPECT_EQ(apply(changes, twice), 2u);
    EXPECT_EQ(twice.overlays[0].centerY, 0.7);
    EXPECT_EQ(twice.overlays[2].centerY, 0.5);
}

TEST(OverlayPlacement, WritesTheReportFile) {
    Report report;
    report.checked = 2;
    report.frames = 4;
    report.moves.push_back({*UUID::parse("9A1B2C3D-0000-4000-8000-0000000000AB"), "ลดราคา", 1.5, {0.5, 0.5},
                            {0.5, 0.25}, {"หลบปาก", "หลบหน้า"}, 12.5, 0});
    report.unresolved = {"“สวัสดี” ที่ 3.3 วิ"};
    report.items.push_back({"ลดราคา", 1.5, 10, 2.5, 0, 0, 0, 0, 0, 0});
    test::TempDir dir;
    write(report, dir / "placement.json");
    std::ifstream written(dir / "placement.json");
    std::stringstream text;
    text << written.rdbuf();
    std::ifstream golden(test::sourceDir() / "tests/looks/fixtures/placement-report.json");
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(text.str(), expected.str());

    // A report that cannot be encoded writes nothing and keeps the old file.
    Report broken = report;
    broken.moves[0].costBefore = std::nan("");
    write(broken, dir / "placement.json");
    std::ifstream still(dir / "placement.json");
    std::stringstream kept;
    kept << still.rdbuf();
    EXPECT_EQ(kept.str(), expected.str());
    write(broken, dir / "never.json");
    EXPECT_FALSE(std::filesystem::exists(dir / "never.json"));
}

} // namespace
} // namespace rediv
