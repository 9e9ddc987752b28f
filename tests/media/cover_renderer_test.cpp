#include "media/cover_renderer.h"

#include <algorithm>
#include <chrono>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

// The smallest PNG header the image reader accepts: 2 × 3 pixels.
std::string pngBytes() {
    std::string bytes("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x02\0\0\0\x03\x08\x02\0\0\0", 29);
    return bytes + std::string(16, '\0');
}

std::vector<std::string> cacheNames(const fs::path& project) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(project / "cache"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

long long nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST(CoverRenderer, ImportKeepsOneCopyNamedByTheSecond) {
    test::TempDir dir;
    const fs::path project = dir / "project";
    test::writeFile(dir / "Photo.PNG", pngBytes());
    test::writeFile(dir / "noextension", pngBytes());
    fs::create_directories(project / "cache");
    test::writeFile(project / "cache" / "poster.jpg", "keep");

    long long before = nowSeconds();
    Result<ProjectCover> first = CoverRenderer::importImage(dir / "Photo.PNG", project);
    long long after = nowSeconds();
    ASSERT_OK(first);
    ASSERT_TRUE(first->isImage());
    const std::string& path = first->relativePath;
    ASSERT_TRUE(path.starts_with("cache/cover-source-")) << path;
    ASSERT_TRUE(path.ends_with(".png")) << path;
    long long stamp = std::stoll(path.substr(19, path.size() - 19 - 4));
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(test::readFile(project / path), pngBytes());

    Result<ProjectCover> second = CoverRenderer::importImage(dir / "noextension", project);
    ASSERT_OK(second);
    EXPECT_TRUE(second->relativePath.ends_with(".img"));
    // The first copy is gone; other cache files stay.
    std::vector<std::string> names = cacheNames(project);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ("cache/" + names[0], second->relativePath);
    EXPECT_EQ(names[1], "poster.jpg");
}

TEST(CoverRenderer, AFileThatIsNoPictureChangesNothing) {
    test::TempDir dir;
    test::writeFile(dir / "notes.png", "just some text, long enough to be read");
    Result<ProjectCover> imported = CoverRenderer::importImage(dir / "notes.png", dir / "project");
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error().message, "อ่านไฟล์รูปไม่ได้: notes.png");
    EXPECT_FALSE(fs::exists(dir / "project"));
}

TEST(CoverRenderer, StampIsReadAndClearedQuietly) {
    test::TempDir dir;
    const fs::path project = dir.path();
    CoverRenderer::clearPoster(project); // nothing there: no failure
    EXPECT_FALSE(CoverRenderer::posterStamp(project));

    fs::create_directories(project / "cache");
    struct Case {
        const char* json;
        std::optional<ProjectCover> expected;
    };
    for (const Case& c : {Case{R"({"kind":"frame","time":12.5})", ProjectCover::frame(12.5)},
                          Case{R"({"kind":"image","path":"cache/cover-source-1.png"})",
                               ProjectCover::image("cache/cover-source-1.png")},
                          Case{R"({"kind":"video","time":1})", std::nullopt}, Case{"{not json", std::nullopt}}) {
        SCOPED_TRACE(c.json);
        test::writeFile(CoverRenderer::posterStampFile(project), c.json);
        EXPECT_EQ(CoverRenderer::posterStamp(project), c.expected);
    }
    EXPECT_EQ(CoverRenderer::posterStampFile(project), project / "cache" / "poster-cover.json");

    test::writeFile(project / "cache" / "poster.jpg", "x");
    CoverRenderer::clearPoster(project);
    EXPECT_FALSE(fs::exists(project / "cache" / "poster.jpg"));
    EXPECT_FALSE(fs::exists(project / "cache" / "poster-cover.json"));
}

TEST(CoverRenderer, SidecarNamesAndEmbedding) {
    EXPECT_EQ(CoverRenderer::sidecarURL("/out/clip.old.mp4"), fs::path("/out/clip.old-ปก.jpg"));
    EXPECT_EQ(CoverRenderer::sidecarURL("/out/final"), fs::path("/out/final-ปก.jpg"));
    for (const char* yes : {"final.MP4", "a.m4v"})
        EXPECT_TRUE(CoverRenderer::canEmbed(yes)) << yes;
    for (const char* no : {"a.mov", "a", "a.mp4.txt"})
        EXPECT_FALSE(CoverRenderer::canEmbed(no)) << no;
}

} // namespace
} // namespace rediv
