#include <cmath>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>

#include <gtest/gtest.h>

#include "base/url.h"
#include "media/matte_cache.h"
#include "media/media_info.h"
#include "media/python_vision_engine.h"
#include "media/stabilize_cache.h"
#include "media/stabilize_ffmpeg.h"
#include "media/still_clip_ffmpeg.h"
#include "media_jobs_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

TEST(StillClipFFmpeg, RendersEveryKindOfPicture) {
    test::TempDir dir;
    const fs::path png = dir / "pic.png";
    test::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x180", "-frames:v", "1", png.string()});
    test::ffmpeg({"-i", png.string(), (dir / "pic.gif").string()});
    test::ffmpeg({"-i", png.string(), (dir / "pic.webp").string()});
    const test::RunOutput heif = test::runProgram({"heif-enc", "-o", (dir / "pic.heic").string(), png.string()});
    ASSERT_EQ(heif.status, 0) << heif.err;
    for (const char* name : {"pic.png", "pic.gif", "pic.webp", "pic.heic"}) {
        SCOPED_TRACE(name);
        const StillClipFFmpeg::Spec spec{3, 100, 61, StillClipFFmpeg::Fit::cover};
        Result<fs::path> clip = StillClipFFmpeg::make(dir / name, dir / "cache", spec);
        ASSERT_TRUE(clip) << clip.error().message;
        EXPECT_EQ(*clip, StillClipFFmpeg::file(dir / name, spec, dir / "cache"));
        const std::optional<PixelSize> size = MediaInfo::shownVideoSize(*clip);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, 100);
        EXPECT_EQ(size->height, 60);
        EXPECT_NEAR(MediaInfo::duration(*clip).value_or(0), 3, 1.01);
        const auto modified = fs::last_write_time(*clip);
        ASSERT_TRUE(StillClipFFmpeg::make(dir / name, dir / "cache", spec)); // reused as it is
        EXPECT_EQ(fs::last_write_time(*clip), modified);
    }
    for (const auto& entry : fs::directory_iterator(dir / "cache" / "stills"))
        EXPECT_EQ(entry.path().string().find(".partial."), std::string::npos) << entry.path();
}

TEST(StillClipFFmpeg, RefusesBadRequestsBeforeWriting) {
    test::TempDir dir;
    Result<fs::path> missing = StillClipFFmpeg::make(dir / "none.png", dir / "cache");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "ไม่พบไฟล์ภาพ: " + (dir / "none.png").string());
    test::writeFile(dir / "a.png", "not a picture");
    for (double seconds : {0.0, -1.0, double(INFINITY), double(NAN)}) {
        Result<fs::path> bad = StillClipFFmpeg::make(dir / "a.png", dir / "cache", {seconds});
        ASSERT_FALSE(bad);
        EXPECT_EQ(bad.error().message, "ความยาวต้องมากกว่า 0 วินาที");
    }
    Result<fs::path> broken = StillClipFFmpeg::make(dir / "a.png", dir / "cache", {2});
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().message.starts_with("ทำภาพนิ่งเป็นคลิปไม่ได้ (a.png): ")) << broken.error().message;
    EXPECT_TRUE(fs::is_empty(dir / "cache" / "stills") ||
                !fs::exists(StillClipFFmpeg::file(dir / "a.png", {2}, dir / "cache")));
}

// The mean size of the frame-to-frame motion that vidstabdetect measures.
double shake(const fs::path& clip, const fs::path& work) {
    fs::create_directories(work);
    const std::optional<PixelSize> size = MediaInfo::shownVideoSize(clip);
    const long width = static_cast<long>(size->width);
    const long height = static_cast<long>(size->height);
    const auto analysed = StabilizeFFmpeg::analysedSize(width, height);
    std::vector<std::string> args = StabilizeFFmpeg::analysisArguments(clip.string(), analysed);
    std::string& graph = args[10];
    graph.erase(graph.find(":fileformat=ascii"), 17);
    graph.replace(graph.find("result=motion.trf"), 17, "result=" + (work / "motion.trf").string());
    args.insert(args.begin(), "ffmpeg");
    const test::RunOutput run = test::runProgram(args);
    EXPECT_EQ(run.status, 0) << run.err;
    const auto motions = StabilizeFFmpeg::motions(test::readFile(work / "motion.trf"), analysed.w, analysed.h, 1, 1);
    return StabilizePath::roughness(StabilizePath::integrate(motions));
}

TEST(StabilizeFFmpeg, StabilisedCopyShakesLess) {
    test::TempDir dir;
    const fs::path clip = dir / "shaky.mp4";
    test::makeShakyClip(clip);
    const StabilizeKey key{URL::fileURL(clip.string()).absoluteString, StabilizeLevel::strong};
    std::mutex lock;
    std::vector<double> progress;
    Result<fs::path> made = StabilizeFFmpeg::make(key, dir / "cache", [&](double f) {
        std::lock_guard guard(lock);
        progress.push_back(f);
    });
    ASSERT_TRUE(made) << made.error().message;
    EXPECT_EQ(*made, StabilizeCache::file(key, dir / "cache"));
    EXPECT_FALSE(fs::exists(made->string() + ".part"));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(MediaInfo::shownVideoSize(*made), MediaInfo::shownVideoSize(clip));
    const double before = shake(clip, dir / "before");
    const double after = shake(*made, dir / "after");
    EXPECT_LT(after, before * 0.7) << before << " → " << after;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("mv-stab-") &&
                     fs::last_write_time(entry.path()) > fs::last_write_time(clip))
            << entry.path();
}

