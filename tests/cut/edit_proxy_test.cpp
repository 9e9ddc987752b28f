#include "cut/edit_proxy.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>

#include <gtest/gtest.h>

#include "base/json_value.h"
#include "cut/media_probe.h"
#include "support/test_support.h"

namespace rediv {
namespace {

MediaProbe probe(long long w, long long h, std::string rate, bool cfr, long long frames, double duration,
                 bool audio = true) {
    MediaProbe p;
    p.width = w;
    p.height = h;
    p.fpsRational = rate;
    p.fps = MediaProbe::rational(rate);
    p.isCFR = cfr;
    p.frames = frames;
    p.videoDuration = duration;
    p.hasAudio = audio;
    return p;
}

TEST(MediaProbe, ReadsFFprobesAnswer) {
    auto phone = MediaProbe::parse(R"({"streams":[
        {"codec_type":"video","width":16,"height":16,"avg_frame_rate":"1/1"},
        {"codec_type":"video","width":1920,"height":1080,"avg_frame_rate":"30000/1001","r_frame_rate":"30000/1001",
         "nb_frames":"300","duration":"10.010000","side_data_list":[{"x":1},{"rotation":-90}]},
        {"codec_type":"audio"}],"format":{"duration":"10.5"}})",
                                   "/a/phone.mov");
    ASSERT_OK(phone);
    EXPECT_EQ(phone->width, 1080);
    EXPECT_EQ(phone->height, 1920);
    EXPECT_EQ(phone->fpsRational, "30000/1001");
    EXPECT_NEAR(phone->fps, 29.97003, 1e-5);
    EXPECT_TRUE(phone->isCFR);
    EXPECT_EQ(phone->frames, 300);
    EXPECT_DOUBLE_EQ(phone->videoDuration, 10.01);
    EXPECT_TRUE(phone->hasAudio);

    auto variable = MediaProbe::parse(R"({"streams":[{"codec_type":"video","width":640,"height":360,
        "avg_frame_rate":"0/0","r_frame_rate":"25/1","nb_frames":25}],"format":{"duration":"2.0"}})",
                                      "v.mp4");
    ASSERT_OK(variable);
    EXPECT_EQ(variable->fpsRational, "25/1");
    EXPECT_FALSE(variable->isCFR);
    EXPECT_EQ(variable->frames, 0); // not a text
    EXPECT_DOUBLE_EQ(variable->videoDuration, 2.0);
    EXPECT_FALSE(variable->hasAudio);

    auto bare = MediaProbe::parse(R"({"streams":[{"codec_type":"video","width":640,"height":"360"}]})", "b.mp4");
    ASSERT_OK(bare);
    EXPECT_EQ(bare->fpsRational, "0/0");
    EXPECT_TRUE(bare->isCFR);
    EXPECT_EQ(bare->height, 0);
    EXPECT_EQ(bare->videoDuration, 0);

    EXPECT_EQ(MediaProbe::parse(R"({"streams":[{"codec_type":"audio"}]})", "/x/song.m4a").error().message,
              "ไม่มีภาพในไฟล์ song.m4a");
    EXPECT_EQ(MediaProbe::parse("[]", "/x/a.mp4").error().message, "อ่านข้อมูลไฟล์ไม่ได้: a.mp4");
}

TEST(MediaProbe, Rational) {
    EXPECT_EQ(MediaProbe::rational("24"), 24);
    EXPECT_EQ(MediaProbe::rational(""), 0);
    EXPECT_EQ(MediaProbe::rational("abc"), 0);
    EXPECT_EQ(MediaProbe::rational("10/0"), 0);
    EXPECT_EQ(MediaProbe::rational("/30/"), 30);
}

TEST(EditProxy, ScaleTargetsTheShortSide) {
    EXPECT_EQ(EditProxy::scaleFilter(1920, 1080), "scale=-2:540:flags=bilinear");
    EXPECT_EQ(EditProxy::scaleFilter(1080, 1920), "scale=540:-2:flags=bilinear");
    EXPECT_EQ(EditProxy::scaleFilter(1080, 1080), "scale=540:-2:flags=bilinear");
    EXPECT_EQ(EditProxy::targetShortSide(720, 405), 404);
    EXPECT_EQ(EditProxy::targetShortSide(1, 1), 2);
}

TEST(EditProxy, ExpectedFrames) {
    EXPECT_EQ(EditProxy::expectedFrames(probe(1920, 1080, "30000/1001", true, 300, 10.01)), 300);
    EXPECT_EQ(EditProxy::expectedFrames(probe(1920, 1080, "30000/1001", false, 297, 10.01)), 300);
    EXPECT_EQ(EditProxy::expectedFrames(probe(1920, 1080, "30000/1001", true, 0, 10.01)), 300);
    EXPECT_EQ(EditProxy::expectedFrames(probe(1920, 1080, "25/1", true, 2, 0)), 2);
    EXPECT_EQ(EditProxy::expectedFrames(probe(1920, 1080, "25/1", true, 0, 1e300)), INT64_MAX);
}

