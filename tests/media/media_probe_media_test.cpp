#include "media/audio_level.h"
#include "media/frame_grab.h"
#include "media/image_header.h"
#include "media/media_info.h"

#include <cmath>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

fs::path media(const char* name) { return test::mediaDir() / name; }

// The size ffprobe reads from a picture file.
PixelSize probedSize(const fs::path& file) {
    test::RunOutput out = test::runProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                            "stream=width,height", "-of", "csv=p=0", file.string()});
    int w = 0, h = 0;
    std::sscanf(out.out.c_str(), "%d,%d", &w, &h);
    return {double(w), double(h)};
}

TEST(MediaInfo, AnswersFromTheRealProbe) {
    std::optional<double> clip = MediaInfo::duration(media("clip.mp4"));
    ASSERT_TRUE(clip);
    EXPECT_NEAR(*clip, 2.0, 0.1);
    EXPECT_TRUE(MediaInfo::videoDuration(media("clip.mp4")));
    EXPECT_EQ(MediaInfo::videoDuration(media("tone.wav")), std::nullopt);
    EXPECT_TRUE(MediaInfo::duration(media("tone.wav")));
    EXPECT_EQ(MediaInfo::shownVideoSize(media("vertical.mp4")), (PixelSize{180, 320}));
    EXPECT_EQ(MediaInfo::shownVideoSize(media("clip.mp4")), (PixelSize{320, 180}));
    EXPECT_NEAR(*MediaInfo::nominalFrameRate(media("clip.mp4")), 30, 1e-9);
    EXPECT_EQ(MediaInfo::duration(media("corrupt.mp4")), std::nullopt);
    EXPECT_EQ(MediaInfo::shownVideoSize(media("corrupt.mp4")), std::nullopt);
}

TEST(FrameGrab, StillsAtTimesInOrderAndNothingPastTheEnd) {
    test::TempDir dir;
    std::vector<double> named;
    // A stale file at the name of the past-the-end still must not pass for it.
    test::writeFile(dir / "t-9.000.jpg", "stale");
    auto url = [&](double t) {
        named.push_back(t);
        char name[32];
        std::snprintf(name, sizeof name, "t-%.3f.jpg", t);
        return dir / name;
    };
    std::vector<FrameGrab::Still> made =
        FrameGrab::stills(media("vertical.mp4"), {1.5, 0.0004, 1.5, 9.0}, {120, 0.2, 0.8}, url);
    EXPECT_EQ(named, (std::vector<double>{1.5, 0.0004, 1.5, 9.0}));
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0], (FrameGrab::Still{1.5, dir / "t-1.500.jpg"}));
    EXPECT_EQ(made[1].url, dir / "t-0.000.jpg");
    EXPECT_FALSE(fs::exists(dir / "t-9.000.jpg"));
    // Turned a quarter, fitted into 120 pixels with even sides.
    EXPECT_EQ(probedSize(made[0].url), (PixelSize{68, 120}));

    EXPECT_TRUE(FrameGrab::stills(media("corrupt.mp4"), {0, 1}, {120, 0, 0.8}, url).empty());
    EXPECT_EQ(named.size(), 6u);
    // A JPEG picture has its still at the start.
    EXPECT_EQ(FrameGrab::stills(media("picture.jpg"), {0}, {120, 0, 0.8}, url).size(), 1u);
}

TEST(FrameGrab, JpegOfPicturesNeverEnlarges) {
    test::TempDir dir;
    ASSERT_TRUE(FrameGrab::jpeg(media("odd-333x187.jpg"), dir / "a.jpg", 100, 0.9));
    EXPECT_EQ(probedSize(dir / "a.jpg"), (PixelSize{100, 56}));
    ASSERT_TRUE(FrameGrab::jpeg(media("odd-97x601.jpg"), dir / "b.jpg", 2000, 0.9));
    EXPECT_EQ(probedSize(dir / "b.jpg"), (PixelSize{96, 600}));
    EXPECT_FALSE(FrameGrab::jpeg(media("corrupt.mp4"), dir / "c.jpg", 100, 0.9));
    EXPECT_FALSE(FrameGrab::jpeg(media("clip.mp4"), dir / "no-folder/d.jpg", 100, 0.9));
}

TEST(FrameGrab, SheetsHaveTheirComputedSize) {
    test::TempDir dir;
    struct Case {
        std::size_t items;
        std::int64_t columns;
    };
    for (Case c : {Case{1, 4}, Case{2, 2}, Case{4, 3}}) {
        SCOPED_TRACE(c.items);
        std::vector<FrameGrab::SheetItem> items;
        for (std::size_t i = 0; i < c.items; ++i)
            items.push_back({media(i % 2 ? "odd-97x601.jpg" : "picture.jpg"), "ฉากที่ " + std::to_string(i) + " it's 0:01"});
        fs::path out = dir / ("sheet" + std::to_string(c.items) + ".jpg");
        ASSERT_TRUE(FrameGrab::sheet(items, FrameGrab::SheetLayout(c.columns), out));
        FrameGrab::SheetLayout::Size size = FrameGrab::SheetLayout(c.columns).size(std::int64_t(c.items));
        EXPECT_EQ(probedSize(out), (PixelSize{double(size.w), double(size.h)}));
    }
    EXPECT_FALSE(FrameGrab::sheet({}, FrameGrab::SheetLayout(2), dir / "empty.jpg"));
    // Thai labels are drawn as letters: two different words give two different
    // sheets, where boxes for missing letters would look alike.
    ASSERT_TRUE(FrameGrab::sheet({{media("picture.jpg"), "กกกก"}}, FrameGrab::SheetLayout(1), dir / "ko.jpg"));
    ASSERT_TRUE(FrameGrab::sheet({{media("picture.jpg"), "ขขขข"}}, FrameGrab::SheetLayout(1), dir / "kho.jpg"));
    EXPECT_NE(test::readFile(dir / "ko.jpg"), test::readFile(dir / "kho.jpg"));
    // A fonts folder without the label font fails instead of drawing with another font.
    EXPECT_FALSE(FrameGrab::sheet({{media("picture.jpg"), "x"}}, FrameGrab::SheetLayout(1), dir / "f.jpg", dir.path()));
    EXPECT_FALSE(fs::exists(dir / "f.jpg"));
}

TEST(AudioLevels, ReadsStepsOfATenthOfASecond) {
    test::TempDir temporary;
    test::ScopedEnv tmpdir("TMPDIR", temporary.path().string());
    std::optional<AudioLevels::Series> sine = AudioLevels::read(media("sine-1.05.wav"));
    ASSERT_TRUE(sine);
    EXPECT_EQ(sine->size(), 11u);
    EXPECT_NEAR((*sine)[3], 20 * std::log10(0.125 / std::sqrt(2.0)), 0.5); // ffmpeg's sine is 1/8 full scale

    std::optional<AudioLevels::Series> silence = AudioLevels::read(media("silence.wav"));
    ASSERT_TRUE(silence);
    for (double level : *silence)
        EXPECT_EQ(level, -90);

    std::optional<AudioLevels::Series> opening = AudioLevels::read(media("clip.mp4"), 0.5);
    ASSERT_TRUE(opening);
    EXPECT_EQ(opening->size(), 5u);
    EXPECT_EQ(AudioLevels::read(media("silent.mp4")), std::nullopt);
    EXPECT_EQ(AudioLevels::read(media("corrupt.mp4")), std::nullopt);
    EXPECT_TRUE(fs::is_empty(temporary.path())); // no level file is left behind
}

} // namespace
} // namespace rediv
