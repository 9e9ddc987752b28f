#include "export/ffmpeg_effects.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using namespace FFmpegEffects;
using K = VideoEffectKind;

VideoEffect effect(K kind, double start, double duration, double intensity = 1.0,
                   std::optional<double> speed = std::nullopt) {
    VideoEffect e;
    e.kind = kind;
    e.start = start;
    e.duration = duration;
    e.intensity = intensity;
    e.speed = speed;
    return e;
}

std::string label(int n) { return "fx" + std::to_string(n); }
std::string pixelLabel(int n) { return "pfx" + std::to_string(n); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(FFmpegEffects, SkippedNamesEachLeftOutKindOnce) {
    TimelineDocument doc;
    doc.effects = {effect(K::sparkles, 0, 1), effect(K::shake, 0, 1), effect(K::grain, 1, 1),
                   effect(K::sparkles, 2, 1)};
    EXPECT_EQ(skipped(doc), (std::vector<std::string>{std::string(VideoEffectKinds::label(K::sparkles)),
                                                     std::string(VideoEffectKinds::label(K::grain))}));
    doc.effectsHidden = true;
    EXPECT_TRUE(skipped(doc).empty());
    doc.effectsHidden = false;
    doc.effects = {effect(K::mono, 0, 1), effect(K::letterbox, 0, 1)};
    EXPECT_TRUE(skipped(doc).empty());
    int drawn = 0;
    for (K kind : EnumCases<K>::all)
        drawn += isDrawn(kind) ? 1 : 0;
    EXPECT_EQ(drawn, 18);
}

TEST(FFmpegEffects, CurvesHoldTheirEnds) {
    EXPECT_NEAR(Curve::easeInOut(0.5), 0.5, 1e-9);
    EXPECT_EQ(Curve::easeInOut(-0.2), 0);
    EXPECT_EQ(Curve::easeInOut(1.3), 1);
    EXPECT_EQ(Curve::easeInOut(std::nan("")), 0);
    EXPECT_EQ(Curve::linear(0.37), 0.37);
    EXPECT_GT(Curve::cubicEaseOut(0.2), 0.2);
    EXPECT_LT(Curve::cubicEaseIn(0.2), 0.2);
}

TEST(FFmpegEffects, KeyedInterpolatesBetweenKeys) {
    const std::vector<Key> keys{{1, 10}, {2, 20, Curve::linear}};
    EXPECT_EQ(keyed(keys, 0.5), 10);
    EXPECT_EQ(keyed(keys, 1.5), 15);
    EXPECT_EQ(keyed(keys, 2), 20);
    EXPECT_EQ(keyed(keys, 3), 20);
    EXPECT_EQ(keyed({}, 3), 0);
    // Keys closer than 1e-9 s are divided by 1e-9, never by 0.
    const std::vector<Key> close{{1, 0}, {1 + 1e-12, 1}};
    EXPECT_TRUE(std::isfinite(keyed(close, 1 + 5e-13)));
}

TEST(FFmpegEffects, PlateOpacityFollowsTheKindsShape) {
    const VideoEffect flash = effect(K::flashWhite, 0, 1, 1);
    EXPECT_NEAR(plateOpacity(flash, 0, 1, 1.5 / 30), 1, 1e-9);
    EXPECT_EQ(plateOpacity(flash, 0, 1, 0), 0);
    EXPECT_NEAR(plateOpacity(effect(K::flashWhite, 0, 1, 0), 0, 1, 1.5 / 30), 0.35, 1e-9);
    const VideoEffect strobe = effect(K::strobe, 1, 1, 0.5);
    EXPECT_NEAR(plateOpacity(strobe, 1, 2, 1.0), 0.46, 1e-12);
    EXPECT_NEAR(plateOpacity(strobe, 1, 2, 1.0 + 0.5 / 12), 0.46, 1e-12);
    EXPECT_EQ(plateOpacity(strobe, 1, 2, 1.0 + 1.5 / 12), 0);
    EXPECT_EQ(plateOpacity(strobe, 1, 2, 2.0), 0);
    // Speed 8 runs at rate 4: off again after 1/48 s.
    const VideoEffect fast = effect(K::strobe, 1, 1, 0.5, 8.0);
    EXPECT_EQ(plateOpacity(fast, 1, 2, 1.0 + 1.5 / 48), 0);
    EXPECT_NEAR(plateOpacity(fast, 1, 2, 1.0 + 2.5 / 48), 0.46, 1e-12);
    EXPECT_EQ(plateOpacity(effect(K::mono, 0, 1), 0, 1, 0.5), 0);
    // Intensities outside 0 … 1 never leave the mixer's range.
    for (double i : {-50.0, 50.0, std::nan(""), HUGE_VAL})
        for (K kind : {K::flashWhite, K::dipBlack, K::vignette, K::strobe}) {
            const double o = plateOpacity(effect(kind, 0, 1, i), 0, 1, 0.5);
            EXPECT_TRUE(o >= 0 && o <= 1) << rawValue(kind) << " " << i << " " << o;
        }
}

TEST(FFmpegEffects, BlurPairTexts) {
    EXPECT_EQ(blur(10), "gblur=sigma=10.250000:sigmaV=10.250000:steps=6:planes=1,"
                        "gblur=sigma=5.125000:sigmaV=5.125000:steps=6:planes=6");
    EXPECT_EQ(blur(0.4, "pfx0x"), "gblur@pfx0xy=sigma=0.000000:sigmaV=0.000000:steps=6:planes=1,"
                                  "gblur@pfx0xc=sigma=0.000000:sigmaV=0.000000:steps=6:planes=6");
    EXPECT_TRUE(contains(blur(std::nan("")), "sigma=0.000000"));
    // gblur takes at most 1024.
    EXPECT_TRUE(contains(blur(5000), "gblur=sigma=1024.000000:sigmaV=1024.000000"));
}

TEST(FFmpegEffects, CommandTimelineWritesOnlyChanges) {
    const std::vector<Target> one{{"colorchannelmixer@p", "aa"}};
    EXPECT_EQ(commands(one, {0, 9}, 30, 0.5, [](std::int64_t) { return std::vector<std::string>{"1.0000"}; }),
              "sendcmd=c='0.000000 colorchannelmixer@p aa 1.0000'");
    EXPECT_EQ(commands(one, {30, 39}, 30, 0.75, [](std::int64_t) { return std::vector<std::string>{"x"}; }),
              "sendcmd=c='0.975000 colorchannelmixer@p aa x'");
    const std::string changing = commands({{"a", "b"}, {"c", "d"}}, {0, 3}, 10, 0.5, [](std::int64_t m) {
        return std::vector<std::string>{m < 2 ? "1" : "2", "0"};
    });
    EXPECT_EQ(changing, "sendcmd=c='0.000000 a b 1,c d 0;0.150000 a b 2,c d 0'");
    EXPECT_EQ(blurCommands("n", {0, 1}, 10, [](std::int64_t) { return 10.0; }),
              "sendcmd=c='0.000000 gblur@ny sigma 10.250,gblur@ny sigmaV 10.250,gblur@nc sigma 5.125,"
              "gblur@nc sigmaV 5.125'");
}

TEST(FFmpegEffects, MonoTableKeepsItsReferenceGreys) {
    const std::vector<std::uint8_t>& cube = monoCube();
    ASSERT_EQ(cube.size(), 4913u);
    auto at = [&](int r, int g, int b) { return static_cast<int>(cube[static_cast<std::size_t>(r + 17 * g + 289 * b)]); };
    const struct {
        int r, g, b, grey;
    } anchors[] = {{0, 0, 0, 2},      {16, 16, 16, 253}, {16, 0, 0, 132}, {0, 16, 0, 235}, {0, 0, 16, 66},
                   {16, 16, 0, 250},  {16, 0, 16, 173},  {0, 16, 16, 244}, {8, 0, 0, 47},  {0, 8, 0, 106},
                   {0, 0, 8, 20}};
    for (const auto& a : anchors)
        EXPECT_EQ(at(a.r, a.g, a.b), a.grey) << a.r << "," << a.g << "," << a.b;
    const int diagonal[] = {2, 12, 26, 41, 57, 74, 93, 111, 130, 147, 166, 186, 203, 218, 233, 244, 253};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(at(i, i, i), diagonal[i]) << i;
    EXPECT_EQ(*std::min_element(cube.begin(), cube.end()), 2);
    EXPECT_EQ(*std::max_element(cube.begin(), cube.end()), 253);

    const std::string& text = monoCubeText();
    EXPECT_EQ(count(text, "\n"), 4915u);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
              "# Dizezov black-and-white (CIPhotoEffectMono)\nLUT_3D_SIZE 17\n");
    EXPECT_TRUE(contains(text, "LUT_3D_SIZE 17\n0.007843 0.007843 0.007843\n"));
}

