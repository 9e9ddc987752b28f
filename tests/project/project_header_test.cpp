#include "project/project_header.h"

#include <thread>

#include "project/project_id.h"
#include "project/project_repository.h"
#include "support/test_support.h"

namespace rediv {
namespace {

ProjectHeader fixed(std::optional<std::string> source, RedivMode mode, bool analyzed) {
    ProjectHeader header;
    header.clipCount = 4;
    header.timelineDuration = 379;
    header.mode = mode;
    header.timelineSource = std::move(source);
    header.analyzed = analyzed;
    return header;
}

TEST(ProjectHeader, StatusOfTheFourFixedHeaders) {
    EXPECT_EQ(fixed("raw", RedivMode::aiFull, false).status(), ProjectStatus::notAnalyzed);
    EXPECT_EQ(fixed("raw", RedivMode::aiFull, true).status(), ProjectStatus::review);
    EXPECT_EQ(fixed("ai-cut", RedivMode::aiFull, false).status(), ProjectStatus::cut);
    EXPECT_EQ(fixed("raw", RedivMode::manual, false).status(), ProjectStatus::cut);
}

struct StatusCase {
    const char* name;
    std::string lastPhase;
    std::optional<double> duration;
    std::optional<std::string> source;
    std::optional<RedivMode> mode;
    std::int64_t clips;
    bool analyzed, exported;
    ProjectStatus expected;
};

const StatusCase kStatus[] = {
    {"RawTimelineNoMode", "", 30, "raw", std::nullopt, 2, false, false, ProjectStatus::notAnalyzed},
    {"ManualWithoutTimeline", "", std::nullopt, std::nullopt, RedivMode::manual, 2, false, false, ProjectStatus::notCut},
    {"NoSourceCounts", "", 30, std::nullopt, RedivMode::aiFull, 2, false, false, ProjectStatus::cut},
    {"CuttingAnalysed", "cutting", std::nullopt, std::nullopt, std::nullopt, 2, true, false, ProjectStatus::review},
    {"CuttingNotAnalysed", "cutting", std::nullopt, std::nullopt, std::nullopt, 2, false, false, ProjectStatus::stopped},
    {"CuttingWithCutAndExport", "analyzing", 10, "ai", std::nullopt, 2, true, true, ProjectStatus::cut},
    {"ExportedWithoutCut", "review", std::nullopt, std::nullopt, std::nullopt, 2, false, true, ProjectStatus::exported},
    {"NoClips", "", std::nullopt, std::nullopt, std::nullopt, 0, false, false, ProjectStatus::empty},
    {"ZeroLengthTimeline", "", 0, "ai", std::nullopt, 1, false, false, ProjectStatus::notAnalyzed},
};

TEST(ProjectHeader, StatusRules) {
    for (const StatusCase& row : kStatus) {
        SCOPED_TRACE(row.name);
        ProjectHeader header;
        header.lastPhase = row.lastPhase;
        header.timelineDuration = row.duration;
        header.timelineSource = row.source;
        header.mode = row.mode;
        header.clipCount = row.clips;
        header.analyzed = row.analyzed;
        header.exported = row.exported;
        EXPECT_EQ(header.status(), row.expected);
    }
    EXPECT_EQ(projectStatusLabel(ProjectStatus::review), "รอตรวจก่อนตัด");
    EXPECT_TRUE(projectStatusNeedsAction(ProjectStatus::stopped));
    EXPECT_EQ(projectStatusFromRawValue("notCut"), ProjectStatus::notCut);
    EXPECT_FALSE(projectStatusFromRawValue("NotCut"));
}

TEST(ProjectHeader, ReadsOnlyItsKeysAndSkipsBadTracksAndSegments) {
    std::string text = R"({
      "clipPaths": ["/a.mp4", 3, "/b.mp4"], "updatedAt": "2026-11-15T00:00:00Z", "name": "ขายของ",
      "mode": "aiMulti", "lastPhase": "review", "timelineSource": "ai-cut", "recipe": "anything",
      "timeline": {"tracks": [
        {"kind": "primaryVideo", "segments": [
          {"sourceURL": "file:///a.mp4", "duration": 10, "timelineStart": 5},
          {"sourceURL": "file:///a.mp4", "duration": 100, "state": "ignored"},
          {"duration": 500},
          {"sourceURL": "file:///b.mp4", "duration": "9"}]},
        {"kind": "laser", "segments": [{"sourceURL": "file:///c.mp4", "duration": 900}]},
        {"segments": [{"sourceURL": "file:///d.mp4", "duration": 20, "state": "proposedCut"}]}]}})";
    std::optional<ProjectHeader> header = ProjectHeader::decode(text, "/p/rediv-x");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->id, "rediv-x");
    EXPECT_EQ(header->clipCount, 2);
    EXPECT_EQ(header->firstClip, "/a.mp4");
    EXPECT_EQ(header->name, "ขายของ");
    EXPECT_EQ(header->mode, RedivMode::aiMulti);
    EXPECT_EQ(header->timelineDuration, 20.0);
    EXPECT_EQ(isoDateText(header->updatedAt), "2026-11-15T00:00:00Z");
    EXPECT_FALSE(ProjectHeader::decode("[1]", "/p/x"));
    EXPECT_FALSE(ProjectHeader::decode(R"({"clipPaths":[]})", "/p/x")->timelineDuration);
    EXPECT_EQ(ProjectHeader::decode(R"({"timeline":{"tracks":[{"segments":[{"sourceURL":"file:///a","duration":3,
        "state":"ignored"}]}]}})", "/p/x")->timelineDuration, 0.0);
}

