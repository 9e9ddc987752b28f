#include "project/project_store.h"

#include <ctime>

#include "project/locked_project.h"
#include "project/project_lock.h"
#include "project/project_repository.h"
#include "project_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

std::vector<std::string> copiesIn(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    for (const std::string& name : test::folderNames(dir)) {
        if (name.starts_with("project.json.unreadable-"))
            out.push_back(name);
    }
    return out;
}

TEST(ProjectStore, MissingProjectIsReportedAndNothingIsMade) {
    test::TempDir dir;
    Result<ProjectLoadResult> loaded = ProjectStore::loadChecked(dir.path());
    EXPECT_ERROR(loaded, ErrorCode::NotFound);
    EXPECT_EQ(loaded.error().message, "ไม่พบไฟล์โปรเจกต์ " + (dir / "project.json").string());
    EXPECT_TRUE(test::folderNames(dir.path()).empty());
}

// Files that are not a project at all: each is copied once, byte for byte.
struct BrokenCase {
    const char* name;
    std::string bytes;
};

const BrokenCase kBroken[] = {
    {"Empty", ""},
    {"PlainWord", "hello"},
    {"Truncated", "{\"version\": 1, \"clipPaths\": [\"/a.mp4\""},
    {"TopLevelArray", "[{\"version\":1}]"},
    {"InvalidUTF8", "{\"name\":\"\xff\xfe\"}"},
};

TEST(ProjectStore, UnreadableFileIsCopiedOnceAndReported) {
    for (const BrokenCase& row : kBroken) {
        SCOPED_TRACE(row.name);
        test::TempDir dir;
        test::writeFile(dir / "project.json", row.bytes);
        Result<ProjectLoadResult> loaded = ProjectStore::loadChecked(dir.path());
        EXPECT_ERROR(loaded, ErrorCode::InvalidInput);
        std::vector<std::string> copies = copiesIn(dir.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(test::readFile(dir / copies[0]), row.bytes);
        EXPECT_TRUE(loaded.error().message.starts_with("อ่านไฟล์โปรเจกต์ไม่ได้: "));
        EXPECT_TRUE(loaded.error().message.ends_with(" — เก็บสำเนาเดิมไว้ที่ " + copies[0])) << loaded.error().message;
        // Loading again with the same bytes makes no second copy.
        EXPECT_FALSE(ProjectStore::load(dir.path()));
        EXPECT_EQ(copiesIn(dir.path()).size(), 1u);
        EXPECT_EQ(test::readFile(dir / "project.json"), row.bytes);
    }
}

TEST(ProjectStore, EditedBrokenFileGetsASecondCopy) {
    test::TempDir dir;
    test::writeFile(dir / "project.json", "hello");
    EXPECT_FALSE(ProjectStore::load(dir.path()));
    test::writeFile(dir / "project.json", "hello again");
    EXPECT_FALSE(ProjectStore::load(dir.path()));
    EXPECT_EQ(copiesIn(dir.path()).size(), 2u);
}

TEST(ProjectStore, PartlyReadableProjectKeepsOneCopyAcrossSaves) {
    test::TempDir dir;
    std::string original = R"({"mode":"auto","clipPaths":["/a.mp4",3]})";
    test::writeFile(dir / "project.json", original);
    Result<ProjectLoadResult> loaded = ProjectStore::loadChecked(dir.path());
    ASSERT_OK(loaded);
    EXPECT_EQ(loaded->issues.size(), 2u);
    ASSERT_TRUE(loaded->backup);
    EXPECT_EQ(test::readFile(*loaded->backup), original);

    // Saved and loaded again with the same issues: the same copy.
    ProjectStore::save(loaded->file, dir.path());
    Result<ProjectLoadResult> again = ProjectStore::loadChecked(dir.path());
    ASSERT_OK(again);
    EXPECT_EQ(again->issues, loaded->issues);
    EXPECT_EQ(again->backup, loaded->backup);
    EXPECT_EQ(again->file, loaded->file);
    EXPECT_EQ(copiesIn(dir.path()).size(), 1u);

    // New damage is copied before anything can write over it.
    test::writeFile(dir / "project.json", R"({"mode":"auto","clipPaths":["/a.mp4",3],"version":"x"})");
    Result<ProjectLoadResult> third = ProjectStore::loadChecked(dir.path());
    ASSERT_OK(third);
    EXPECT_EQ(third->issues.size(), 3u);
    ASSERT_TRUE(third->backup);
    EXPECT_NE(third->backup, loaded->backup);
    EXPECT_EQ(copiesIn(dir.path()).size(), 2u);
}

TEST(ProjectStore, QuietSaveReportsOnStandardErrorOnly) {
    test::TempDir dir;
    test::writeFile(dir / "blocker", "file, not a folder");
    testing::internal::CaptureStderr();
    ProjectStore::save(RedivProjectFile{}, dir / "blocker/inner");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.starts_with("Dizezov: could not save project.json — ")) << err;
}

