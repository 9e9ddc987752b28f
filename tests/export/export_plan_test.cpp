#include "export/export_plan.h"

#include <cmath>

#include <gtest/gtest.h>

#include "export_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using namespace FFmpegExport;

PlanRequest basic() {
    PlanRequest r;
    r.output = "/out/video.mp4";
    r.machine = test::testMachine();
    return r;
}

std::vector<std::string> chainsOf(const Plan& plan) {
    std::vector<std::string> chains;
    std::size_t start = 0;
    while (start <= plan.filter.size()) {
        std::size_t end = plan.filter.find(";\n", start);
        if (end == std::string::npos)
            end = plan.filter.size();
        chains.push_back(plan.filter.substr(start, end - start));
        start = end + 2;
    }
    return chains;
}

bool hasChain(const Plan& plan, const std::string& chain) {
    const auto chains = chainsOf(plan);
    return std::find(chains.begin(), chains.end(), chain) != chains.end();
}

TEST(ExportPlan, RefusesAnEmptyTimeline) {
    TimelineDocument doc = test::mainRowDocument({});
    EXPECT_ERROR(plan(doc, basic()), ErrorCode::InvalidInput);
    EXPECT_EQ(plan(doc, basic()).error().message, PlanError{}.description());
    // Damaged times are left out like ignored clips, never planned.
    doc = test::mainRowDocument({test::clipAt("/a.mp4", 0, std::nan(""), 0), test::clipAt("/a.mp4", 0, 1, 1e300),
                                 test::clipAt("/a.mp4", 0, -3, 0)});
    EXPECT_EQ(plan(doc, basic()).error().message, PlanError{}.description());
}

TEST(ExportPlan, OneClipWholeExport) {
    const TimelineDocument doc = test::mainRowDocument({test::clipAt("/m/a.mp4", 2, 1.5, 0)}, 64, 36, 30);
    const auto p = plan(doc, basic());
    ASSERT_OK(p);
    EXPECT_EQ(p->inputs, std::vector<std::string>{"/m/a.mp4"});
    EXPECT_TRUE(hasChain(*p, "[0:v]trim=start=2.000000:end=3.500000,setpts=(PTS-STARTPTS)/1.000000,fps=30.000000,"
                             "scale=64:36:force_original_aspect_ratio=increase,crop=64:36,setsar=1,format=yuv420p,"
                             "settb=AVTB[m0]"))
        << p->filter;
    EXPECT_TRUE(hasChain(*p, "[m0]trim=duration=1.500000,setpts=PTS-STARTPTS,format=yuv420p[vout]"));
    EXPECT_TRUE(hasChain(*p, "[l0]amix=inputs=1:normalize=0:dropout_transition=0,atrim=duration=1.500000,aeval=exprs="
                             "'if(isnan(val(0))+isinf(val(0)),0,val(0))|if(isnan(val(1))+isinf(val(1)),0,val(1))':c="
                             "same[aout]"));
    EXPECT_DOUBLE_EQ(p->duration, 1.5);
    EXPECT_EQ(std::vector<std::string>(p->arguments.begin(), p->arguments.begin() + 5),
              (std::vector<std::string>{"-hide_banner", "-nostdin", "-y", "-i", "/m/a.mp4"}));
    EXPECT_EQ(p->arguments.back(), "/out/video.mp4");
    EXPECT_TRUE(test::structuralProblems(*p).empty());
    EXPECT_EQ(*p, *plan(doc, basic()));
}

TEST(ExportPlan, GapOnlyMainRowStartsFromBlack) {
    TimelineDocument doc = test::mainRowDocument({test::clipAt("dizezov-gap://x", 0, 2, 0)});
    TimelineTrack sound;
    sound.kind = TrackKind::audio;
    sound.segments = {test::clipAt("/m/voice.wav", 0, 3, 0)};
    doc.tracks.push_back(sound);
    const auto p = plan(doc, basic());
    ASSERT_OK(p);
    EXPECT_TRUE(hasChain(*p, "color=c=black:s=64x36:r=30.000000:d=4.000000,format=yuv420p,settb=AVTB[base]"))
        << p->filter;
    EXPECT_TRUE(hasChain(*p, "[base]trim=duration=3.000000,setpts=PTS-STARTPTS,format=yuv420p[vout]"));
    EXPECT_TRUE(test::structuralProblems(*p).empty());
}

TEST(ExportPlan, CutsJoinByConcatAndTransitionsByTheCompiler) {
    auto segment = [](double at, double transition) {
        TimelineSegment s = test::clipAt("/m/a.mp4", at, 1, at);
        s.transitionOutSeconds = transition;
        return s;
    };
    PlanRequest r = basic();
    r.durations["/m/a.mp4"] = 10;
    const auto cut = plan(test::mainRowDocument({segment(0, 0), segment(1, 0)}), r);
    ASSERT_OK(cut);
    EXPECT_TRUE(hasChain(*cut, "[m0][m1]concat=n=2:v=1:a=0[j0]")) << cut->filter;
    const auto faded = plan(test::mainRowDocument({segment(0, 0.5), segment(1, 0)}), r);
    ASSERT_OK(faded);
    EXPECT_NE(faded->filter.find("[m0][m1]xfade=transition=fade:duration="), std::string::npos) << faded->filter;
    EXPECT_TRUE(test::structuralProblems(*faded).empty());
}

