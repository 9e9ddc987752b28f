#include "project/project_repository.h"

#include <cmath>
#include <limits>

#include "project/non_finite_heal.h"
#include "project_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A project whose timeline has one segment with the given speed and start
// and one track with the given volume.
RedivProjectFile withSegment(double speed, double start, double volume) {
    TimelineSegment segment;
    segment.sourceURL = "file:///v/a.mp4";
    segment.duration = 2;
    segment.speed = speed;
    segment.timelineStart = start;
    TimelineTrack track;
    track.volume = volume;
    track.segments.push_back(segment);
    RedivProjectFile file;
    file.timeline = TimelineDocument{};
    file.timeline->tracks.push_back(track);
    return file;
}

const TimelineTrack& savedTrack(const std::filesystem::path& dir) {
    static RedivProjectFile kept;
    Result<PeekedProject> peeked = ProjectRepository::peek(dir);
    EXPECT_TRUE(peeked.ok());
    kept = peeked.ok() ? peeked->file : withSegment(-1, -1, -1);
    return kept.timeline->tracks.at(0);
}

TEST(ProjectRepository, PeekTellsMissingFromUnreadable) {
    test::TempDir dir;
    Result<PeekedProject> missing = ProjectRepository::peek(dir.path());
    EXPECT_ERROR(missing, ErrorCode::NotFound);
    EXPECT_EQ(missing.error().message, "ไม่พบ project.json (" + (dir / "project.json").string() + ")");
    EXPECT_TRUE(test::folderNames(dir.path()).empty());

    test::writeFile(dir / "project.json", "{broken");
    Result<PeekedProject> broken = ProjectRepository::peek(dir.path());
    EXPECT_ERROR(broken, ErrorCode::InvalidInput);
    EXPECT_TRUE(broken.error().message.starts_with("อ่าน project.json ไม่ได้ (" + (dir / "project.json").string() + "): "));
    EXPECT_EQ(test::folderNames(dir.path()), std::vector<std::string>{"project.json"});
}

TEST(ProjectRepository, SaveWritesPrettySortedEscapedAndUnchanged) {
    test::TempDir dir;
    RedivProjectFile file;
    file.clipPaths = {"/a/b.mp4"};
    ASSERT_OK(ProjectRepository::save(file, dir / "new/nested"));
    std::string text = test::readFile(dir / "new/nested/project.json");
    EXPECT_NE(text.find("\"clipPaths\": [\n    \"\\/a\\/b.mp4\"\n  ]"), std::string::npos) << text;
    EXPECT_LT(text.find("\"clipPaths\""), text.find("\"version\""));
    EXPECT_NE(text.find("\"updatedAt\": \"1970-01-01T00:00:00Z\""), std::string::npos);
}

// A recipe this version cannot read stays in the file as it was, through any
// number of saves, while the project works with the default recipe.
TEST(ProjectRepository, UnreadableRecipeSurvivesSavesByteForByte) {
    test::TempDir dir;
    const std::string recipe = R"({"brief":"ครีมกันแดด \u2014 ขายดี","captions":{"fontPct":"7.5"},"futureKey":[1,2.50]})";
    test::writeFile(dir / "project.json", R"({"version":1,"clipPaths":[],"recipe":)" + recipe + "}");
    Result<PeekedProject> peeked = ProjectRepository::peek(dir.path());
    ASSERT_OK(peeked);
    EXPECT_EQ(peeked->issues,
              (std::vector<std::string>{"recipe: unreadable EditRecipe \xE2\x80\x94 using the default, original kept"}));
    EXPECT_EQ(peeked->file.recipe, EditRecipe::defaults());
    ASSERT_OK(ProjectRepository::save(peeked->file, dir.path()));
    const std::string once = test::readFile(dir / "project.json");
    Result<PeekedProject> again = ProjectRepository::peek(dir.path());
    ASSERT_OK(again);
    EXPECT_EQ(again->issues.size(), 1u);
    ASSERT_OK(ProjectRepository::save(again->file, dir.path()));
    EXPECT_EQ(test::readFile(dir / "project.json"), once);
    EXPECT_EQ(*parseJSON(once)->find("recipe"), *parseJSON(recipe));
}

TEST(ProjectRepository, NaNTakesThePreviousFilesNumberAtThePath) {
    test::TempDir dir;
    ASSERT_OK(ProjectRepository::save(withSegment(1.5, 2, 0.5), dir.path()));
    ASSERT_OK(ProjectRepository::save(withSegment(kNaN, -kInf, kInf), dir.path()));
    const TimelineTrack& track = savedTrack(dir.path());
    EXPECT_EQ(track.segments.at(0).speed, 1.5);
    EXPECT_EQ(track.segments.at(0).timelineStart, 2);
    EXPECT_EQ(track.volume, 0.5);
}

TEST(ProjectRepository, NaNWithoutPreviousFileTakesTheNeutralValue) {
    test::TempDir dir;
    ASSERT_OK(ProjectRepository::save(withSegment(kNaN, kInf, -kInf), dir.path()));
    const TimelineTrack& track = savedTrack(dir.path());
    EXPECT_EQ(track.segments.at(0).speed, 1.0);
    EXPECT_EQ(track.segments.at(0).timelineStart, 0.0);
    EXPECT_EQ(track.volume, 1.0);
    EXPECT_EQ(NonFiniteHeal::neutral("opacity"), 1.0);
    EXPECT_EQ(NonFiniteHeal::neutral("audioFadeIn"), 0.0);
    EXPECT_EQ(NonFiniteHeal::neutral("MixLevel"), 1.0);
}

