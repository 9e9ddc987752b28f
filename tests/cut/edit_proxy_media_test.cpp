#include "cut/edit_proxy.h"

#include <atomic>

#include <gtest/gtest.h>

#include "cut/media_probe.h"
#include "cut/quick_analyzer.h"
#include "cut/tool_runner.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

TEST(EditProxyMedia, BuildsChecksAndReusesAProxy) {
    test::TempDir dir;
    ToolRunner runner;
    std::atomic<double> last{-1};
    auto progress = [&](double f) { last = f; };
    const fs::path source = test::mediaDir() / "vertical.mp4";
    auto built = EditProxy::buildEditProxy("vertical", source, dir / "cache", dir / "work/audio/vertical.wav", runner,
                                           progress);
    ASSERT_OK(built);
    EXPECT_FALSE(built->reused);
    EXPECT_TRUE(built->matches());
    EXPECT_EQ(last.load(), 1.0);
    EXPECT_EQ(built->proxy, EditProxy::editProxyFile(source, dir / "cache").string());
    EXPECT_EQ((std::pair{built->sourceWidth, built->sourceHeight}), (std::pair{180LL, 320LL}));
    EXPECT_EQ(built->fpsRational, "25/1");
    EXPECT_EQ(built->proxyFrames, built->expectedFrames);
    EXPECT_EQ(built->expectedFrames, 50);

    auto proxy = MediaProbe::load(built->proxy, runner);
    ASSERT_OK(proxy);
    EXPECT_EQ((std::pair{proxy->width, proxy->height}), (std::pair{180LL, 320LL}));
    EXPECT_TRUE(proxy->hasAudio);
    EXPECT_EQ(proxy->fpsRational, "25/1");
    auto sound = runner.run("ffprobe", {"-v", "error", "-show_entries", "stream=sample_rate,channels,codec_name", "-of",
                                        "csv=p=0", built->audio});
    ASSERT_OK(sound);
    EXPECT_EQ(sound->stdout, "pcm_s16le,48000,2\n");
    EXPECT_FALSE(fs::exists(fs::path(built->proxy).replace_extension("partial.mp4")));

    fs::remove(built->audio);
    auto again = EditProxy::buildEditProxy("vertical", source, dir / "cache", dir / "work/audio/vertical.wav", runner,
                                           progress);
    ASSERT_OK(again);
    EXPECT_TRUE(again->reused);
    EXPECT_TRUE(fs::exists(built->audio));
}

TEST(EditProxyMedia, NTSCRateKeepsEveryFrame) {
    test::TempDir dir;
    ToolRunner runner;
    ASSERT_OK(runner.run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                    "testsrc2=size=96x64:rate=30000/1001:duration=4.004", "-c:v", "libx264",
                                    "-pix_fmt", "yuv420p", (dir / "ntsc.mp4").string()}));
    auto built = EditProxy::buildEditProxy("ntsc", dir / "ntsc.mp4", dir / "cache", dir / "ntsc.wav", runner, {});
    ASSERT_OK(built);
    EXPECT_EQ(built->fpsRational, "30000/1001");
    EXPECT_EQ(built->expectedFrames, 120);
    EXPECT_EQ(built->proxyFrames, 120);
}

TEST(EditProxyMedia, SilentSourceAndUnreadableSource) {
    test::TempDir dir;
    ToolRunner runner;
    auto silent = EditProxy::buildEditProxy("silent", test::mediaDir() / "silent.mp4", dir / "cache",
                                            dir / "audio/silent.wav", runner, {});
    ASSERT_OK(silent);
    EXPECT_EQ(silent->audio, (dir / "audio/silent.wav").string());
    EXPECT_FALSE(fs::exists(dir / "audio/silent.wav"));
    EXPECT_EQ(silent->expectedFrames, 60);

    auto song = EditProxy::buildEditProxy("tone", test::mediaDir() / "tone.wav", dir / "cache", dir / "a.wav", runner,
                                          {});
    EXPECT_EQ(song.error().message, "ไม่มีภาพในไฟล์ tone.wav");
}

TEST(QuickAnalyzerMedia, StillsAndContactSheets) {
    test::TempDir dir;
    RedivClip clip;
    clip.url = test::mediaDir() / "clip.mp4";
    clip.durationS = 2;
    RedivClip missing;
    missing.url = dir / "gone.mp4";
    auto stills = QuickAnalyzer::extractStills({clip, missing}, dir / "frames-quick");
    ASSERT_EQ(stills.size(), 1u);
    EXPECT_EQ(stills[0], (QuickAnalyzer::Still{"clip", 1000, dir / "frames-quick/clip-1000.jpg", "F01"}));
    auto sheets = QuickAnalyzer::contactSheets(stills, dir / "frames-quick/sheets");
    EXPECT_EQ(sheets, std::vector<fs::path>{dir / "frames-quick/sheets/sheet-1.jpg"});
}

} // namespace
} // namespace rediv
