#include "support/test_support.h"

namespace rediv {
namespace {

TEST(MediaFixture, MakesEveryFile) {
    for (const char* name : {"clip.mp4", "silent.mp4", "picture.jpg", "tone.wav"}) {
        auto path = test::mediaDir() / name;
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_GT(std::filesystem::file_size(path), 100u) << path;
    }
}

} // namespace
} // namespace rediv
