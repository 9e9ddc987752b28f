#include "design/motion_sticker_frames.h"

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

// ffmpeg 5.1 loops a four-frame folder whose path holds "%" and Thai letters:
// one second at 20 frames a second is 20 frames.
TEST(MotionStickerFrames, FfmpegLoopsTheFramesOfAnAwkwardlyNamedFolder) {
    test::TempDir dir;
    test::RunOutput made = test::runProgram({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=red:s=8x8:r=20", "-frames:v",
                                             "4", "-start_number", "0", (dir / "%03d.png").string()});
    ASSERT_EQ(made.status, 0) << made.err;
    const fs::path folder = MotionStickerFrames::folder("sale50", dir / "ลด 50%" / "stickers");
    fs::create_directories(folder);
    for (int i = 0; i < 4; ++i)
        fs::rename(dir / MotionStickerFrames::frameName(i), MotionStickerFrames::frameURL(i, folder));

    std::vector<std::string> argv{"ffmpeg", "-v", "error"};
    for (const std::string& argument : MotionStickerFrames::ffmpegLoopInput(folder))
        argv.push_back(argument);
    for (const char* argument : {"-t", "1", "-f", "framemd5", "-"})
        argv.push_back(argument);
    test::RunOutput run = test::runProgram(argv);
    ASSERT_EQ(run.status, 0) << run.err;
    int frames = 0;
    std::size_t at = 0;
    while (at < run.out.size()) {
        std::size_t end = run.out.find('\n', at);
        if (end == std::string::npos)
            end = run.out.size();
        if (end > at && run.out[at] != '#')
            ++frames;
        at = end + 1;
    }
    EXPECT_EQ(frames, 20);
}

} // namespace
} // namespace rediv
