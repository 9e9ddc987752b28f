// Whole plans compared with their text in tests/fixtures/export/<case>.txt
// (REDIV_UPDATE_GOLDEN=1 rewrites them). Every plan also passes the
// structural check and plans the same twice.
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "export/export_plan.h"
#include "export_fixture.h"
#include "support/test_support.h"
#include "timeline/speed_curve.h"

namespace rediv {
namespace {

using namespace FFmpegExport;

struct Case {
    const char* name;
    std::function<TimelineDocument()> document;
    std::function<void(PlanRequest&)> adjust;
    std::size_t titleStreams = 0;
};

const UUID kRow = *UUID::parse("0A1B2C3D-0000-4000-8000-000000000001");

PlanRequest baseRequest() {
    PlanRequest r;
    r.output = "/out/video.mp4";
    r.machine = test::testMachine();
    r.durations = {{"/m/a.mp4", 30}, {"/m/b.mp4", 30}};
    return r;
}

TimelineDocument oneClip() { return test::mainRowDocument({test::clipAt("/m/a.mp4", 2, 3, 0)}, 1080, 1920, 30); }

TimelineDocument retakeWithEasedDissolve() {
    TimelineSegment later = test::clipAt("/m/a.mp4", 14, 2, 0);
    later.transitionOutSeconds = 0.5;
    later.transitionParams = {{"easing", 1}};
    return test::mainRowDocument({later, test::clipAt("/m/a.mp4", 3, 2, 2)}, 1080, 1920, 30);
}

TimelineDocument gapLaneDipBlack() {
    TimelineSegment first = test::clipAt("/m/a.mp4", 0, 2, 0);
    first.transitionOutSeconds = 0.4;
    first.transitionKind = TransitionKind::dipBlack;
    TimelineDocument doc = test::mainRowDocument(
        {first, test::clipAt("/m/b.mp4", 1, 2, 2), test::clipAt("dizezov-gap://gap", 0, 1, 4),
         test::clipAt("/m/a.mp4", 6, 1, 5)},
        1080, 1920, 30);
    TimelineTrack background;
    background.kind = TrackKind::backgroundVideo;
    background.segments = {test::clipAt("/m/b.mp4", 10, 7, 0)};
    doc.tracks.push_back(background);
    return doc;
}

TimelineDocument layerRow() {
    TimelineDocument doc = test::mainRowDocument({test::clipAt("/m/a.mp4", 0, 6, 0)}, 1080, 1920, 30);
    TimelineTrack row;
    row.id = kRow;
    row.kind = TrackKind::overlayVideo;
    TimelineSegment inset = test::clipAt("/m/b.mp4", 4, 3, 1);
    inset.scale = 0.45;
    inset.offsetX = 0.2;
    inset.insertFrame = InsertFrame::make();
    inset.keyframes = {Keyframe{UUID::random(), KeyframeProperty::offsetY, 0, 0.1, KeyframeEasing::easeInOut},
                       Keyframe{UUID::random(), KeyframeProperty::offsetY, 2, -0.1, KeyframeEasing::linear},
                       Keyframe{UUID::random(), KeyframeProperty::opacity, 2.5, 1, KeyframeEasing::linear},
                       Keyframe{UUID::random(), KeyframeProperty::opacity, 3, 0, KeyframeEasing::linear}};
    TimelineSegment still = test::clipAt("/m/logo.png", 0, 2, 4);
    still.scale = 0.3;
    row.segments = {inset, still};
    doc.tracks.insert(doc.tracks.begin(), row);
    return doc;
}

TimelineDocument duckedBedWithRamp() {
    TimelineSegment ramped = test::clipAt("/m/a.mp4", 0, 3, 0);
    ramped.speedCurve = SpeedCurvePresets::curve(SpeedCurvePreset::hero);
    TimelineDocument doc = test::mainRowDocument({ramped, test::clipAt("/m/b.mp4", 2, 3, 3)}, 1080, 1920, 30);
    TimelineTrack bed;
    bed.kind = TrackKind::audio;
    bed.duckedByVoice = true;
    bed.musicStyle = MusicStyle::bed;
    bed.segments = {test::clipAt("/m/music.m4a", 0, 6, 0)};
    doc.tracks.push_back(bed);
    TimelineTrack voice;
    voice.kind = TrackKind::audio;
    TimelineSegment line = test::clipAt("/m/voice.wav", 0, 1.5, 1);
    line.voiceOver = true;
    voice.segments = {line};
    doc.tracks.push_back(voice);
    return doc;
}

TimelineDocument cameraAndLooks() {
    TimelineSegment first = test::clipAt("/m/a.mp4", 0, 2, 0);
    TimelineDocument doc = test::mainRowDocument({first, test::clipAt("/m/b.mp4", 1, 2, 2)}, 1080, 1920, 30);
    auto add = [&](VideoEffectKind kind, double start, double duration, double intensity) {
        VideoEffect e = VideoEffect::make(kind, start);
        e.id = *UUID::parse("0A1B2C3D-0000-4000-8000-0000000001" + std::to_string(10 + doc.effects.size()));
        e.duration = duration;
        e.intensity = intensity;
        doc.effects.push_back(e);
    };
    add(VideoEffectKind::shake, 0.5, 0.6, 0.8);
    add(VideoEffectKind::strobe, 1.0, 0.5, 1);
    add(VideoEffectKind::mono, 1.5, 1.5, 0.5);
    add(VideoEffectKind::letterbox, 3.0, 0.9, 1);
    return doc;
}

// A painted effect covered by a higher row's inset is drawn with that row,
// and the camera move then goes row by row.
TimelineDocument laneEffectsUnderARow() {
    TimelineDocument doc = test::mainRowDocument({test::clipAt("/m/a.mp4", 0, 4, 0)}, 1080, 1920, 30);
    TimelineTrack top;
    top.id = kRow;
    top.kind = TrackKind::overlayVideo;
    TimelineSegment inset = test::clipAt("/m/b.mp4", 0, 3, 0.5);
    inset.scale = 0.5;
    top.segments = {inset};
    TimelineTrack low;
    low.id = *UUID::parse("0A1B2C3D-0000-4000-8000-000000000002");
    low.kind = TrackKind::overlayVideo;
    VideoEffect dip = VideoEffect::make(VideoEffectKind::dipWhite, 1);
    dip.id = *UUID::parse("0A1B2C3D-0000-4000-8000-000000000003");
    dip.trackID = low.id;
    VideoEffect push = VideoEffect::make(VideoEffectKind::slowPush, 0);
    push.id = *UUID::parse("0A1B2C3D-0000-4000-8000-000000000004");
    push.duration = 4;
    doc.effects = {dip, push};
    doc.tracks.insert(doc.tracks.begin(), {top, low});
    return doc;
}

const Case kCases[] = {
    {"one-clip-whole", oneClip, [](PlanRequest&) {}},
    {"one-clip-piece", oneClip, [](PlanRequest& r) { r.piece = PiecePart{1.0, false}; }},
    {"one-clip-frame", oneClip, [](PlanRequest& r) { r.frameAt = 1.25; }},
    {"one-clip-prores-51",
     oneClip,
     [](PlanRequest& r) {
         r.options.container = ExportContainer::movProRes422;
         r.dialect = FFmpegDialect::debian51();
         r.cover = CoverFrame{"/m/cover.jpg"};
     }},
    {"retake-eased-dissolve", retakeWithEasedDissolve, [](PlanRequest&) {}},
    {"gap-lane-dipblack", gapLaneDipBlack, [](PlanRequest&) {}},
    {"layer-row-inset-title", layerRow,
     [](PlanRequest& r) {
         r.titleLayers = {TitleLayer{kRow, "/t/row.ffconcat"}};
         r.titles = "/t/titles.ffconcat";
     },
     2},
    {"ducked-bed-ramp", duckedBedWithRamp, [](PlanRequest&) {}},
    {"shake-strobe-mono-letterbox", cameraAndLooks, [](PlanRequest&) {}},
    {"lane-effects-under-row", laneEffectsUnderARow, [](PlanRequest&) {}},
};

std::string render(const Plan& plan) {
    std::string text = "inputs:\n";
    for (const std::string& input : plan.inputs)
        text += "  " + input + "\n";
    text += "arguments:\n";
    for (const std::string& a : plan.arguments)
        text += "  " + (a == plan.filter ? std::string("<graph>") : a) + "\n";
    text += "duration: " + std::to_string(plan.duration) + "\n";
    if (!plan.luts.empty()) {
        text += "luts:\n";
        for (const auto& [path, cube] : plan.luts)
            text += "  " + path + "\n";
    }
    text += "graph:\n" + plan.filter + "\n";
    return text;
}

class ExportGolden : public ::testing::TestWithParam<Case> {};

TEST_P(ExportGolden, MatchesItsFixture) {
    const Case& c = GetParam();
    PlanRequest request = baseRequest();
    c.adjust(request);
    const auto plan = FFmpegExport::plan(c.document(), request);
    ASSERT_OK(plan);
    EXPECT_EQ(test::structuralProblems(*plan, c.titleStreams), std::vector<std::string>{});
    EXPECT_EQ(*plan, *FFmpegExport::plan(c.document(), request));
    const auto path = test::sourceDir() / "tests/fixtures/export" / (std::string(c.name) + ".txt");
    const std::string text = render(*plan);
    if (std::getenv("REDIV_UPDATE_GOLDEN")) {
        test::writeFile(path, text);
        return;
    }
    EXPECT_EQ(text, test::readFile(path));
}

INSTANTIATE_TEST_SUITE_P(Plans, ExportGolden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });

} // namespace
} // namespace rediv
