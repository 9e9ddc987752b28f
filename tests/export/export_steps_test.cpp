#include <cmath>

#include <gtest/gtest.h>

#include "export/colour_steps.h"
#include "export/export_paths.h"
#include "export/keyframe_expression.h"
#include "export/mattes.h"
#include "export_fixture.h"
#include "timeline/color_grade_lut.h"
#include "timeline/timeline_segment.h"

namespace rediv {
namespace {

using namespace FFmpegExport;

TEST(ColourSteps, Yuv709AndTags) {
    EXPECT_EQ(yuv709("#FFFFFF"), std::make_tuple(235, 128, 128));
    EXPECT_EQ(yuv709("#000000"), std::make_tuple(16, 128, 128));
    EXPECT_EQ(yuv709("not a colour"), std::make_tuple(235, 128, 128));
    EXPECT_EQ(parseColorTags("color_space=bt709\n"), (ColorTags{"bt709", "unknown"}));
    EXPECT_EQ(parseColorTags("color_transfer = SMPTE2084 \n")->transfer, "smpte2084");
    EXPECT_FALSE(parseColorTags("width=3\n"));
    EXPECT_TRUE(isStill("file:///a/PHOTO.JPG"));
    EXPECT_FALSE(isStill("/a/clip.mov"));
    EXPECT_FALSE(isStill("/a/picture.tif"));
    EXPECT_EQ(toneStep(std::nullopt, true), ",setparams=colorspace=bt709");
    EXPECT_EQ(toneStep("smpte2084", true).substr(0, 18), ",zscale=tin=smpte2");
}

TEST(ColourSteps, LUTNamesAndFilterValues) {
    EXPECT_EQ(ColorGradeLUT::fileName(""), "grade-cbf29ce484222325.cube");
    EXPECT_EQ(ColorGradeLUT::filterValue("C:\\a b\\it's:x,[y];"), R"(C\\:/a b/it\\\'s\\:x\,\[y\]\;)");
}

TEST(Mattes, CutChainsPerFill) {
    BackgroundRemoval none;
    none.fill = BackgroundRemoval::Fill::none;
    EXPECT_EQ(cutChains("cp0", "cm0", none, "cc0", 1),
              (std::vector<std::string>{"[cp0]format=yuva420p[cc0a]", "[cc0a][cm0]alphamerge[cc0]"}));
    BackgroundRemoval blur;
    blur.fill = BackgroundRemoval::Fill::blur;
    EXPECT_EQ(cutChains("p", "m", blur, "o", 0.2)[3], "[oq]gblur=sigma=0.50:planes=7[of]");
    EXPECT_EQ(cutChains("p", "m", blur, "o", 37.8)[3], "[oq]gblur=sigma=37.80:planes=7[of]");
    EXPECT_EQ(ffColor("#fff"), "0xFFFFFF");
    EXPECT_EQ(ffColor(""), "0x00B140");
    EXPECT_EQ(ffColor("zzzzzz"), "0x00B140");
}

TEST(Keyframed, ExpressionOfTwoKeys) {
    TimelineSegment s;
    s.opacity = 0.7;
    EXPECT_EQ(keyframed(s, KeyframeProperty::opacity, 5, "t").value, 0.7);
    EXPECT_FALSE(keyframed(s, KeyframeProperty::opacity, 5, "t").animated);
    s.keyframes = {Keyframe{UUID::random(), KeyframeProperty::opacity, 2, 1, KeyframeEasing::linear},
                   Keyframe{UUID::random(), KeyframeProperty::opacity, 1, 0, KeyframeEasing::easeIn}};
    const Keyframed k = keyframed(s, KeyframeProperty::opacity, 5, "t");
    EXPECT_EQ(k.value, 0);
    EXPECT_EQ(*k.animated,
              "if(lt((t-5.000000),1.000000),0.000000,if(lt((t-5.000000),2.000000),0.000000+(1.000000)*pow(min(1,max(0,"
              "((t-5.000000)-1.000000)/1.000000)),3),1.000000))");
}

TEST(Keyframed, ManyKeysStayShallow) {
    TimelineSegment s;
    for (int i = 0; i < 300; ++i)
        s.keyframes.push_back(Keyframe{UUID::random(), KeyframeProperty::scale, i * 0.1, i % 2 ? 1.0 : 0.5,
                                       KeyframeEasing::easeInOut});
    const std::string e = *keyframed(s, KeyframeProperty::scale, 0, "T").animated;
    EXPECT_LT(test::expressionDepth(e), 90);
}

} // namespace
} // namespace rediv