void writeProject(const std::filesystem::path& dir, const std::string& name, int updated) {
    RedivProjectFile file;
    file.name = name;
    file.updatedAt = ProjectDate(std::chrono::seconds(updated));
    ASSERT_OK(ProjectRepository::save(file, dir));
}

// What the clients' listing shows, a project id can open: a linked folder
// that leads out of the projects folder is left out.
TEST(ProjectStore, ClientListingLeavesOutLinksLeadingElsewhere) {
    test::TempDir root;
    test::TempDir elsewhere;
    writeProject(root / "rediv-a", "A", 100);
    writeProject(elsewhere / "rediv-x", "X", 200);
    std::filesystem::create_symlink(elsewhere / "rediv-x", root / "rediv-x");
    std::vector<ProjectHeader> own = ProjectStore::recentHeaders(root.path(), 200, true);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].name, "A");
    EXPECT_FALSE(ProjectID::resolve(root.path(), "rediv-x").ok());
}

TEST(ProjectStore, HeadersAreCachedByStampAndForgottenWithTheFolder) {
    test::TempDir root;
    writeProject(root / "rediv-a", "A", 100);
    writeProject(root / "rediv-b", "B", 200);
    writeProject(root / "_trash", "T", 300);
    writeProject(root / ".hidden", "H", 400);
    std::vector<ProjectHeader> all = ProjectStore::recentHeaders(root.path());
    ASSERT_EQ(all.size(), 4u);
    std::vector<ProjectHeader> own = ProjectStore::recentHeaders(root.path(), 200, true);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].name, "B");
    EXPECT_EQ(ProjectStore::recentHeaders(root.path(), 1, true).size(), 1u);

    // Same modification time and size: the cached header stands even though
    // the content differs.
    std::filesystem::path file = root / "rediv-a/project.json";
    auto stamp = std::filesystem::last_write_time(file);
    std::string text = test::readFile(file);
    std::string same = text;
    same.replace(same.find("\"A\""), 3, "\"Z\"");
    test::writeFile(file, same);
    std::filesystem::last_write_time(file, stamp);
    EXPECT_EQ(ProjectStore::recentHeaders(root.path(), 200, true)[1].name, "A");
    // Any change of time makes the next listing read it again.
    std::filesystem::last_write_time(file, stamp + std::chrono::seconds(1));
    EXPECT_EQ(ProjectStore::recentHeaders(root.path(), 200, true)[1].name, "Z");

    // Flags are looked up on every call.
    test::writeFile(root / "rediv-b/final.mp4", "x");
    EXPECT_TRUE(ProjectStore::recentHeaders(root.path(), 200, true)[0].exported);
    std::filesystem::remove_all(root / "rediv-b");
    EXPECT_EQ(ProjectStore::recentHeaders(root.path(), 200, true).size(), 1u);
    EXPECT_TRUE(ProjectStore::recentHeaders(root / "missing").empty());
}

} // namespace
} // namespace rediv