TEST(EditProxy, ArgumentsOfOneRun) {
    auto args = EditProxy::buildArguments(probe(1920, 1080, "30000/1001", true, 300, 10.01), "/s.mov", "/p.partial.mp4",
                                          "/a.wav");
    EXPECT_EQ(args, (std::vector<std::string>{
                        "-hide_banner", "-nostdin", "-y", "-v", "error", "-nostats", "-progress", "pipe:1", "-i",
                        "/s.mov", "-map", "0:v:0", "-vf", "scale=-2:540:flags=bilinear", "-fps_mode", "cfr", "-r",
                        "30000/1001", "-c:v", "libx264", "-preset", "veryfast", "-crf", "23", "-g", "30",
                        "-keyint_min", "30", "-sc_threshold", "0", "-pix_fmt", "yuv420p", "-map", "0:a:0", "-c:a",
                        "aac", "-b:a", "128k", "-t", "10.010000", "-movflags", "+faststart", "/p.partial.mp4",
                        "-map", "0:a:0", "-ac", "2", "-ar", "48000", "-c:a", "pcm_s16le", "/a.wav"}));
    auto silent = EditProxy::buildArguments(probe(100, 200, "1/1", true, 0, 0, false), "/s", "/p", "/a.wav");
    EXPECT_EQ(std::count(silent.begin(), silent.end(), "0:a:0"), 0);
    EXPECT_EQ(std::count(silent.begin(), silent.end(), "-t"), 0);
    EXPECT_EQ(silent[std::find(silent.begin(), silent.end(), "-g") - silent.begin() + 1], "1");
}

TEST(EditProxy, DigestNamesTheProxy) {
    EXPECT_EQ(SHA256Hex::prefix20("abc"), "ba7816bf8f01cfea4141");
    test::TempDir dir;
    const auto file = dir / "a.mp4";
    test::writeFile(file, "12345");
    const struct timespec times[2] = {{1700000000, 0}, {1700000000, 900000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(EditProxy::digest(file), SHA256Hex::prefix20(file.string() + "|5|1700000000"));
    EXPECT_EQ(EditProxy::editProxyFile(file, "/cache"),
              std::filesystem::path("/cache/proxies") / (EditProxy::digest(file) + ".mp4"));
    EXPECT_EQ(EditProxy::digest(dir / "gone.mp4"), SHA256Hex::prefix20((dir / "gone.mp4").string() + "|0|0"));
}

TEST(EditProxyInfo, MatchesWithinAFrame) {
    EXPECT_TRUE(EditProxyInfo::matches(1001, 1000, 10, 10, 30));
    EXPECT_FALSE(EditProxyInfo::matches(1002, 1000, 10, 10, 30));
    EXPECT_TRUE(EditProxyInfo::matches(1000, 1000, 10.0338, 10, 30));
    EXPECT_FALSE(EditProxyInfo::matches(1000, 1000, 10.034, 10, 30));
    EXPECT_TRUE(EditProxyInfo::matches(1000, 1000, 11.0004, 10, 0.5));
    EXPECT_FALSE(EditProxyInfo::matches(1000, 1000, 11.001, 10, 0.5));
    EXPECT_TRUE(EditProxyInfo::matches(301, 300, 10.04, 10.01, 30000.0 / 1001));
}

TEST(EditProxyInfo, ProxiesFileKeepsFieldOrderAndNeedsEveryKey) {
    EditProxyInfo info{"a", "/s/a.mov", "/c/p.mp4", "/p/work/audio/a.wav", 29.97002997002997, "30000/1001",
                       1080, 1920, 300, 300, 301, 10.01, 10.033, false, 1.5};
    auto text = EditProxyInfos::encode({info});
    ASSERT_OK(text);
    EXPECT_EQ(*text, R"([{"clip":"a","source":"/s/a.mov","proxy":"/c/p.mp4","audio":"/p/work/audio/a.wav",)"
                     R"("fps":29.97002997002997,"fpsRational":"30000/1001","sourceWidth":1080,"sourceHeight":1920,)"
                     R"("sourceFrames":300,"expectedFrames":300,"proxyFrames":301,"sourceDuration":10.01,)"
                     R"("proxyDuration":10.033,"reused":false,"seconds":1.5}])");
    auto back = EditProxyInfos::decode(*parseJSON(*text));
    ASSERT_OK(back);
    EXPECT_EQ(back->front(), info);

    JSONValue withoutSeconds = *parseJSON(*text);
    withoutSeconds.asArray()[0].asObject().erase("seconds");
    EXPECT_FALSE(EditProxyInfos::decode(withoutSeconds));
    JSONValue fractionalFrames = *parseJSON(*text);
    fractionalFrames.asArray()[0]["proxyFrames"] = 300.5;
    EXPECT_FALSE(EditProxyInfos::decode(fractionalFrames));
    info.seconds = NAN;
    EXPECT_FALSE(EditProxyInfos::encode({info}));
}

} // namespace
} // namespace rediv
