#include <cmath>

#include <gtest/gtest.h>

#include "export/ffmpeg_transitions.h"
#include "timeline/timeline_segment.h"

namespace rediv {
namespace {

using namespace FFmpegTransitions;

Ctx context(TransitionKind kind, TransitionParams params, std::vector<double> raws, int W = 1920, int H = 1080) {
    Ctx ctx;
    ctx.kind = kind;
    ctx.params = std::move(params);
    ctx.W = W;
    ctx.H = H;
    ctx.fps = 30;
    ctx.offset = 0;
    ctx.duration = 1;
    for (double r : raws)
        ctx.frames.push_back({r, r, r, static_cast<std::int64_t>(std::lround(r * 30))});
    ctx.a = "a";
    ctx.b = "b";
    ctx.out = "j0";
    return ctx;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(TransitionBuilders, EdgeTermsOfWipesAndMasks) {
    // Linear easing so that the frame's progress is its raw value.
    EXPECT_TRUE(contains(wipe(context(TransitionKind::wipeLeft, {{"easing", 5}}, {0, 0.25, 1}))[0],
                         "A+(B-A)*clip(X+1-1440.000000,0,1)"));
    EXPECT_TRUE(contains(mask(context(TransitionKind::circleWipe, {{"easing", 5}}, {0, 0.5}))[0],
                         "A+(B-A)*clip((551.476793-hypot((X+0.5-960.000000),(Y+0.5-540.000000)))/1.500000,0,1)"));
    EXPECT_TRUE(contains(mask(context(TransitionKind::diamondWipe, {{"easing", 5}}, {0, 0.5}))[0],
                         "if(lte(abs(X+0.5-960.000000)/1920.000000+abs(Y+0.5-540.000000)/1080.000000,0.500000),B,A)"));
    const std::string blinds = blindsLeaf(context(TransitionKind::blinds, {{"easing", 5}}, {}), {0.5, 0.5, 0.5, 15});
    EXPECT_TRUE(contains(blinds, "A+(B-A)*clip(74.346154-abs((X+0.5)-96.000000),0,1)")) << blinds;
    EXPECT_TRUE(contains(blinds, "A+(B-A)*clip(48.500000-abs((X+0.5)-1056.000000),0,1)"));
    EXPECT_EQ(blindsLeaf(context(TransitionKind::blinds, {}, {}), {0, 0, 0, 0}), "A");
}

TEST(TransitionBuilders, MidpointCutSwitchesOnceHalfway) {
    Ctx ctx = context(TransitionKind::glitch, {}, {});
    ctx.offset = 2;
    ctx.frames = frames(2, 1, 25);
    EXPECT_EQ(midpointCut(ctx, "x"),
              "[a][b]xfade=transition=custom:expr='(if(lt((1-P),0.500000),A,B))+0.5':duration=1.000000:offset=2."
              "000000[x]");
}

TEST(TransitionBuilders, FirstFramesOfMoves) {
    const auto cross = halves(context(TransitionKind::crossZoom, {{"blur", 0}, {"easing", 5}}, {0.25}));
    EXPECT_TRUE(contains(cross[0], "(st(2,0.645161*ld(0)+0.000000*ld(1)+340.645161);st(3,0.000000*ld(0)+0.645161*"
                                   "ld(1)+191.612903);1.000000*p(ld(2)*SW-0.5,ld(3)*SH-0.5))"))
        << cross[0];
    const auto shake = cameraShake(context(TransitionKind::cameraShake, {}, {0, 1}));
    EXPECT_TRUE(contains(shake[0], "(st(2,0.990099*ld(0)+0.000000*ld(1)+9.504950);st(3,0.000000*ld(0)+0.990099*ld(1)+"
                                   "5.346535);1.000000*p(ld(2)*SW-0.5,ld(3)*SH-0.5))"))
        << shake[0];
    const auto zoomLines = zoom(context(TransitionKind::zoom, {}, {0, 1}));
    ASSERT_EQ(zoomLines.size(), 3u);
    EXPECT_TRUE(contains(zoomLines[0], "p(X,Y)*(1-0.000000*"));
    EXPECT_EQ(zoomLines[2], "[j0_ga][j0_gb]xfade=transition=custom:expr='A+B':duration=1.000000:offset=0.000000[j0]");
    const auto flipLines = flip(context(TransitionKind::flip, {}, {0, 1}));
    ASSERT_EQ(flipLines.size(), 11u);
    EXPECT_TRUE(contains(flipLines[2], "st(5,(0.000000*ld(0)+0.000000*ld(1)+1.000000));st(2,(1.000000*ld(0)+0.000000*"
                                       "ld(1)+0.000000)/ld(5));st(3,(0.000000*ld(0)+1.000000*ld(1)+0.000000)/ld(5))"));
    EXPECT_TRUE(contains(flipLines[2], "between(ld(0),(-1.000000),1921.000000)*between(ld(1),(-1.000000),1081.000000)"));
    EXPECT_EQ(flipLines[10], "[j0_fa][j0_fb]xfade=transition=custom:expr='A+B':duration=1.000000:offset=0.000000[j0]");
}

TEST(TransitionBuilders, SeedsFollowTheWindowStartInMilliseconds) {
    auto shakeAt = [](double offset) {
        Ctx ctx = context(TransitionKind::cameraShake, {}, {0.5});
        ctx.offset = offset;
        return cameraShake(ctx)[0];
    };
    EXPECT_EQ(shakeAt(2.0001), shakeAt(2.0004));
    EXPECT_NE(shakeAt(2.000), shakeAt(2.001));
    // A negative start is a seed like any other, never undefined.
    EXPECT_NE(shakeAt(-2.5), shakeAt(2.5));
}

TEST(TransitionBuilders, EveryKindIsBuiltAndEndsInItsOutput) {
    for (TransitionKind kind : allTransitionKinds()) {
        SCOPED_TRACE(std::string(rawValue(kind)));
        EXPECT_TRUE(isBuilt(kind));
        Ctx ctx = context(kind, {}, {});
        ctx.frames = frames(0, 0.3, 30);
        const auto lines = chains(ctx, hasFFmpegFullFramePass(kind));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().substr(lines.back().size() - 4), "[j0]");
    }
}

TEST(TransitionBuilders, ShadowProfileAndHomography) {
    const auto profile = zoomOutShadowProfile(360, 0.5, 360);
    ASSERT_FALSE(profile.empty());
    EXPECT_EQ(ramps({}, "ld(0)"), "0");
    const auto h = homography({std::make_pair(10.0, 20.0), std::make_pair(30.0, 20.0), std::make_pair(30.0, 40.0),
                               std::make_pair(10.0, 40.0)},
                              {std::make_pair(0.0, 0.0), std::make_pair(20.0, 0.0), std::make_pair(20.0, 20.0),
                               std::make_pair(0.0, 20.0)});
    ASSERT_TRUE(h);
    EXPECT_NEAR((*h)[0], 1, 1e-9);
    EXPECT_NEAR((*h)[2], -10, 1e-9);
    EXPECT_NEAR((*h)[5], -20, 1e-9);
    EXPECT_FALSE(homography({std::make_pair(0.0, 0.0), std::make_pair(0.0, 0.0), std::make_pair(0.0, 0.0),
                             std::make_pair(0.0, 0.0)},
                            {std::make_pair(0.0, 0.0), std::make_pair(1.0, 0.0), std::make_pair(1.0, 1.0),
                             std::make_pair(0.0, 1.0)}));
}

} // namespace
} // namespace rediv

namespace rediv {
namespace {

TEST(TransitionJoin, OneFrameWindowIsAPlainFade) {
    TimelineSegment outgoing;
    outgoing.transitionKind = TransitionKind::spin;
    EXPECT_EQ(FFmpegTransitions::join(outgoing, 0.04, 3, 64, 36, 24, "a", "b", "j0", false),
              std::vector<std::string>{"[a][b]xfade=transition=fade:duration=0.040000:offset=3.000000[j0]"});
    // A longer window goes to the kind's builder, an fps of 0 counting as 30.
    FFmpegTransitions::Ctx ctx;
    ctx.kind = TransitionKind::spin;
    ctx.W = 64;
    ctx.H = 36;
    ctx.fps = 30;
    ctx.offset = 3;
    ctx.duration = 0.5;
    ctx.a = "a";
    ctx.b = "b";
    ctx.out = "j0";
    ctx.frames = FFmpegTransitions::frames(3, 0.5, 30);
    EXPECT_EQ(FFmpegTransitions::join(outgoing, 0.5, 3, 64, 36, 0, "a", "b", "j0", false),
              FFmpegTransitions::chains(ctx, false));
}

} // namespace
} // namespace rediv
