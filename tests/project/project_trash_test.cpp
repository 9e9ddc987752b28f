#include "project/project_trash.h"

#include "project/project_repository.h"
#include "project_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace Trash = ProjectTrash;

ProjectDate at(std::int64_t seconds) { return ProjectDate(std::chrono::seconds(seconds)); }

std::filesystem::path makeProject(const std::filesystem::path& dir, std::optional<std::string> name = "ขายของ") {
    RedivProjectFile file;
    file.name = std::move(name);
    file.clipPaths = {"/v/a.mp4", "/v/b.mp4"};
    EXPECT_TRUE(ProjectRepository::save(file, dir).ok());
    return dir;
}

// Discards into a folder of the test instead of the system trash.
struct Bin {
    std::filesystem::path dir;
    std::vector<std::string> failFor;
    Trash::DiscardAction action() {
        return [this](const std::filesystem::path& entry) -> Result<void> {
            for (const std::string& name : failFor) {
                if (entry.filename().string().starts_with(name))
                    return Error::io("busy");
            }
            std::filesystem::create_directories(dir);
            std::filesystem::rename(entry, dir / entry.filename());
            return {};
        };
    }
};

TEST(ProjectTrash, MoveListAndRestore) {
    test::TempDir base;
    std::filesystem::path project = makeProject(base / "rediv-a");
    test::writeFile(project / "final.mp4", "video");
    Result<std::filesystem::path> entry = Trash::move(project, base.path(), at(1'800'000'000));
    ASSERT_OK(entry);
    EXPECT_EQ(entry->filename().string(), "rediv-a.trashed-1800000000");
    EXPECT_FALSE(std::filesystem::exists(project));
    std::optional<Trash::Meta> meta = Trash::decodeMeta(test::readFile(*entry / "dizezov-trash.json"));
    ASSERT_TRUE(meta);
    EXPECT_EQ(*meta, (Trash::Meta{project.string(), at(1'800'000'000), "ขายของ", 1}));

    std::vector<Trash::Item> items = Trash::list(base.path());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].name(), "ขายของ");
    EXPECT_EQ(items[0].clipCount, 2);
    EXPECT_EQ(items[0].firstClip, "/v/a.mp4");

    // A folder of the same name appeared meanwhile: restored beside it.
    makeProject(base / "rediv-a", "อื่น");
    Result<std::filesystem::path> restored = Trash::restore(items[0], base.path());
    ASSERT_OK(restored);
    EXPECT_EQ(*restored, base / "rediv-a-2");
    EXPECT_EQ(test::readFile(*restored / "final.mp4"), "video");
    EXPECT_FALSE(std::filesystem::exists(*restored / "dizezov-trash.json"));
    EXPECT_EQ(Trash::restoredNotice("ขายของ", project.string(), *restored),
              "กู้คืน “ขายของ” แล้ว — ที่เดิมมีโฟลเดอร์อื่นอยู่ จึงเก็บไว้ที่ rediv-a-2");
    EXPECT_TRUE(Trash::list(base.path()).empty());
}

TEST(ProjectTrash, SameSecondMovesBumpTheStampAndTheDate) {
    test::TempDir base;
    makeProject(base / "x/rediv-a");
    makeProject(base / "y/rediv-a");
    ASSERT_OK(Trash::move(base / "x/rediv-a", base.path(), at(1'800'000'000)));
    Result<std::filesystem::path> second = Trash::move(base / "y/rediv-a", base.path(), at(1'800'000'000));
    ASSERT_OK(second);
    EXPECT_EQ(second->filename().string(), "rediv-a.trashed-1800000001");
    EXPECT_EQ(Trash::decodeMeta(test::readFile(*second / "dizezov-trash.json"))->deletedAt, at(1'800'000'001));
}

TEST(ProjectTrash, RefusesNonProjectsAndProjectsAlreadyInTheTrash) {
    test::TempDir base;
    std::filesystem::create_directories(base / "plain");
    Result<std::filesystem::path> plain = Trash::move(base / "plain", base.path());
    ASSERT_FALSE(plain.ok());
    EXPECT_EQ(plain.error().message, "ไม่พบโปรเจกต์ในโฟลเดอร์นี้: " + (base / "plain").string());
    makeProject(base / "_trash/sub/rediv-z");
    Result<std::filesystem::path> inside = Trash::move(base / "_trash/sub/rediv-z", base.path());
    ASSERT_FALSE(inside.ok());
    EXPECT_EQ(inside.error().message, "โปรเจกต์นี้อยู่ในถังขยะแล้ว");
}

TEST(ProjectTrash, UndecodableProjectMovesWithoutAName) {
    test::TempDir base;
    std::filesystem::create_directories(base / "rediv-b");
    test::writeFile(base / "rediv-b/project.json", "not json");
    Result<std::filesystem::path> entry = Trash::move(base / "rediv-b", base.path(), at(1'800'000'000));
    ASSERT_OK(entry);
    EXPECT_EQ(test::readFile(*entry / "dizezov-trash.json").find("\"name\""), std::string::npos);
    EXPECT_EQ(Trash::list(base.path())[0].name(), "rediv-b");
}

TEST(ProjectTrash, RestoreStaysInsideTheProjectsFolderWhateverTheMetaSays) {
    test::TempDir root;
    std::filesystem::path base = root / "projects";
    makeProject(base / "rediv-a");
    ASSERT_OK(Trash::move(base / "rediv-a", base, at(1'800'000'000)));
    std::filesystem::path entry = base / "_trash/rediv-a.trashed-1800000000";
    std::filesystem::create_directories(root / "elsewhere");
    for (const std::string& original : {(root / "elsewhere/evil").string(), std::string("/..")}) {
        SCOPED_TRACE(original);
        test::writeFile(entry / "dizezov-trash.json",
                        Trash::metaText({original, at(1'800'000'000), std::nullopt, 1}));
        std::vector<Trash::Item> items = Trash::list(base);
        ASSERT_EQ(items.size(), 1u);
        Result<std::filesystem::path> restored = Trash::restore(items[0], base);
        ASSERT_OK(restored);
        EXPECT_EQ(restored->parent_path(), base);
        EXPECT_TRUE(std::filesystem::exists(*restored / "project.json"));
        EXPECT_FALSE(std::filesystem::exists(root / "elsewhere/evil"));
        ASSERT_OK(Trash::move(*restored, base, at(1'800'000'000)));
        entry = Trash::list(base)[0].folder;
    }
}

TEST(ProjectTrash, OnlyOwnEntriesAreEverTouched) {
    test::TempDir base;
    std::filesystem::path trash = base / "_trash";
    std::filesystem::create_directories(trash / "x.trashed-123");                  // 3-digit stamp
    std::filesystem::create_directories(trash / ".trashed-1800000000");            // nothing before marker
    std::filesystem::create_directories(trash / "nometa.trashed-1800000000");      // no meta file
    std::filesystem::create_directories(trash / "noversion.trashed-1800000000");
    test::writeFile(trash / "noversion.trashed-1800000000/dizezov-trash.json",
                    R"({"originalPath":"/a","deletedAt":"2027-01-15T08:00:00Z"})");
    makeProject(base / "outside");
    std::filesystem::create_directory_symlink(base / "outside", trash / "link.trashed-1800000000");
    test::writeFile(base / "outside/dizezov-trash.json", Trash::metaText({"/a", at(1'800'000'000), {}, 1}));
    EXPECT_TRUE(Trash::list(base.path()).empty());
    Bin bin{base / "bin"};
    EXPECT_EQ(Trash::purgeOld(base.path(), at(1'900'000'000), bin.action()), 0);
    EXPECT_EQ(Trash::empty(base.path(), bin.action()), 0);
    EXPECT_FALSE(std::filesystem::exists(base / "bin"));
    Trash::Item forged{trash / "link.trashed-1800000000", {"/a", at(0), {}, 1}};
    EXPECT_FALSE(Trash::discard(forged, base.path(), bin.action()));
    EXPECT_FALSE(Trash::restore(forged, base.path()).ok());
}

TEST(ProjectTrash, PurgeKeepsExactlyThirtyDaysAndEmptyCountsFailures) {
    test::TempDir base;
    const std::int64_t t = 1'800'000'000;
    makeProject(base / "old");
    makeProject(base / "edge");
    makeProject(base / "new");
    ASSERT_OK(Trash::move(base / "old", base.path(), at(t - 1)));
    ASSERT_OK(Trash::move(base / "edge", base.path(), at(t)));
    ASSERT_OK(Trash::move(base / "new", base.path(), at(t + 100)));
    Bin bin{base / "bin"};
    EXPECT_EQ(Trash::purgeOld(base.path(), at(t + Trash::keepSeconds), bin.action()), 1);
    EXPECT_EQ(test::folderNames(base / "bin"), std::vector<std::string>{"old.trashed-" + std::to_string(t - 1)});
    std::vector<Trash::Item> left = Trash::list(base.path());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].name(), "ขายของ");
    EXPECT_EQ(left[1].daysLeft(at(t + Trash::keepSeconds)), 0);
    EXPECT_EQ(left[1].daysLeft(at(t + 29 * 86'400 + 1)), 1);

    bin.failFor = {"new"};
    EXPECT_EQ(Trash::empty(base.path(), bin.action()), 1);
    ASSERT_EQ(Trash::list(base.path()).size(), 1u);
    EXPECT_EQ(Trash::list(base.path())[0].id(), "new.trashed-" + std::to_string(t + 100));
}

TEST(ProjectTrash, NameParsingUsesTheLastMarker) {
    auto parsed = Trash::parseName("a.trashed-1700000000.trashed-1800000000");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->first, "a.trashed-1700000000");
    EXPECT_EQ(parsed->second, at(1'800'000'000));
    for (const char* bad : {"a.trashed-12345678", "a.trashed-1234567890123", "a.trashed-12345678x", ".trashed-123456789",
                            "plain"})
        EXPECT_FALSE(Trash::parseName(bad)) << bad;
}

TEST(ProjectTrash, Texts) {
    std::vector<Trash::Item> items;
    for (const char* name : {"ก", "ข", "ค", "ง", "จ"})
        items.push_back({"/t/x.trashed-1800000000", {"/p/x", at(0), std::string(name), 1}});
    EXPECT_EQ(Trash::names(items), "“ก”, “ข”, “ค” และอีก 2 โปรเจกต์");
    EXPECT_EQ(Trash::names({}), "");
    EXPECT_EQ(Trash::deleteMessage({}),
              "ย้ายโฟลเดอร์งานของ Dizezov (ผลวิเคราะห์ ซับ งานตัด) ไปถังขยะของ Dizezov ไฟล์คลิปต้นฉบับไม่ถูกแตะ "
              "กู้คืนได้ภายใน 30 วันที่ปุ่ม ถังขยะ หน้าโปรเจกต์");
    EXPECT_EQ(Trash::deleteMessage({"b.mp4", "a.mp4"}),
              "ย้ายโฟลเดอร์งานของ Dizezov (ผลวิเคราะห์ ซับ งานตัด และวิดีโอที่ส่งออกไว้ในโฟลเดอร์นี้ a.mp4, b.mp4) "
              "ไปถังขยะของ Dizezov ไฟล์คลิปต้นฉบับไม่ถูกแตะ กู้คืนได้ภายใน 30 วันที่ปุ่ม ถังขยะ หน้าโปรเจกต์");
    EXPECT_EQ(Trash::daysLeftLine(0), "จะย้ายไปถังขยะของ Finder เมื่อเปิดแอปครั้งถัดไป");
    EXPECT_EQ(Trash::daysLeftLine(12), "เหลืออีก 12 วัน");
    EXPECT_TRUE(Trash::daysLeftWarns(3));
    EXPECT_FALSE(Trash::daysLeftWarns(4));
    EXPECT_EQ(Trash::emptyShortNotice(2), "ล้างไม่ครบ — เหลือ 2 โปรเจกต์ที่ย้ายไม่ได้ ลองอีกครั้ง");
    EXPECT_EQ(Trash::deleteTitle("ก"), "ลบโปรเจกต์ “ก”?");
    EXPECT_EQ(Trash::restoredNotice("ก", "/p/x", "/p/x"), "กู้คืน “ก” แล้ว");
    // From a sub-folder back into the projects folder, nothing in the way.
    EXPECT_EQ(Trash::restoredNotice("ก", "/p/sub/x", "/p/x"), "กู้คืน “ก” แล้ว");
    EXPECT_EQ(Trash::restoreFailedNotice("busy"), "กู้คืนไม่สำเร็จ: busy");
    EXPECT_EQ(Trash::sizeLabel(0), "Zero KB");
    EXPECT_EQ(Trash::sizeLabel(1'234'567), "1.2 MB");
}

} // namespace
} // namespace rediv