TEST(NonFiniteHeal, PathsKeysAndUnusablePreviousValues) {
    JSONValue tree = *parseJSON(R"({"zoom":[0,0],"a":{"b":0,"c":0,"d":0,"e":0}})");
    JSONValue previous = *parseJSON(R"({"zoom":[0.5],"a":{"b":true,"c":"7","d":{"x":1},"e":[3]}})");
    tree["zoom"].asArray()[0] = kNaN;
    tree["zoom"].asArray()[1] = kNaN;
    for (const char* key : {"b", "c", "d", "e"})
        tree["a"][key] = kNaN;
    std::vector<std::string> paths;
    NonFiniteHeal::heal(tree, &previous, "", "", paths);
    // Array elements take the key of the member holding the array.
    EXPECT_EQ(tree, *parseJSON(R"({"zoom":[0.5,1],"a":{"b":0,"c":0,"d":0,"e":0}})"));
    EXPECT_EQ(paths, (std::vector<std::string>{"a.b", "a.c", "a.d", "a.e", "zoom[0]", "zoom[1]"}));

    JSONValue root = kNaN;
    paths.clear();
    NonFiniteHeal::heal(root, nullptr, "", "", paths);
    EXPECT_EQ(paths, std::vector<std::string>{"(root)"});
    EXPECT_EQ(root, JSONValue(0.0));
}

TEST(ProjectRepository, DiskFullAndIOErrorsKeepTheOldFile) {
    using Step = test::FaultyFileIO::Step;
    for (auto [step, errnum] : {std::pair{Step::writeAll, ENOSPC}, std::pair{Step::sync, EIO},
                                std::pair{Step::rename, EIO}, std::pair{Step::createNew, EDQUOT}}) {
        test::TempDir dir;
        RedivProjectFile old;
        old.lastPhase = "old";
        ASSERT_OK(ProjectRepository::save(old, dir.path()));
        std::string before = test::readFile(dir / "project.json");
        RedivProjectFile next;
        next.lastPhase = "new";
        test::FaultyFileIO io(step, errnum);
        Result<void> saved = ProjectRepository::save(next, dir.path(), io);
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error().sysErrno, errnum);
        EXPECT_EQ(test::readFile(dir / "project.json"), before);
        EXPECT_EQ(test::folderNames(dir.path()), std::vector<std::string>{"project.json"});
    }
}

TEST(ProjectRepository, RequestFoldersNeverCollide) {
    test::TempDir dir;
    ProjectDate now = projectNow();
    std::filesystem::path a = ProjectRepository::newRequestDir(dir.path(), "mcp", now);
    std::filesystem::path b = ProjectRepository::newRequestDir(dir.path(), "mcp", now);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.filename().string(), fileStamp(now) + "-mcp");
    EXPECT_TRUE(std::filesystem::is_directory(a));
    EXPECT_TRUE(std::filesystem::is_directory(b));
}

TEST(ProjectRepository, RecentsSkipAppFoldersAndSortNewestFirst) {
    test::TempDir root;
    auto make = [&](const std::string& id, int seconds) {
        RedivProjectFile file;
        file.updatedAt = ProjectDate(std::chrono::seconds(seconds));
        ASSERT_OK(ProjectRepository::save(file, root / id));
    };
    make("rediv-old", 100);
    make("rediv-new", 300);
    make("rediv-mid", 200);
    make("_trash", 900);
    make(".hidden", 900);
    std::filesystem::create_directories(root / "empty");
    test::writeFile(root / "stray.txt", "x");
    ProjectRepository repository(root.path());
    std::vector<RecentProject> recents = repository.recents();
    ASSERT_EQ(recents.size(), 3u);
    EXPECT_EQ(recents[0].id, "rediv-new");
    EXPECT_EQ(recents[2].id, "rediv-old");
    EXPECT_EQ(repository.recents(1).size(), 1u);
    EXPECT_TRUE(repository.exists("rediv-mid"));
    EXPECT_FALSE(repository.exists("empty"));
    EXPECT_FALSE(repository.dir(".."));
    EXPECT_FALSE(repository.checkedDir(std::string("rediv-mid\0", 10)).ok());
}

TEST(ProjectRepository, NewestBackupDateReadsTheNames) {
    test::TempDir dir;
    RedivProjectFile file;
    ASSERT_OK(ProjectRepository::save(file, dir.path()));
    EXPECT_FALSE(ProjectRepository::newestBackupDate(dir.path()));
    ProjectDate older = ProjectDate(std::chrono::seconds(1'800'000'000));
    ProjectDate newer = older + std::chrono::seconds(400);
    ASSERT_OK(ProjectRepository::backup(dir.path(), newer));
    ASSERT_OK(ProjectRepository::backup(dir.path(), older));
    EXPECT_EQ(ProjectRepository::newestBackupDate(dir.path()), newer);
}

} // namespace
} // namespace rediv
