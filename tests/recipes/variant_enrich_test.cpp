#include "recipes/variant_enrich.h"

#include "recipes/recipes_fixture.h"
#include "timeline/document_builders.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using test::addRow;
using test::expectInvariants;
using test::makeSegment;
using test::makeShot;
using test::shotsDocument;

const std::string kA = "file:///clips/a.mp4";
const std::string kB = "file:///clips/b.mp4";

// The main edit: a.mp4 0…10 s, then b.mp4 0…10 s.
TimelineDocument mainEdit() { return shotsDocument({makeShot(kA, 0, 10), makeShot(kB, 0, 10)}); }
// A variant built from its picks: b.mp4 2…6 s, then a.mp4 5…8 s (7 s long).
TimelineDocument variantBuild() { return shotsDocument({makeShot(kB, 2, 4), makeShot(kA, 5, 3)}); }

OverlayItem item(OverlayKind kind, double start, double duration, bool linked = true) {
    OverlayItem out = OverlayItem::makeText("ข้อความ", start, duration);
    out.kind = kind;
    out.linkedToMain = linked;
    return out;
}

TEST(VariantEnrich, MapFollowsTheFootage) {
    const TimelineDocument main = mainEdit();
    const TimelineDocument variant = variantBuild();
    struct Row {
        double mainTime;
        std::optional<double> variantTime;
    } rows[] = {
        {12, 0},             // b at 2 s opens the variant
        {15, 3},             // b at 5 s
        {6, 5},              // a at 6 s plays second
        {10, std::nullopt},  // on the cut: the later shot (b at 0 s), which the variant does not play
        {9.9995, std::nullopt},
        {1, std::nullopt},   // a at 1 s is not in the variant
        {16, std::nullopt},  // b at 6 s: the variant's b ends there
        {25, std::nullopt},  // past the main edit
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mainTime);
        std::optional<double> mapped = VariantEnrich::map(row.mainTime, main, variant);
        ASSERT_EQ(mapped.has_value(), row.variantTime.has_value());
        if (mapped) {
            EXPECT_NEAR(*mapped, *row.variantTime, 1e-9);
        }
    }
    // A time 1 ms before a shot's start belongs to it unless an earlier shot covers it.
    TimelineDocument gapped = shotsDocument({makeShot(kB, 2, 10)});
    gapped.tracks[0].isMagnetic = false;
    gapped.tracks[0].segments[0].timelineStart = 5;
    EXPECT_NEAR(*VariantEnrich::map(4.9995, gapped, variant), 0, 1e-3 + 1e-9);
}

TEST(VariantEnrich, ATimeOnACutMapsThroughTheLaterShot) {
    TimelineDocument main = shotsDocument({makeShot(kA, 0, 10), makeShot(kB, 2, 10)});
    EXPECT_NEAR(*VariantEnrich::map(10, main, variantBuild()), 0, 1e-9);
}

TEST(VariantEnrich, EmptyVariantGetsNothing) {
    TimelineDocument variant;
    const TimelineDocument before = variant;
    TimelineDocument main = mainEdit();
    main.overlays.push_back(item(OverlayKind::text, 1, 2, false));
    main.voiceAudio["/clips/a.mp4"] = "/voice/a.wav";
    VariantEnrich::Report report = VariantEnrich::enrich(variant, main);
    EXPECT_EQ(report, VariantEnrich::Report{});
    EXPECT_EQ(variant, before);
    EXPECT_EQ(report.summary(), "ไม่มีอะไรตรงช่วงที่คลิปนี้ใช้");
}

