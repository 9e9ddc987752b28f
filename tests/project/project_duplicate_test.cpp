#include "project/project_duplicate.h"

#include "project/project_repository.h"
#include "project_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace Dup = ProjectDuplicate;

TEST(ProjectDuplicate, RecutNames) {
    EXPECT_EQ(Dup::recutName("A", {"A", "B"}), "A (ตัดใหม่ 1)");
    EXPECT_EQ(Dup::recutName("A", {"A", "A (ตัดใหม่ 2)"}), "A (ตัดใหม่ 3)");
    EXPECT_EQ(Dup::recutName("A (ตัดใหม่ 1)", {"A", "A (ตัดใหม่ 2)"}), "A (ตัดใหม่ 3)");
    EXPECT_EQ(Dup::recutName("  A ", {" A(ตัดใหม่2) "}), "A (ตัดใหม่ 3)");
    EXPECT_EQ(Dup::recutName("A", {}), "A (ตัดใหม่ 1)");
    EXPECT_EQ(Dup::stripSuffix("A(ตัดใหม่2)"), "A");
    EXPECT_EQ(Dup::recutNumber("A(ตัดใหม่2)"), 2);
    EXPECT_EQ(Dup::stripSuffix("A (ตัดใหม่ 99999999999999999999)"), "A");
    EXPECT_FALSE(Dup::recutNumber("A (ตัดใหม่ 99999999999999999999)"));
    EXPECT_FALSE(Dup::recutNumber("A"));
    EXPECT_EQ(Dup::stripSuffix("\xC2\xA0" "A (ตัดใหม่ 2)\xE3\x80\x80"), "A");
    EXPECT_EQ(Dup::recutNumber("A (ตัดใหม่ 2)\xC2\xA0"), 2);
    EXPECT_EQ(Dup::recutName("A\xC2\xA0", {"A (ตัดใหม่ 2)\xE3\x80\x80"}), "A (ตัดใหม่ 3)");
}

TEST(ProjectDuplicate, CopyRule) {
    std::set<std::string> clips{"take1"};
    struct Row {
        const char* path;
        bool copied;
    };
    const Row rows[] = {
        {"analyze/context.json", true},     {"analyze/.cache/x.json", false}, {"broll/a/b.jpg", true},
        {"cache/deep/x.bin", true},         {"cache/timeline-backup-1.json", false},
        {"work/words/take1.json", true},    {"work/speakers/a/b.json", true}, {"work/audio/take1.wav", true},
        {"work/audio/other.wav", false},    {"work/audio/take1.WAV", false}, {"work/audio/x/take1.wav", false},
        {"work/proxy/a.mp4", false},        {"broll-suggestions.json", true}, {"x/broll-note.txt", false},
        {"project.json", false},            {"cut/edl.json", false},          {"recut-source.json", false},
        {".hidden", false},                 {"", false},                      {"analyze", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Dup::isCopied(row.path, clips), row.copied) << row.path;
}

TEST(ProjectDuplicate, RewriteKeepsLongerNamesAndEscapedForms) {
    std::string text = R"({"a":"/p/rediv-1/analyze/x.json","b":"/p/rediv-10/y","c":"\/p\/rediv-1\/z","d":"/p/rediv-1"})";
    std::string out = Dup::rewritePaths(text, "rediv-1", {"/p/rediv-1"}, "/q/rediv-2");
    EXPECT_EQ(out, R"({"a":"/q/rediv-2/analyze/x.json","b":"/p/rediv-10/y","c":"\/q\/rediv-2\/z","d":"/q/rediv-2"})");
    // A folder the project had before a move is found in the text itself.
    EXPECT_EQ(Dup::discoverDirs(R"({"x":"/old/place/rediv-1/a","y":"\/v\/rediv-1\/b"})", "rediv-1",
                                HostPlatform::linux),
              (std::set<std::string>{"/old/place/rediv-1", "/v/rediv-1"}));
    EXPECT_EQ(Dup::pathForms("/p/a b").size(), 4u);
    EXPECT_EQ(Dup::pathForms("/p/a b")[2], "file:///p/a%20b");
    EXPECT_EQ(Dup::pathForms("C:\\p").size(), 6u);
}

struct Source {
    test::TempDir root;
    std::filesystem::path base = root / "projects";
    std::filesystem::path dir = base / "rediv-src";

    Source() {
        RedivProjectFile file;
        file.name = "ขายครีม";
        file.clipPaths = {"/v/take1.mp4"};
        file.recipe.aspect = RedivAspect::wide;
        file.recipe.brief = "ขายครีม";
        file.timeline = TimelineDocument{};
        file.lastPhase = "cut";
        EXPECT_TRUE(ProjectRepository::save(file, dir).ok());
    }
    void analyse() {
        test::writeFile(dir / "analyze/context.json", "{\"dir\":\"" + dir.string() + "/analyze\"}");
        std::filesystem::create_directories(dir / "work/audio");
        test::writeFile(dir / "work/audio/take1.wav", "RIFF");
        test::writeFile(dir / "analyze/lines.jsonl", "{\"p\":\"" + dir.string() + "/a\"}\n{\"q\":1}\n");
        test::writeFile(dir / "analyze/plain.json", "{\"n\":1}");
        std::filesystem::create_directories(dir / "cut");
        test::writeFile(dir / "cut/edl.json", "{}");
    }
};

TEST(ProjectDuplicate, UnanalysedSourceMakesNothing) {
    Source source;
    Result<Dup::RunResult> run = Dup::run(source.dir, source.base);
    EXPECT_ERROR(run, ErrorCode::NotFound);
    EXPECT_EQ(run.error().message, "โปรเจกต์นี้ยังไม่มีผลวิเคราะห์ — วิเคราะห์ก่อน แล้วค่อยทำสำเนาไปตัดใหม่");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(source.base), {}), 1);
    EXPECT_ERROR(Dup::run(source.base / "missing", source.base), ErrorCode::InvalidInput);
}