TEST(ProjectStore, RenameTrimsStampsAndTellsThreeOutcomes) {
    test::TempDir dir;
    RedivProjectFile file;
    file.name = "เดิม";
    ASSERT_OK(ProjectRepository::save(file, dir.path()));
    std::string before = test::readFile(dir / "project.json");
    ProjectDate now = projectNow();

    EXPECT_EQ(ProjectStore::rename(dir.path(), "   ", now), RenameOutcome::done);
    EXPECT_EQ(test::readFile(dir / "project.json"), before);

    {
        auto holder = ProjectLock::tryAcquire(dir.path(), "Dizezov MCP");
        EXPECT_EQ(ProjectStore::rename(dir.path(), "ใหม่", now), RenameOutcome::locked);
    }
    test::FaultyFileIO full(test::FaultyFileIO::Step::writeAll, ENOSPC);
    EXPECT_EQ(ProjectStore::rename(dir.path(), "ใหม่", now, full), RenameOutcome::saveFailed);
    EXPECT_EQ(test::readFile(dir / "project.json"), before);

    EXPECT_EQ(ProjectStore::rename(dir.path(), "  ชื่อใหม่ \n", now), RenameOutcome::done);
    std::optional<RedivProjectFile> renamed = ProjectStore::load(dir.path());
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->name, "ชื่อใหม่");
    EXPECT_EQ(renamed->updatedAt, now);

    EXPECT_EQ(ProjectStore::rename(dir.path(), "\xC2\xA0ชื่อจาก แชท\xE3\x80\x80", now), RenameOutcome::done);
    EXPECT_EQ(ProjectStore::load(dir.path())->name, "ชื่อจาก แชท");
}

// Temporary files of killed saves and backups go when the project is next
// opened for writing; a fresh one (a write running now), a link and other
// names stay.
TEST(LockedProject, OpeningRemovesStaleTemporaryFiles) {
    test::TempDir dir;
    test::writeFile(dir / "project.json", "{}");
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name : {"mv-project.json-0123456789ab.tmp", "mv-project.json.backup-x-0123456789ab.tmp",
                             "mv-fresh-0123456789ab.tmp", "mv-keep.json", "notes.tmp"}) {
        test::writeFile(dir / name, "x");
        if (std::string(name) != "mv-fresh-0123456789ab.tmp")
            std::filesystem::last_write_time(dir / name, old);
    }
    test::writeFile(dir.path().parent_path() / "outside.tmp", "x");
    std::filesystem::create_symlink(dir.path().parent_path() / "outside.tmp", dir / "mv-link.tmp");
    LockedProject::Opened opened = LockedProject::open(dir.path(), "Dizezov MCP");
    ASSERT_EQ(opened.status, LockedProject::Status::opened);
    EXPECT_FALSE(std::filesystem::exists(dir / "mv-project.json-0123456789ab.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "mv-project.json.backup-x-0123456789ab.tmp"));
    for (const char* name : {"mv-fresh-0123456789ab.tmp", "mv-keep.json", "notes.tmp", "mv-link.tmp"})
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir / name))) << name;
    std::filesystem::remove(dir.path().parent_path() / "outside.tmp");
}