TEST(VariantEnrich, ItemsGoWhereTheirFootagePlays) {
    TimelineDocument main = mainEdit();
    main.overlays = {
        item(OverlayKind::text, 12, 20),             // linked, b at 2 s → 0, cut at the end
        item(OverlayKind::text, 1, 2),               // linked, a at 1 s → not played
        item(OverlayKind::text, 3, 1, false),        // unlinked → stays at 3
        item(OverlayKind::image, 6, 0.5),            // picture, a at 6 s → 5
        item(OverlayKind::caption, 12, 1),           // captions never
        item(OverlayKind::text, 7.96, 1),            // maps to 6.96: too near the end
    };
    OverlayItem away = item(OverlayKind::text, 13, 1);
    away.cutAway = OverlayCutAway{};
    main.overlays.push_back(away);
    VideoEffect near = VideoEffect::make(VideoEffectKind::flashWhite, 7.96);
    near.duration = 1;
    VideoEffect unlinked = VideoEffect::make(VideoEffectKind::flashWhite, 3);
    main.effects = {near, unlinked};
    main.effectsHidden = true;

    TimelineDocument variant = variantBuild();
    VariantEnrich::Report report = VariantEnrich::enrich(variant, main);
    expectInvariants(variant);
    EXPECT_EQ(report.titles, 2);
    EXPECT_EQ(report.stickersAndImages, 1);
    EXPECT_EQ(report.effects, 1);
    ASSERT_EQ(variant.overlays.size(), 3u);
    EXPECT_NEAR(variant.overlays[0].start, 0, 1e-9);
    EXPECT_NEAR(variant.overlays[0].duration, 7, 1e-9);
    EXPECT_NE(variant.overlays[0].id, main.overlays[0].id);
    EXPECT_TRUE(variant.overlays[0].trackID.has_value()); // given a row
    EXPECT_EQ(variant.overlays[1].start, 3);
    EXPECT_NEAR(variant.overlays[2].start, 5, 1e-9);
    ASSERT_EQ(variant.effects.size(), 1u);
    EXPECT_NEAR(variant.effects[0].start, 6.96, 1e-9);
    EXPECT_NEAR(variant.effects[0].duration, 0.04, 1e-9);
    EXPECT_TRUE(variant.effectsHidden);
    EXPECT_EQ(report.summary(), "ไตเติล 2 \u00B7 ตัวหนังสือ/สติกเกอร์ 1 \u00B7 เอฟเฟกต์ 1");
}

TEST(VariantEnrich, LanesComeOverWithTheirTrims) {
    TimelineDocument main = mainEdit();
    // A music bed from the start of the picture: it stays at its own time.
    addRow(main, TrackKind::audio, {makeSegment(20, 0, "file:///music/bed.mp3")});
    // Insert clips: one trimmed from 6 s to 2 s with room to come back, one
    // trimmed that must be cut again, one parked as ignored, one ignored for good.
    auto trimmed = [](double at, double shown, double whole, std::optional<double> fade,
                      std::optional<SegmentState> parked = std::nullopt) {
        TimelineSegment clip = makeSegment(shown, at, "file:///broll/x.mp4");
        PictureTrim trim = PictureTrim::of(clip);
        trim.duration = whole;
        trim.fadeOut = fade;
        trim.parkedFrom = parked;
        clip.pictureTrim = trim;
        if (parked)
            clip.state = SegmentState::ignored;
        return clip;
    };
    addRow(main, TrackKind::overlayVideo,
           {trimmed(12, 2, 6, std::nullopt), trimmed(15, 1, 6, 0.5), trimmed(16.5, 0.5, 1, std::nullopt, SegmentState::active),
            makeSegment(1, 18, "file:///broll/y.mp4", SegmentState::ignored)});
    TimelineDocument variant = variantBuild();
    VariantEnrich::Report report = VariantEnrich::enrich(variant, main);
    expectInvariants(variant);
    EXPECT_EQ(report.sounds, 1);
    EXPECT_EQ(report.broll, 2); // the parked clip maps to b at 6.5 s, which the variant does not play
    const TimelineTrack& inserts = variant.tracks[0];
    ASSERT_EQ(inserts.kind, TrackKind::overlayVideo);
    ASSERT_EQ(inserts.segments.size(), 2u);
    EXPECT_NEAR(inserts.segments[0].timelineStart, 0, 1e-9);
    EXPECT_NEAR(inserts.segments[0].duration, 6, 1e-9); // its whole length again
    EXPECT_FALSE(inserts.segments[0].pictureTrim.has_value());
    EXPECT_NEAR(inserts.segments[1].timelineStart, 3, 1e-9);
    EXPECT_NEAR(inserts.segments[1].duration, 4, 1e-9); // cut to the room left
    EXPECT_NEAR(inserts.segments[1].audioFadeOut, 0.6, 1e-9);
    const TimelineTrack& music = variant.tracks.back();
    ASSERT_EQ(music.kind, TrackKind::audio);
    EXPECT_EQ(music.segments[0].timelineStart, 0);
    EXPECT_NEAR(music.segments[0].duration, 7, 1e-9);
}