TEST(StabilizeFFmpeg, FailuresLeaveNothingBehind) {
    test::TempDir dir;
    auto missing = StabilizeFFmpeg::make({URL::fileURL((dir / "none.mp4").string()).absoluteString}, dir / "cache");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "หาไฟล์ต้นฉบับไม่เจอ");
    EXPECT_FALSE(fs::exists(dir / "cache"));
    test::writeFile(dir / "junk.mp4", "junk");
    auto junk = StabilizeFFmpeg::make({URL::fileURL((dir / "junk.mp4").string()).absoluteString}, dir / "cache");
    ASSERT_FALSE(junk);
    EXPECT_EQ(junk.error().message, "อ่านขนาดภาพของไฟล์ไม่ได้");
}

// A runtime whose "cutout" environment is Debian's Python, with the kit's own
// vision script.
struct RealVision {
    test::TempDir dir;
    test::ScopedEnv house{"REDIV_HOUSE_SCRIPTS_DIR", (test::sourceDir() / "kit" / "house").string()};
    RealVision() {
        const fs::path env = dir / "runtime" / "cutout-env";
        fs::create_directories(env / "bin");
        fs::create_symlink("/usr/bin/python3", env / "bin" / "python3");
        test::writeFile(env / std::string(RuntimeInstaller::installMarker), "{}");
    }
    PythonVisionEngine engine() const { return PythonVisionEngine::live(AppRuntime{dir / "runtime"}); }
};

TEST(VisionScript, FindsTheAstronautsFace) {
    RealVision vision;
    const fs::path raw = vision.dir / "astronaut.rgba";
    test::ffmpeg({"-i", test::astronaut().string(), "-f", "rawvideo", "-pix_fmt", "rgba", raw.string()});
    const std::string bytes = test::readFile(raw);
    ColorFrame frame{512, 512, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
    const auto faces = vision.engine().faces({frame});
    ASSERT_TRUE(faces);
    ASSERT_EQ(faces->size(), 1u);
    ASSERT_EQ((*faces)[0].size(), 1u);
    const OverlayPlacement::Rect face = (*faces)[0][0];
    // The face is in the upper middle of the picture (y counts up from the bottom).
    EXPECT_NEAR(face.x + face.width / 2, 0.44, 0.06);
    EXPECT_NEAR(face.y + face.height / 2, 0.78, 0.06);
    const auto zones = vision.engine().zones({frame});
    ASSERT_TRUE(zones);
    EXPECT_GE((*zones)[0].size(), 2u);
}

// The share of the truth's and the found mask's union that both cover.
double iouOfCutout(const fs::path& picture, const OverlayCutout& placed, int width, int height, int x0, int y0,
                   int x1, int y1, const fs::path& work) {
    const fs::path alpha = work / "alpha.gray";
    test::ffmpeg({"-i", picture.string(), "-vf", "alphaextract,format=gray", "-f", "rawvideo", alpha.string()});
    const std::string bytes = test::readFile(alpha);
    const std::optional<PixelSize> size = MediaInfo::shownVideoSize(picture);
    const int cw = static_cast<int>(size->width), ch = static_cast<int>(size->height);
    const int left = static_cast<int>(std::lround(placed.x * width));
    const int top = height - static_cast<int>(std::lround((placed.y + placed.height) * height));
    long both = 0, either = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool truth = x >= x0 && x < x1 && y >= y0 && y < y1;
            const int cx = x - left, cy = y - top;
            const bool found = cx >= 0 && cy >= 0 && cx < cw && cy < ch &&
                               static_cast<unsigned char>(bytes[static_cast<std::size_t>(cy * cw + cx)]) > 128;
            both += truth && found;
            either += truth || found;
        }
    }
    return either ? static_cast<double>(both) / static_cast<double>(either) : 0;
}

void makeProduct(const fs::path& out) {
    test::ffmpeg({"-f", "lavfi", "-i", "color=c=0xEBEBEB:s=600x400,noise=alls=6:allf=t", "-f", "lavfi", "-i",
                  "color=c=0xC82828:s=240x220", "-filter_complex", "[0][1]overlay=180:100", "-frames:v", "1",
                  out.string()});
}

