#include "media/winrt_faces.h"

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

// NASA's public-domain portrait of Eileen Collins, as Debian ships it with scikit-image.
const fs::path kPortrait = "/usr/lib/python3/dist-packages/skimage/data/astronaut.png";

TEST(WinRTFaces, FindsTheFaceInAPortraitAndNoneInAPlainPicture) {
    ASSERT_TRUE(fs::exists(kPortrait)) << "python3-skimage is one of the project's packages";
    ASSERT_TRUE(WinRTFaces::isAvailable());
    test::TempDir dir, temporary;
    test::ScopedEnv tmpdir("TMPDIR", temporary.path().string());
    test::RunOutput plain = test::runProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                              "color=c=gray:s=320x240", "-frames:v", "1", (dir / "plain.jpg").string()});
    ASSERT_EQ(plain.status, 0) << plain.err;

    std::optional<WinRTFaces::Boxes> boxes =
        WinRTFaces::faces({kPortrait, dir / "plain.jpg", dir / "missing.jpg"});
    ASSERT_TRUE(boxes) << "the face script did not answer";
    ASSERT_EQ(boxes->size(), 3u);
    ASSERT_TRUE((*boxes)[0]);
    ASSERT_GE((*boxes)[0]->size(), 1u);
    // The face sits in the upper middle of the 512 × 512 portrait.
    const FaceBox& face = (*boxes)[0]->front();
    EXPECT_GT(face.x, 0.25);
    EXPECT_LT(face.x + face.width, 0.75);
    EXPECT_GT(face.y, 0.3);
    EXPECT_GT(face.width * face.height, 0.01);
    ASSERT_TRUE((*boxes)[1]);
    EXPECT_TRUE((*boxes)[1]->empty());
    EXPECT_FALSE((*boxes)[2]);
    EXPECT_FALSE(WinRTFaces::isBroken());
    EXPECT_TRUE(fs::is_empty(temporary.path())); // the working folder is gone
}

} // namespace
} // namespace rediv