TEST(ExportPlan, FrameAndPieceForms) {
    const TimelineDocument doc = test::mainRowDocument({test::clipAt("/m/a.mp4", 0, 4, 0)});
    PlanRequest frame = basic();
    frame.frameAt = 99;
    const auto f = plan(doc, frame);
    ASSERT_OK(f);
    EXPECT_DOUBLE_EQ(f->duration, 3.5);
    EXPECT_TRUE(hasChain(*f, "[m0]trim=start=3.500000,setpts=PTS-STARTPTS,scale=in_color_matrix=bt709:in_range=tv:"
                             "out_range=pc,format=rgb24[vout]"));
    EXPECT_EQ(std::find(f->arguments.begin(), f->arguments.end(), "[aout]"), f->arguments.end());

    PlanRequest piece = basic();
    piece.piece = PiecePart{12.0, false};
    const auto p = plan(doc, piece);
    ASSERT_OK(p);
    EXPECT_TRUE(hasChain(*p, "[m0]setpts=PTS-STARTPTS,format=yuv420p[vout]"));
    const auto threads = std::find(p->arguments.begin(), p->arguments.end(), "-filter_complex_threads");
    ASSERT_NE(threads, p->arguments.end());
    EXPECT_EQ(*(threads + 1), "6");
    EXPECT_EQ(p->arguments[3], "-threads");
    EXPECT_EQ(p->arguments[4], "8");
}

TEST(ExportPlan, TitleStreamsAreNumberedAfterTheInputs) {
    TimelineDocument doc = test::mainRowDocument({test::clipAt("/m/a.mp4", 0, 2, 0)});
    PlanRequest r = basic();
    r.titles = "/t/titles.ffconcat";
    r.piece = PiecePart{12.0, true};
    const auto p = plan(doc, r);
    ASSERT_OK(p);
    EXPECT_NE(p->filter.find("[1:v]format=rgba,"), std::string::npos);
    EXPECT_NE(p->filter.find(",trim=start=11.991667,setpts=PTS-STARTPTS[txt]"), std::string::npos) << p->filter;
    EXPECT_EQ(p->filter.find("TITLES"), std::string::npos);
    EXPECT_TRUE(test::structuralProblems(*p, 1).empty());
}

TEST(ExportPlan, Debian51DialectCutsWindowsAndTagsProRes) {
    const TimelineDocument doc = test::mainRowDocument({test::clipAt("/m/a.mp4", 0, 2, 0)});
    PlanRequest r = basic();
    r.dialect = FFmpegDialect::debian51();
    r.options.container = ExportContainer::movProRes422;
    const auto p = plan(doc, r);
    ASSERT_OK(p);
    EXPECT_NE(p->filter.find(",fps=30.000000,trim=duration=2.000000,scale="), std::string::npos) << p->filter;
    EXPECT_NE(p->filter.find("format=yuv420p,setparams=range=tv:color_primaries=bt709:color_trc=bt709:colorspace="
                             "bt709[vout]"),
              std::string::npos);
}

TEST(ExportPlan, JoinsLastAtMostAMinute) {
    TimelineSegment first = test::clipAt("/m/a.mp4", 100, 200, 0);
    first.transitionOutSeconds = 100;
    first.transitionKind = TransitionKind::dissolve;
    const TimelineDocument doc = test::mainRowDocument({first, test::clipAt("/m/b.mp4", 100, 200, 200)});
    const auto p = plan(doc, basic());
    ASSERT_OK(p);
    EXPECT_NE(p->filter.find("duration=60.000000:offset=170.000000"), std::string::npos) << p->filter;
    EXPECT_EQ(p->filter.find("duration=90.000000"), std::string::npos);
    EXPECT_TRUE(test::structuralProblems(*p).empty());
}

TEST(ExportPlan, DrawsTheShownEffectsInStageOrder) {
    TimelineDocument doc = test::mainRowDocument({test::clipAt("/m/a.mp4", 0, 3, 0)});
    for (VideoEffectKind kind : {VideoEffectKind::dipBlack, VideoEffectKind::glow, VideoEffectKind::zoomPulse,
                                 VideoEffectKind::sparkles})
        doc.effects.push_back(VideoEffect::make(kind, 1));
    const auto p = plan(doc, basic());
    ASSERT_OK(p);
    EXPECT_TRUE(test::structuralProblems(*p).empty());
    const std::size_t moved = p->filter.find("[moved]");
    const std::size_t looks = p->filter.find("[pfx0]");
    const std::size_t painted = p->filter.find("[paint0]");
    ASSERT_NE(painted, std::string::npos) << p->filter;
    EXPECT_LT(moved, looks);
    EXPECT_LT(looks, painted);
    EXPECT_TRUE(hasChain(*p, "[paint0]trim=duration=3.000000,setpts=PTS-STARTPTS,format=yuv420p[vout]"));
    // The app paints its own plates: none in the graph.
    PlanRequest r = basic();
    r.appPaints = true;
    EXPECT_EQ(plan(doc, r)->filter.find("paint0"), std::string::npos);
}

} // namespace
} // namespace rediv
