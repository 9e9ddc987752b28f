#include "media/color_sampler.h"

#include <filesystem>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

std::size_t leftoverFrames() {
    std::size_t count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), error))
        count += entry.path().filename().string().starts_with("mv-frame-");
    return count;
}

TEST(ColorSamplerMedia, DecodesFramesOfRealFiles) {
    const std::size_t before = leftoverFrames();
    struct Case {
        const char* file;
        std::size_t frames;
        std::int64_t width;
        std::int64_t height;
    };
    const Case cases[] = {
        {"clip.mp4", 5, 128, 72},
        {"vertical.mp4", 5, 72, 128},
        {"picture.jpg", 5, 128, 72},
        {"corrupt.mp4", 0, 0, 0},
        {"missing.mp4", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<ColorFrame> frames = ColorSampler::frames((test::mediaDir() / c.file).string(), {0, 2});
        ASSERT_EQ(frames.size(), c.frames);
        for (const ColorFrame& frame : frames) {
            EXPECT_EQ(frame.width, c.width);
            EXPECT_EQ(frame.height, c.height);
            EXPECT_EQ(frame.rgba.size(), static_cast<std::size_t>(c.width * c.height * 4));
        }
    }
    EXPECT_EQ(leftoverFrames(), before);
}

} // namespace
} // namespace rediv