TEST(FFmpegEffects, PictureMoveIgnoresOtherKindsAndShortEffects) {
    EXPECT_FALSE(pictureMove({effect(K::mono, 0, 1), effect(K::letterbox, 0, 1)}, 64, 36, 30, "a", "b"));
    EXPECT_FALSE(pictureMove({effect(K::shake, 0, 0.01)}, 64, 36, 30, "a", "b"));
    EXPECT_FALSE(pictureMove({effect(K::shake, std::nan(""), 1)}, 64, 36, 30, "a", "b"));
}

TEST(FFmpegEffects, PictureMoveOfOneSlowPush) {
    const auto chain = pictureMove({effect(K::slowPush, 1, 2, 1)}, 1080, 1920, 30, "in", "out");
    ASSERT_TRUE(chain);
    const std::string W = "between(((in-1)/30.000000),0.999900,3.000100)";
    const std::string P = "max(0,min(2.000000,((in-1)/30.000000)-1.000000))";
    const std::string S = "(1+" + W + "*0.250000*(" + P + "/2.000000))";
    EXPECT_EQ(*chain, "[in]perspective=x0='540.000000+(-540.000000)*(" + S + ")+(0)+((" + S + ")-1)/2'"
                      ":y0='960.000000+(-960.000000)*(" + S + ")+(0)+((" + S + ")-1)/2'"
                      ":x1='540.000000+(540.000000)*(" + S + ")+(0)+((" + S + ")-1)/2'"
                      ":y1='960.000000+(-960.000000)*(" + S + ")+(0)+((" + S + ")-1)/2'"
                      ":x2='540.000000+(-540.000000)*(" + S + ")+(0)+((" + S + ")-1)/2'"
                      ":y2='960.000000+(960.000000)*(" + S + ")+(0)+((" + S + ")-1)/2'"
                      ":x3='540.000000+(540.000000)*(" + S + ")+(0)+((" + S + ")-1)/2'"
                      ":y3='960.000000+(960.000000)*(" + S + ")+(0)+((" + S + ")-1)/2'"
                      ":sense=destination:interpolation=linear:eval=frame,setsar=1[out]");
    // An odd width keeps its real half.
    EXPECT_TRUE(contains(*pictureMove({effect(K::slowPull, 0, 1)}, 1081, 1920, 30, "a", "b"), "540.500000"));
}