TEST(VariantEnrich, ParkedClipsComeBackInTheirOldState) {
    TimelineDocument main = mainEdit();
    TimelineSegment parked = makeSegment(0.5, 12.5, "file:///broll/x.mp4");
    PictureTrim trim = PictureTrim::of(parked);
    trim.duration = 1;
    trim.parkedFrom = SegmentState::proposedCut;
    parked.pictureTrim = trim;
    parked.state = SegmentState::ignored;
    addRow(main, TrackKind::overlayVideo, {parked});
    TimelineDocument variant = variantBuild();
    EXPECT_EQ(VariantEnrich::enrich(variant, main).broll, 1);
    EXPECT_EQ(variant.tracks[0].segments[0].state, SegmentState::proposedCut);
    EXPECT_NEAR(variant.tracks[0].segments[0].duration, 1, 1e-9);
}

TEST(VariantEnrich, LaneOrder) {
    TimelineDocument main = mainEdit();
    std::size_t first = addRow(main, TrackKind::overlayVideo, {makeSegment(1, 12, "file:///broll/1.mp4")});
    std::size_t second = addRow(main, TrackKind::overlayVideo, {makeSegment(1, 13, "file:///broll/2.mp4")});
    std::size_t row = addRow(main, TrackKind::overlayVideo, {makeSegment(1, 14, "file:///broll/3.mp4")});
    main.tracks[row].isItemRow = true;
    TimelineDocument variant = variantBuild();
    VariantEnrich::Report report = VariantEnrich::enrich(variant, main);
    EXPECT_EQ(report.broll, 2);
    ASSERT_GE(variant.tracks.size(), 3u);
    EXPECT_EQ(variant.tracks[0].segments[0].sourceURL, main.tracks[second].segments[0].sourceURL);
    EXPECT_EQ(variant.tracks[1].segments[0].sourceURL, main.tracks[first].segments[0].sourceURL);
    EXPECT_EQ(variant.tracks[2].kind, TrackKind::primaryVideo);
}

TEST(VariantEnrich, VoicesAreAddedOnlyWhereMissing) {
    TimelineDocument main = mainEdit();
    main.voiceAudio = {{"/clips/a.mp4", "/voice/a.wav"}, {"/clips/c.mp4", "/voice/c.wav"}};
    TimelineDocument variant = variantBuild();
    variant.voiceAudio["/clips/a.mp4"] = "/voice/mine.wav";
    VariantEnrich::Report report = VariantEnrich::enrich(variant, main);
    EXPECT_EQ(report.voiceClips, 1);
    EXPECT_EQ(variant.voiceAudio.at("/clips/a.mp4"), "/voice/mine.wav");
    EXPECT_EQ(variant.voiceAudio.at("/clips/c.mp4"), "/voice/c.wav");
    EXPECT_TRUE(report.isEmpty());
    EXPECT_EQ(report.summary(), "เสียงพูดที่ปรับแล้ว 1 คลิป");
}

ColorGrade grade(double exposure) {
    ColorGrade out;
    out.exposure = exposure;
    return out;
}

