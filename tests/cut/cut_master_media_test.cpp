#include "cut/cut_master.h"

#include <gtest/gtest.h>

#include "cut/tool_runner.h"
#include "support/test_support.h"

namespace rediv {
namespace {

// The kit's measuring script through the tool runner, on the real ffmpeg.
TEST(CutMasterMedia, MeasuresWithTheKitsScript) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / ".agents");
    std::filesystem::create_directory_symlink(test::sourceDir() / "kit/skills", dir / ".agents/skills");
    ToolRunner runner;
    auto tone = CutMaster::measure(test::mediaDir() / "tone.wav", dir.path(), runner);
    ASSERT_OK(tone);
    EXPECT_GT(tone->lufs, -30);
    EXPECT_LE(tone->truePeak, 0);
    auto picture = CutMaster::measure(test::mediaDir() / "silent.mp4", dir.path(), runner);
    EXPECT_ERROR(picture, ErrorCode::ToolFailed);
    EXPECT_NE(picture.error().message.find("ไม่มีเสียง"), std::string::npos) << picture.error().message;
}

} // namespace
} // namespace rediv
