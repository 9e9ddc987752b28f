#include "export/transition_context.h"

#include <cmath>

#include <gtest/gtest.h>

#include "export/ffmpeg_transitions.h"

namespace rediv {
namespace {

using namespace FFmpegTransitions;

Ctx context(TransitionKind kind, TransitionParams params = {}, double offset = 12.25, double duration = 0.5) {
    Ctx ctx;
    ctx.kind = kind;
    ctx.params = std::move(params);
    ctx.W = 1920;
    ctx.H = 1080;
    ctx.fps = 30;
    ctx.offset = offset;
    ctx.duration = duration;
    ctx.frames = frames(offset, duration, 30);
    ctx.a = "j1";
    ctx.b = "m3";
    ctx.out = "j2";
    return ctx;
}

TEST(TransitionContext, NumberForms) {
    EXPECT_EQ(n(-0.5), "(-0.500000)");
    EXPECT_EQ(n(-0.0000001), "0.000000");
    EXPECT_EQ(n(std::nan("")), "0.000000");
    EXPECT_EQ(n(INFINITY), "0.000000");
    EXPECT_EQ(n(2), "2.000000");
    EXPECT_EQ(rounded("A"), "A");
    EXPECT_EQ(rounded("p(X,Y)"), "p(X,Y)");
    EXPECT_EQ(rounded("A*2"), "(A*2)+0.5");
}

TEST(TransitionContext, FramesOfAWindow) {
    const auto f = frames(1.0, 0.1, 30);
    ASSERT_EQ(f.size(), 4u);
    EXPECT_DOUBLE_EQ(f[0].t, 1.0);
    EXPECT_DOUBLE_EQ(f[0].tb, 0);
    EXPECT_DOUBLE_EQ(f[0].raw, 0);
    EXPECT_EQ(f[3].f30, 3);
    EXPECT_DOUBLE_EQ(f[3].raw, 1);
    EXPECT_TRUE(frames(1, 0, 30).empty());
    EXPECT_TRUE(frames(1, 1, 0).empty());
    EXPECT_TRUE(frames(std::nan(""), 1, 30).empty());
    EXPECT_EQ(frames(0, 1e9, 30).size(), 100000u);
}

TEST(TransitionContext, TreeSplitsRunsInTheMiddle) {
    EXPECT_EQ(tree("T", {1.0, 1.04}, {"A", "B"}), "if(lt(T,1.020000),A,B)");
    EXPECT_EQ(tree("T", {0, 1, 2}, {"A", "A", "A"}), "A");
    EXPECT_EQ(tree("(1-P)", {0, 1, 2, 3}, {"A", "B", "C", "D"}),
              "if(lt((1-P),1.500000),if(lt((1-P),0.500000),A,B),if(lt((1-P),2.500000),C,D))");
}

TEST(TransitionContext, IntensityAndBlurFactors) {
    EXPECT_DOUBLE_EQ(context(TransitionKind::zoom).k(), 1.0);
    EXPECT_DOUBLE_EQ(context(TransitionKind::zoom, {{"intensity", -2}}).k(), 0.35);
    EXPECT_DOUBLE_EQ(context(TransitionKind::zoom, {{"intensity", 0.5}}).k(), 0.675);
    EXPECT_DOUBLE_EQ(context(TransitionKind::zoom, {{"intensity", 7}}).k(), 1.0);
    EXPECT_DOUBLE_EQ(context(TransitionKind::zoom).blur(), 0.7);
    EXPECT_DOUBLE_EQ(context(TransitionKind::zoom, {{"blur", -1}}).blur(), 0);
    EXPECT_DOUBLE_EQ(context(TransitionKind::zoom, {{"blur", 3}}).blur(), 1);
}

TEST(TransitionContext, AffineInverse) {
    const Affine singular{0, 0, 0, 0, 5, 5};
    const Affine inv = singular.inverse();
    EXPECT_EQ(inv.tx, -1000000);
    EXPECT_EQ(inv.a, 0);
    const Affine s = Affine::scale(2, 960, 540).inverse();
    const Affine half = Affine::scale(0.5, 960, 540);
    EXPECT_NEAR(s.a, half.a, 1e-12);
    EXPECT_NEAR(s.tx, half.tx, 1e-9);
    EXPECT_NEAR(s.ty, half.ty, 1e-9);
    EXPECT_TRUE(Affine{}.isIdentity());
}

TEST(Fades, DissolveWithoutEasingIsTheFadeLine) {
    for (const TransitionParams& params : {TransitionParams{}, TransitionParams{{"easing", 0}},
                                           TransitionParams{{"easing", 6}}, TransitionParams{{"easing", NAN}}}) {
        EXPECT_EQ(dissolve(context(TransitionKind::dissolve, params)),
                  std::vector<std::string>{"[j1][m3]xfade=transition=fade:duration=0.500000:offset=12.250000[j2]"});
    }
    EXPECT_EQ(dissolve(context(TransitionKind::dissolve), "j2_m")[0],
              "[j1][m3]xfade=transition=fade:duration=0.500000:offset=12.250000[j2_m]");
}

TEST(Fades, EasedDissolveWritesClampedWeights) {
    Ctx ctx = context(TransitionKind::dissolve, {{"easing", 5}}, 0, 1);
    ctx.frames = {{0, 0, 0, 0}, {0.5, 0.5, 0.5, 15}, {1, 1, 1, 30}};
    EXPECT_EQ(dissolve(ctx)[0],
              "[j1][m3]xfade=transition=custom:expr='(if(lt((1-P),0.250000),A,if(lt((1-P),0.750000),A+(B-A)*0.500000,"
              "B)))+0.5':duration=1.000000:offset=0.000000[j2]");
    Ctx bounce = context(TransitionKind::dissolve, {{"easing", 4}});
    EXPECT_EQ(dissolve(bounce)[0].find("1.0"), std::string::npos);
}

TEST(Fades, DipTermsAtTheEdgesAndTheMiddle) {
    Ctx ctx = context(TransitionKind::dipBlack, {}, 0, 1);
    ctx.frames = {{0, 0, 0, 0}, {0.5, 0.5, 0.5, 15}};
    EXPECT_EQ(dipBlack(ctx)[0],
              "[j1][m3]xfade=transition=custom:expr='(if(eq(PLANE,0),if(lt((1-P),0.250000),16.000000+(A-16.000000)*1."
              "000000,16.000000),if(lt((1-P),0.250000),128.000000+(A-128.000000)*1.000000,128.000000)))+0.5':duration="
              "1.000000:offset=0.000000[j2]");
    Ctx white = context(TransitionKind::dipWhite, {}, 0, 1);
    white.frames = {{0.3, 0.3, 0.3, 9}, {0.5, 0.5, 0.5, 15}};
    const std::string plate = dipWhite(white, true)[0];
    EXPECT_NE(plate.find(",235.000000),"), std::string::npos) << plate;
    EXPECT_NE(plate.find("A+(235.000000-A)*"), std::string::npos) << plate;
    EXPECT_EQ(dipWhite(white, false)[0],
              "[j1][m3]xfade=transition=custom:expr='(if(lt((1-P),0.400000),A,B))+0.5':duration=1.000000:offset=0."
              "000000[j2]");
}

TEST(Fades, FullFramePassOfAShortWindowIsNull) {
    EXPECT_EQ(*fullFramePass(TransitionKind::dipWhite, {}, 3, 3.02, 64, 36, 30, "in", "out"),
              std::vector<std::string>{"[in]null[out]"});
    EXPECT_FALSE(fullFramePass(TransitionKind::zoom, {}, 3, 4, 64, 36, 30, "in", "out"));
    EXPECT_DOUBLE_EQ(whitePlate(0.5), 1);
    EXPECT_DOUBLE_EQ(whitePlate(0), 0);
    EXPECT_NEAR(whitePlate(0.45), 1, 1e-9);
}

} // namespace
} // namespace rediv