TEST(VisionScript, CutsOutAGeneratedProduct) {
    RealVision vision;
    const fs::path product = vision.dir / "product.png";
    makeProduct(product);
    OverlayCutout cut = OverlayCutout::make(URL::fileURL(product.string()).absoluteString, false, 0.035, "#FFFFFF", false);
    auto made = vision.engine().cutOverlay(cut, vision.dir / "out");
    ASSERT_TRUE(made) << made.error().message;
    EXPECT_EQ(made->first, vision.dir / "out" / VisionFiles::cutoutName(cut));
    EXPECT_NEAR(made->second.sourceAspect, 400.0 / 600.0, 1e-4);
    EXPECT_GE(iouOfCutout(made->first, made->second, 600, 400, 180, 100, 420, 320, vision.dir.path()), 0.9);
    Result<fs::path> sticker = vision.engine().cutProduct(product, ProductCutout::Style{}, vision.dir / "out");
    ASSERT_TRUE(sticker) << sticker.error().message;
    EXPECT_TRUE(fs::exists(*sticker));
}

TEST(VisionScript, ModelFilesRunThroughTheNetworkReader) {
    RealVision vision;
    const fs::path models = vision.dir / "runtime" / "models";
    const test::RunOutput made = test::runProgram(
        {"/usr/bin/python3", (test::sourceDir() / "tests" / "fixtures" / "make_onnx_standins.py").string(),
         models.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    const fs::path product = vision.dir / "product.png";
    makeProduct(product);
    OverlayCutout cut = OverlayCutout::make(URL::fileURL(product.string()).absoluteString, true, 0.02, "#000000", true);
    auto cutout = vision.engine().cutOverlay(cut, vision.dir / "out");
    ASSERT_TRUE(cutout) << cutout.error().message;
    EXPECT_GE(iouOfCutout(cutout->first, cutout->second, 600, 400, 180, 100, 420, 320,
                          vision.dir.path()),
              0.5);
}

TEST(VisionScript, FacesRunThroughTheFaceNetworkWhenItsFileIsThere) {
    RealVision vision;
    const fs::path models = vision.dir / "runtime" / "models";
    const test::RunOutput made = test::runProgram(
        {"/usr/bin/python3", (test::sourceDir() / "tests" / "fixtures" / "make_onnx_standins.py").string(),
         models.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    // A red square, which the stand-in network takes for a face and the
    // classical cascade never would: x 300..400, y 100..200 from the top.
    const int width = 640, height = 480;
    ColorFrame frame{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 90)};
    for (int y = 100; y < 200; ++y) {
        for (int x = 300; x < 400; ++x) {
            std::uint8_t* pixel = &frame.rgba[static_cast<std::size_t>((y * width + x) * 4)];
            pixel[0] = 230, pixel[1] = 20, pixel[2] = 20;
        }
    }
    const auto faces = vision.engine().faces({frame});
    ASSERT_TRUE(faces);
    ASSERT_EQ(faces->size(), 1u);
    ASSERT_FALSE((*faces)[0].empty());
    for (const OverlayPlacement::Rect& face : (*faces)[0]) {
        // y counts up from the bottom: the square spans 280..380 of 480 there.
        EXPECT_GE(face.x, 300.0 / width - 0.06);
        EXPECT_LE(face.x + face.width, 400.0 / width + 0.06);
        EXPECT_GE(face.y, 280.0 / height - 0.06);
        EXPECT_LE(face.y + face.height, 380.0 / height + 0.06);
    }
}

TEST(VisionScript, MatteFollowsTheClipFrameForFrame) {
    RealVision vision;
    const fs::path clip = vision.dir / "talk.mp4";
    // 2 s of picture at 10 fps, 3 s of sound: the matte runs the container's 3 s.
    test::ffmpeg({"-loop", "1", "-framerate", "10", "-t", "2", "-i", test::astronaut().string(), "-f", "lavfi", "-i",
                  "sine=duration=3", "-vf", "scale=256:256,format=yuv420p", "-c:v", "libx264", "-preset", "veryfast",
                  "-c:a", "aac", clip.string()});
    const fs::path matte = vision.dir / "m.partial.mov";
    std::atomic<int> reports = 0;
    Result<void> done =
        vision.engine().makeMatte(clip, BackgroundRemoval::Mode::person, matte, [&](double) { ++reports; });
    ASSERT_TRUE(done) << done.error().message;
    EXPECT_GT(reports.load(), 1);
    EXPECT_NEAR(MediaInfo::duration(matte).value_or(0), MediaInfo::duration(clip).value_or(-1), 1.0 / 24);
    const test::RunOutput frames = test::runProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams",
                                                      "v:0", "-show_entries", "stream=nb_read_frames", "-of",
                                                      "default=noprint_wrappers=1:nokey=1", matte.string()});
    EXPECT_EQ(std::stoi(frames.out), 30);
    const fs::path luma = vision.dir / "luma.gray";
    test::ffmpeg({"-i", matte.string(), "-vf", "extractplanes=y", "-f", "rawvideo", "-pix_fmt", "gray", luma.string()});
    const std::string bytes = test::readFile(luma);
    ASSERT_FALSE(bytes.empty());
    // Background at 16 and subject at 235, apart from the encoder's ringing at the edges.
    std::vector<unsigned char> levels(bytes.begin(), bytes.end());
    std::sort(levels.begin(), levels.end());
    EXPECT_NEAR(levels[levels.size() / 100], 16, 2);
    EXPECT_NEAR(levels[levels.size() * 99 / 100], 235, 2);
}

} // namespace
} // namespace rediv
