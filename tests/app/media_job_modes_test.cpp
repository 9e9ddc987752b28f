#include "app/media_job_modes.h"

#include <cmath>

#include <gtest/gtest.h>

#include "media/ffmpeg_lines.h"
#include "media/preview_proxy.h"

namespace rediv {
namespace {

TEST(Throttle, PassesRisesOfAHundredthAndEveryEnd) {
    StabilizeFFmpeg::Throttle throttle;
    struct Step {
        double fraction;
        bool passes;
    };
    const Step steps[] = {{0, true},    {0.005, false}, {0.5, true}, {0.505, false}, {0.51, true},
                          {NAN, false}, {1, true},      {1, true},   {0.2, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.fraction);
        EXPECT_EQ(throttle.pass(step.fraction), step.passes);
    }
}

TEST(FFmpegLines, ProgressAndRounding) {
    EXPECT_EQ(FFmpegLines::rounded(0.12345, 3), 0.123);
    EXPECT_EQ(FFmpegLines::rounded(0.9996, 3), 1);
    EXPECT_EQ(FFmpegLines::rounded(0.125, 2), 0.13);
    EXPECT_EQ(FFmpegLines::outTimeMicros("out_time_us=1500000"), 1500000);
    EXPECT_EQ(FFmpegLines::outTimeMicros("out_time_us=-20"), -20);
    EXPECT_EQ(FFmpegLines::outTimeMicros("out_time_us=N/A"), std::nullopt);
    EXPECT_EQ(FFmpegLines::outTimeMicros("out_time_us=inf"), std::nullopt);
    EXPECT_EQ(FFmpegLines::outTimeMicros("out_time_us=+-5"), std::nullopt);
    EXPECT_EQ(FFmpegLines::outTimeMicros("out_time_us=+5"), 5);
    EXPECT_EQ(FFmpegLines::outTimeMicros("out_time=00:00:01"), std::nullopt);
}

TEST(PreviewProxy, ArgumentsAndToneMapping) {
    const std::vector<std::string> plain = PreviewProxy::arguments("/s/a.mov", "/p/x.part.mp4", std::nullopt);
    ASSERT_EQ(plain.size(), 33u);
    EXPECT_EQ(plain[10], "scale='if(gte(iw,ih),min(960,iw),-2)':'if(gte(iw,ih),-2,min(960,ih))',format=yuv420p");
    EXPECT_EQ(plain[4], "/s/a.mov");
    EXPECT_EQ(plain.back(), "/p/x.part.mp4");
    const std::vector<std::string> hdr = PreviewProxy::arguments("/s/a.mov", "/p/x.part.mp4", "smpte2084");
    EXPECT_EQ(hdr[10], PreviewProxy::toneMap("smpte2084") + "," + plain[10]);
    EXPECT_EQ(PreviewProxy::toneMap("arib-std-b67"),
              "zscale=tin=arib-std-b67:pin=bt2020:min=bt2020nc:t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,"
              "tonemap=hable:desat=0,zscale=t=bt709:m=bt709:r=tv");
    EXPECT_TRUE(PreviewProxy::isHDR(" SMPTE2084\n"));
    EXPECT_FALSE(PreviewProxy::isHDR("bt709"));
}

TEST(PreviewProxy, NamesByContent) {
    const AppRuntime runtime{"/rt"};
    EXPECT_EQ(PreviewProxy::directory(runtime), std::filesystem::path("/rt/cache/preview-proxies"));
    EXPECT_EQ(PreviewProxy::proxyURL("/no/such/file.mov", runtime), std::nullopt);
}

} // namespace
} // namespace rediv