TEST(LockedProject, PartlyReadableProjectIsCopiedBeforeTheWrite) {
    test::TempDir dir;
    std::string original = R"({"mode":"later-mode","futureKey":1})";
    test::writeFile(dir / "project.json", original);
    LockedProject::Opened opened = LockedProject::open(dir.path(), "Dizezov MCP");
    ASSERT_EQ(opened.status, LockedProject::Status::opened);
    ASSERT_TRUE(opened.project->keptCopy());
    EXPECT_EQ(test::readFile(*opened.project->keptCopy()), original);
    opened.project->file().lastPhase = "review";
    ASSERT_OK(opened.project->save());
    // Held values were written back too.
    std::optional<RedivProjectFile> saved = ProjectStore::load(dir.path());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->lastPhase, "review");
    EXPECT_EQ(saved->unreadable.values.at("mode"), JSONValue("later-mode"));
    EXPECT_EQ(saved->unreadable.unknownKeys.at("futureKey"), JSONValue(1));
}

TEST(LockedProject, PartlyReadableProjectWhoseCopyFailsIsNeverOverwritten) {
    test::TempDir dir;
    std::string original = R"({"mode":"later-mode"})";
    test::writeFile(dir / "project.json", original);
    test::FaultyFileIO full(test::FaultyFileIO::Step::writeAll, ENOSPC);
    LockedProject::Opened opened = LockedProject::open(dir.path(), "Dizezov MCP", 0, full);
    ASSERT_EQ(opened.status, LockedProject::Status::opened);
    EXPECT_EQ(opened.project->issues().size(), 1u);
    EXPECT_FALSE(opened.project->keptCopy());
    opened.project->file().lastPhase = "review";
    Result<void> saved = opened.project->save();
    EXPECT_ERROR(saved, ErrorCode::Io);
    EXPECT_TRUE(saved.error().message.starts_with("เก็บสำเนา project.json ที่อ่านได้ไม่ครบไม่สำเร็จ")) << saved.error().message;
    EXPECT_EQ(test::readFile(dir / "project.json"), original);
    EXPECT_TRUE(copiesIn(dir.path()).empty());
}

TEST(ProjectStore, ProjectsBaseFollowsTheKitAndLayout) {
    RedivPaths current{"/kits/main", "/data/rediv", "/home/u/.rediv", RedivPaths::Layout::dataRoot};
    EXPECT_EQ(ProjectStore::projectsBase("/kits/main/", current), "/data/rediv/projects");
    EXPECT_EQ(ProjectStore::projectsBase("/kits/./main", current), "/data/rediv/projects");
    current.layout = RedivPaths::Layout::kitOutput;
    EXPECT_EQ(ProjectStore::projectsBase("/kits/main", current), "/data/rediv/dizezov");
    EXPECT_EQ(ProjectStore::projectsBase("/kits/other", current), "/kits/other/output/dizezov");
    EXPECT_EQ(ProjectRepository(current).projectsDir(), "/data/rediv/dizezov");
}

TEST(LockedProject, SecondWriterIsToldItIsLocked) {
    test::TempDir dir;
    ASSERT_OK(ProjectRepository::save(RedivProjectFile{}, dir.path()));
    LockedProject::Opened first = LockedProject::open(dir.path(), "a");
    ASSERT_EQ(first.status, LockedProject::Status::opened);
    EXPECT_EQ(LockedProject::open(dir.path(), "b").status, LockedProject::Status::locked);
    first.project->release();
    EXPECT_FALSE(first.project->save().ok());
    EXPECT_EQ(LockedProject::open(dir.path(), "b").status, LockedProject::Status::opened);
    EXPECT_EQ(LockedProject::open(dir / "missing", "b").status, LockedProject::Status::locked);
}