TEST(FFmpegEffects, PictureMovePacesOnlyKindsWithSpeed) {
    const std::string P = "max(0,min(1.000000,((in-1)/30.000000)-0.000000))";
    struct Row {
        const char* name;
        VideoEffect e;
        std::string paced;
    } rows[] = {
        {"ShakeAtOne", effect(K::shake, 0, 1, 1, 1.0), ""},
        {"ShakeWithout", effect(K::shake, 0, 1, 1), ""},
        {"ShakeTwice", effect(K::shake, 0, 1, 1, 2.0), "(" + P + "*2.000000)"},
        {"ShakeSlowest", effect(K::shake, 0, 1, 1, 0.1), "(" + P + "*0.250000)"},
        {"LensFast", effect(K::zoomLens, 0, 1, 1, 9.0), "(" + P + "*4.000000)"},
        {"PulseNever", effect(K::zoomPulse, 0, 1, 1, 2.0), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto chain = pictureMove({row.e}, 1080, 1920, 30, "a", "b");
        ASSERT_TRUE(chain);
        EXPECT_EQ(contains(*chain, "*2.000000)") || contains(*chain, "*0.250000)") || contains(*chain, "*4.000000)"),
                  !row.paced.empty());
        if (!row.paced.empty()) {
            EXPECT_TRUE(contains(*chain, row.paced));
        }
    }
    // The shake's scale divides by the short side; two zooms multiply.
    EXPECT_TRUE(contains(*pictureMove({effect(K::shake, 0, 1)}, 1080, 1920, 30, "a", "b"), "*1080/1080)"));
    const auto two = pictureMove({effect(K::slowPush, 0, 1), effect(K::zoomLens, 0, 1)}, 64, 36, 30, "a", "b");
    EXPECT_TRUE(contains(*two, "))*(1+between("));
}

TEST(FFmpegEffects, PaintsPlaceEffectsOnWholeFrames) {
    // From -1 s for 1.5 s: frames 0 … 14.
    const auto out = paints({effect(K::flashWhite, -1, 1.5)}, 64, 36, 30, 10, "in", label);
    ASSERT_EQ(out.chains.size(), 2u);
    EXPECT_EQ(out.output, "fx0");
    EXPECT_TRUE(contains(out.chains[0], "color=c=white:s=64x36:r=30.000000:d=0.516667,format=rgba,"
                                        "settb=AVTB,setpts=PTS+-0.016667/TB,sendcmd=c='0.000000 colorchannelmixer@pfx0 aa "))
        << out.chains[0];
    EXPECT_EQ(out.chains[1], "[in][pfx0]overlay=0:0:eof_action=pass:enable='gte(t,-0.016667)*lt(t,0.483333)'[fx0]");
    // Past the end it is cut at 0.999996 of the total.
    const auto cut = paints({effect(K::dipBlack, 0.5, 5)}, 64, 36, 10, 1, "in", label);
    EXPECT_TRUE(contains(cut.chains[0], "color=c=black:"));
    EXPECT_TRUE(contains(cut.chains[1], "lt(t,0.950000)"));
}

TEST(FFmpegEffects, PaintsSkipWhatTheyDoNotDraw) {
    const auto none = paints({effect(K::shake, 0, 1), effect(K::mono, 0, 1), effect(K::sparkles, 0, 1),
                              effect(K::dipWhite, 0, 0.01)},
                             64, 36, 30, 5, "in", label);
    EXPECT_TRUE(none.chains.empty());
    EXPECT_EQ(none.output, "in");
    const auto later = paints({effect(K::shake, 0, 1), effect(K::dipWhite, 0, 1)}, 64, 36, 30, 5, "in", label);
    EXPECT_EQ(later.output, "fx0");
}

TEST(FFmpegEffects, StrobeWritesOnlySwitches) {
    const auto out = paints({effect(K::strobe, 0, 0.5, 1)}, 64, 36, 30, 5, "in", label);
    const std::string& chain = out.chains[0];
    const std::string lines = chain.substr(chain.find("sendcmd=c='"), chain.find("',") - chain.find("sendcmd=c='"));
    // 15 frames, on and off every 2.5 frames: one line per switch, never two in a frame.
    EXPECT_EQ(count(lines, "aa 0.9200"), 3u);
    EXPECT_EQ(count(lines, "aa 0.0000"), 3u);
    const auto steady = paints({effect(K::dipBlack, 0, 0.5, -100)}, 64, 36, 30, 5, "in", label);
    EXPECT_EQ(count(steady.chains[0], "aa 0.0000"), 1u);
}

TEST(FFmpegEffects, VignetteIsOneFrameLooped) {
    const auto out = paints({effect(K::vignette, 0, 1)}, 64, 36, 30, 5, "in", label);
    EXPECT_TRUE(contains(out.chains[0], "color=c=black:s=64x36:r=30.000000:d=0.033333,format=rgba,geq=r=0:g=0:b=0:a='255*"
                                        "if(lt((hypot((X-W/2)/(W/2),(Y-H/2)/(H/2))/sqrt(2)),0.5),0,"));
    EXPECT_TRUE(contains(out.chains[0], ",loop=loop=30:size=1,setpts=N/(30.000000*TB),settb=AVTB"));
}

TEST(FFmpegEffects, LetterboxBarsAndTravel) {
    const auto full = paints({effect(K::letterbox, 0, 2, 1)}, 1080, 1920, 30, 5, "in", label);
    ASSERT_EQ(full.chains.size(), 4u);
    EXPECT_TRUE(contains(full.chains[0], "color=c=black:s=1080x269:r=30.000000:d=2.016667,format=rgba,"
                                         "pad=1080:538:0:0:color=black@0,settb=AVTB"));
    EXPECT_TRUE(contains(full.chains[0], "crop@tpfx0=1080:269:0:269:exact=1[tpfx0]"));
    EXPECT_TRUE(contains(full.chains[1], ",vflip,settb=AVTB"));
    EXPECT_TRUE(contains(full.chains[1], "crop@bpfx0=1080:269:0:0:exact=1[bpfx0]"));
    EXPECT_EQ(full.chains[2].substr(0, 15), "[in][tpfx0]over");
    EXPECT_TRUE(contains(full.chains[3], "[mpfx0][bpfx0]overlay=0:1651:eof_action=pass"));
    EXPECT_TRUE(contains(paints({effect(K::letterbox, 0, 2, 0)}, 1080, 1920, 30, 5, "in", label).chains[0],
                         "s=1080x96:"));
    // A 0.6 s letterbox eases in over 0.2 s: fully shown from frame 6 at 30 fps.
    const auto shortBox = paints({effect(K::letterbox, 0, 0.6, 1)}, 1080, 1920, 30, 5, "in", label);
    EXPECT_TRUE(contains(shortBox.chains[1], "0.175000 crop@bpfx0 y 269;"));
    EXPECT_FALSE(contains(shortBox.chains[1], "0.141667 crop@bpfx0 y 269;"));
    // However strong, a bar never exceeds the frame.
    const auto huge = paints({effect(K::letterbox, 0, 1, 1e300)}, 64, 36, 30, 5, "in", label);
    EXPECT_TRUE(contains(huge.chains[0], "s=64x36:"));
    EXPECT_TRUE(contains(huge.chains[3], "overlay=0:0:"));
}

TEST(FFmpegEffects, PixelsSplitAroundTheWindow) {
    const auto first = pixels({effect(K::mirror, 0, 1)}, 64, 36, 30, 5, "/luts", "in", pixelLabel);
    EXPECT_EQ(first.chains.front(), "[in]split=2[pfx0xd][pfx0xq]");
    EXPECT_EQ(first.chains.back(), "[pfx0x1][pfx0x2]concat=n=2:v=1:a=0,setpts=N/(30.000000*TB)[pfx0]");
    EXPECT_EQ(first.output, "pfx0");
    const auto whole = pixels({effect(K::mirror, 0, 5)}, 64, 36, 30, 5, "/luts", "in", pixelLabel);
    EXPECT_EQ(whole.chains.front(), "[in]split=1[pfx0xd]");
    const auto later = pixels({effect(K::mirror, 2, 1)}, 64, 36, 30, 5, "/luts", "in", pixelLabel);
    EXPECT_EQ(later.chains[1], "[pfx0xp]trim=end=1.983333,setpts=PTS-STARTPTS[pfx0x0]");
    EXPECT_EQ(later.chains[2], "[pfx0xd]trim=start=1.983333:end=2.983333[pfx0xb]");
    EXPECT_EQ(later.chains[3], "[pfx0xq]trim=start=2.983333,setpts=PTS-STARTPTS[pfx0x2]");
}

TEST(FFmpegEffects, MonoBlendsBelowFullStrength) {
    const auto half = pixels({effect(K::mono, 0, 1, 0.5)}, 64, 36, 30, 5, "/luts", "in", pixelLabel);
    EXPECT_TRUE(std::count(half.chains.begin(), half.chains.end(),
                           "[pfx0xk0][pfx0xk2]mix=inputs=2:weights='0.500000 0.500000'[pfx0xc]"));
    const auto full = pixels({effect(K::mono, 0, 1, 1)}, 64, 36, 30, 5, "/luts", "in", pixelLabel);
    for (const std::string& chain : full.chains)
        EXPECT_FALSE(contains(chain, "mix="));
    EXPECT_TRUE(pixels({effect(K::mono, 0, 1, 0)}, 64, 36, 30, 5, "/luts", "in", pixelLabel).chains.empty());
}

TEST(FFmpegEffects, MonoTableFileSharedAndNamed) {
    const auto two = pixels({effect(K::mono, 0, 1), effect(K::mono, 2, 1)}, 64, 36, 30, 5, "/luts", "in", pixelLabel);
    ASSERT_EQ(two.luts.size(), 1u);
    const std::string path = two.luts.begin()->first;
    EXPECT_EQ(path.substr(0, 14), "/luts/fx-mono-");
    EXPECT_EQ(path.size(), std::string("/luts/fx-mono-").size() + 16 + 5);
    EXPECT_EQ(two.luts.begin()->second, monoCubeText());
    const auto windows = pixels({effect(K::mono, 0, 1)}, 64, 36, 30, 5, std::string("C:\\work\\luts\\"), "in",
                                pixelLabel);
    EXPECT_EQ(windows.luts.begin()->first.substr(0, 21), "C:\\work\\luts/fx-mono-");
    const auto temporary = pixels({effect(K::mono, 0, 1)}, 64, 36, 30, 5, std::nullopt, "in", pixelLabel);
    EXPECT_FALSE(contains(temporary.luts.begin()->first, "//"));
}

TEST(FFmpegEffects, WeakSoftBlurUsesNoLabel) {
    const auto out = pixels({effect(K::softBlur, 0, 1, 0.01), effect(K::mirror, 1, 1)}, 1080, 1920, 30, 5, "/l", "in",
                            pixelLabel);
    EXPECT_EQ(out.output, "pfx0");
    EXPECT_EQ(out.chains.front(), "[in]split=3[pfx0xp][pfx0xd][pfx0xq]");
}

TEST(FFmpegEffects, PixelOptionsStayInFFmpegsRanges) {
    // A tiny shift writes 0; an enormous one stops at 255.
    const auto small = pixels({effect(K::rgbSplit, 0, 1, 0.01)}, 16, 16, 30, 5, "/l", "in", pixelLabel);
    bool found = false;
    for (const std::string& chain : small.chains)
        found = found || contains(chain, "rgbashift@pfx0x=rh=0:gh=0:bh=0:edge=smear");
    EXPECT_TRUE(found);
    for (double i : {1e9, 1e300}) {
        std::string all;
        for (const auto& c : pixels({effect(K::rgbSplit, 0, 1, i), effect(K::blurIn, 0, 1, i),
                                     effect(K::blurWobble, 0, 1, i), effect(K::softBlur, 0, 1, i),
                                     effect(K::glow, 0, 1, i)},
                                    1080, 1920, 30, 5, "/l", "in", pixelLabel)
                                 .chains)
            all += c + "\n";
        EXPECT_TRUE(contains(all, "rh=255:gh=-255:bh=-255"));
        EXPECT_TRUE(contains(all, "gblur@pfx1xy=sigma=1024.000000"));
        EXPECT_FALSE(contains(all, "inf"));
        EXPECT_FALSE(contains(all, "nan"));
    }
}

} // namespace
} // namespace rediv