TEST(VariantEnrich, CarryColorsTable) {
    struct Row {
        const char* name;
        std::vector<TimelineSegment> main;
        TimelineSegment shot;
        std::optional<double> exposure;
    };
    auto colored = [](const std::string& url, double start, double length, double exposure) {
        TimelineSegment s = makeShot(url, start, length);
        s.color = grade(exposure);
        return s;
    };
    const Row rows[] = {
        {"largest overlap wins", {colored(kA, 0, 4, 0.1), colored(kA, 4, 6, 0.2)}, makeShot(kA, 3, 3), 0.2},
        {"tie goes to the earlier", {colored(kA, 0, 4, 0.1), colored(kA, 4, 6, 0.2)}, makeShot(kA, 3, 2), 0.1},
        {"another file gives nothing", {colored(kB, 0, 10, 0.3)}, makeShot(kA, 0, 10), std::nullopt},
        {"under a millisecond is not enough", {colored(kA, 0, 5.0009, 0.3)}, makeShot(kA, 5, 5), std::nullopt},
        {"just over a millisecond is", {colored(kA, 0, 5.0011, 0.3)}, makeShot(kA, 5, 5), 0.3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TimelineDocument main = shotsDocument(row.main);
        TimelineDocument variant = shotsDocument({row.shot});
        std::int64_t count = VariantEnrich::carryColors(variant, main);
        EXPECT_EQ(count, row.exposure ? 1 : 0);
        const std::optional<ColorGrade>& color = variant.tracks[0].segments[0].color;
        ASSERT_EQ(color.has_value(), row.exposure.has_value());
        if (color) {
            EXPECT_EQ(color->exposure, *row.exposure);
        }
    }
    TimelineDocument main = shotsDocument({colored(kA, 0, 10, 0.5)});
    TimelineDocument own = shotsDocument({colored(kA, 0, 10, 0.9)});
    EXPECT_EQ(VariantEnrich::carryColors(own, main), 0);
    EXPECT_EQ(own.tracks[0].segments[0].color->exposure, 0.9);
}

TEST(VariantEnrich, UntouchedBuildTable) {
    const std::vector<VariantEnrich::Pick> picks{{"/clips/b.mp4", 2, 4}, {"/clips/a.mp4", 5, 3}};
    struct Row {
        const char* name;
        std::function<void(TimelineDocument&)> change;
        bool untouched;
    } rows[] = {
        {"as built", [](TimelineDocument&) {}, true},
        {"source start off by 1.5 ms", [](TimelineDocument& d) { d.tracks[0].segments[0].sourceStart += 0.0015; }, true},
        {"length off by 3 ms", [](TimelineDocument& d) { d.tracks[0].segments[1].duration += 0.003; }, false},
        {"an extra ignored shot",
         [](TimelineDocument& d) { d.tracks[0].segments.push_back(makeSegment(1, 7, kA, SegmentState::ignored)); }, false},
        {"a shot ignored", [](TimelineDocument& d) { d.tracks[0].segments[1].state = SegmentState::ignored; }, false},
        {"sped up", [](TimelineDocument& d) { d.tracks[0].segments[0].speed = 1.002; }, false},
        {"a title", [](TimelineDocument& d) { d.overlays.push_back(item(OverlayKind::text, 0, 1)); }, false},
        {"a sound lane", [](TimelineDocument& d) { addRow(d, TrackKind::audio, {}); }, false},
        {"an adjusted voice", [](TimelineDocument& d) { d.voiceAudio["x"] = "y"; }, false},
        {"another file", [](TimelineDocument& d) { d.tracks[0].segments[0].sourceURL = "file:///clips/c.mp4"; }, false},
        {"moved on the timeline", [](TimelineDocument& d) { d.tracks[0].segments[1].timelineStart = 9; }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TimelineDocument doc = variantBuild();
        row.change(doc);
        EXPECT_EQ(VariantEnrich::isUntouchedBuild(doc, picks), row.untouched);
    }
    EXPECT_TRUE(VariantEnrich::isBare(TimelineDocument{}));
    EXPECT_FALSE(VariantEnrich::isUntouchedBuild(TimelineDocument{}, {}));
}

} // namespace
} // namespace rediv