TEST(ProjectDuplicate, CopiesAnalysisRewritesPathsAndLeavesAMarker) {
    Source source;
    source.analyse();
    ProjectDate now = *parseISODate("2026-11-15T00:00:00Z");
    Result<Dup::RunResult> run = Dup::run(source.dir, source.base, now, std::vector<std::string>{"ขายครีม"});
    ASSERT_OK(run);
    EXPECT_EQ(run->name, "ขายครีม (ตัดใหม่ 1)");
    EXPECT_EQ(run->copiedFiles, 4);
    EXPECT_EQ(run->rewritten, (std::vector<std::string>{"analyze/context.json", "analyze/lines.jsonl"}));
    EXPECT_EQ(test::readFile(run->dir / "analyze/context.json"), "{\"dir\":\"" + run->dir.string() + "/analyze\"}");
    EXPECT_EQ(test::readFile(run->dir / "analyze/plain.json"), "{\"n\":1}");
    EXPECT_FALSE(std::filesystem::exists(run->dir / "cut"));

    Result<PeekedProject> copy = ProjectRepository::peek(run->dir);
    ASSERT_OK(copy);
    EXPECT_EQ(copy->file.name, "ขายครีม (ตัดใหม่ 1)");
    EXPECT_EQ(copy->file.lastPhase, "review");
    EXPECT_EQ(copy->file.recipe.aspect, RedivAspect::wide);
    EXPECT_EQ(copy->file.recipe.brief, "ขายครีม");
    EXPECT_FALSE(copy->file.timeline);
    EXPECT_EQ(copy->file.createdAt, now);

    std::optional<Dup::Marker> marker = Dup::readMarker(run->dir);
    ASSERT_TRUE(marker);
    EXPECT_EQ(*marker, (Dup::Marker{"rediv-src", "ขายครีม", source.dir.string(), now, 4, 2}));
    EXPECT_FALSE(Dup::readMarker(source.dir));
}

TEST(ProjectDuplicate, FailedCopyRemovesOnlyTheFolderItMade) {
    Source source;
    source.analyse();
    test::writeFile(source.dir / "analyze/big.bin", std::string(64 * 1024, 'x'));
    std::filesystem::create_directories(source.base / "someone-elses");
    auto before = std::distance(std::filesystem::directory_iterator(source.base), {});
    test::RunOutput run = test::runProgram({test::faultHelper().string(), "limited-duplicate", source.dir.string(),
                                            source.base.string(), "16384"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(run.out.starts_with("คัดลอกไฟล์ไม่สำเร็จ: ")) << run.out;
    EXPECT_NE(run.out.find(" — ไม่ได้แตะโปรเจกต์เดิม"), std::string::npos) << run.out;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(source.base), {}), before);
    EXPECT_TRUE(std::filesystem::exists(source.base / "someone-elses"));
    EXPECT_EQ(ProjectRepository::peek(source.dir)->file.lastPhase, "cut");
}

// A sub-folder that cannot be listed is skipped; everything else is copied.
TEST(ProjectDuplicate, AnUnlistableFolderDoesNotStopTheCopy) {
    Source source;
    source.analyse();
    for (const char* folder : {"analyze", "work", "broll", "cache"})
        test::makeUnlistableFolder(source.dir / folder / "deep");
    Result<Dup::RunResult> run = Dup::run(source.dir, source.base, projectNow(), std::vector<std::string>{});
    ASSERT_OK(run);
    EXPECT_EQ(run->copiedFiles, 4);
    EXPECT_TRUE(std::filesystem::exists(run->dir / "work/audio/take1.wav"));
    EXPECT_TRUE(std::filesystem::exists(run->dir / "analyze/plain.json"));
}

TEST(ProjectDuplicate, LinksAndHiddenFilesAreNotCopied) {
    Source source;
    source.analyse();
    test::writeFile(source.root / "outside.json", "{}");
    std::filesystem::create_symlink(source.root / "outside.json", source.dir / "analyze/link.json");
    test::writeFile(source.dir / "analyze/.secret", "x");
    Result<Dup::RunResult> run = Dup::run(source.dir, source.base, projectNow(), std::vector<std::string>{});
    ASSERT_OK(run);
    EXPECT_FALSE(std::filesystem::exists(run->dir / "analyze/link.json"));
    EXPECT_FALSE(std::filesystem::exists(run->dir / "analyze/.secret"));
    EXPECT_EQ(run->copiedFiles, 4);
}

} // namespace
} // namespace rediv