TEST(ProjectStore, DefaultNameIsThaiDayMonthAndTime) {
    std::tm tm{};
    tm.tm_year = 2027 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 5;
    tm.tm_hour = 14;
    tm.tm_min = 30;
    tm.tm_isdst = -1;
    EXPECT_EQ(ProjectStore::defaultProjectName(ProjectDate(std::chrono::seconds(mktime(&tm)))),
              "โปรเจกต์ 5 ม.ค. 14:30");
}

TEST(ProjectStore, TranscriptsAreBorrowedOnceAndNeverReplaced) {
    test::TempDir root;
    test::writeFile(root / "a.mp4", "aaaa");
    std::vector<std::string> clips{(root / "a.mp4").string(), (root / "b.mp4").string()};
    std::filesystem::path source = root / "projects" / ProjectStore::projectID(clips) / "analyze/transcripts";
    std::filesystem::create_directories(source);
    test::writeFile(source / "a.json", R"({"words":[{"w":"สวัสดี"}]})");
    test::writeFile(source / "b.json", R"({"words":[]})");
    std::filesystem::path target = root / "projects/rediv-new";
    EXPECT_EQ(ProjectStore::borrowCachedTranscripts(root / "projects", clips, target), 2);
    EXPECT_EQ(ProjectStore::borrowCachedTranscripts(root / "projects", clips, target), 0);
    EXPECT_EQ(ProjectStore::cachedTranscriptCount(target, clips), 1);
    EXPECT_EQ(ProjectStore::borrowCachedTranscripts(root / "projects", clips,
                                                    root / "projects" / ProjectStore::projectID(clips)),
              0);
}

TEST(ProjectStore, RecentsListOnlyReadableProjects) {
    test::TempDir root;
    for (int i = 0; i < 5; ++i) {
        RedivProjectFile file;
        file.updatedAt = ProjectDate(std::chrono::seconds(i));
        ASSERT_OK(ProjectRepository::save(file, root / ("p" + std::to_string(i))));
    }
    test::writeFile(root / "stray", "x");
    std::filesystem::create_directories(root / "noproject");
    std::vector<RecentProject> recents = ProjectStore::recents(root.path(), 3);
    ASSERT_EQ(recents.size(), 3u);
    EXPECT_EQ(recents[0].id, "p4");
    EXPECT_EQ(recents[2].id, "p2");
}

} // namespace
} // namespace rediv

namespace rediv {
namespace {

// A timeline whose AI-made inset was parked off the picture comes back onto
// it when the project is opened; the file itself is left as it was.
TEST(ProjectStore, LoadingPullsParkedInsetsBack) {
    test::TempDir dir;
    RedivProjectFile file;
    TimelineDocument timeline;
    TimelineTrack row;
    row.kind = TrackKind::overlayVideo;
    TimelineSegment inset;
    inset.sourceURL = "file:///clips/a.mp4";
    inset.duration = 2;
    inset.scale = 0.4;
    inset.offsetX = 1.5;
    row.segments.push_back(inset);
    timeline.tracks.push_back(row);
    file.timeline = timeline;
    ASSERT_TRUE(ProjectRepository::save(file, dir.path()));
    const std::string bytes = test::readFile(dir / "project.json");
    Result<ProjectLoadResult> loaded = ProjectStore::loadChecked(dir.path());
    ASSERT_TRUE(loaded) << loaded.error().message;
    ASSERT_TRUE(loaded->file.timeline);
    EXPECT_DOUBLE_EQ(loaded->file.timeline->tracks[0].segments[0].offsetX, 0.3);
    EXPECT_EQ(test::readFile(dir / "project.json"), bytes);
}

} // namespace
} // namespace rediv
