#include "prompts/technique_notebook.h"

#include <gtest/gtest.h>

#include "prompts/liked_examples.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

TEST(TechniqueNotebook, ReadsTolerantlyAndWholeOrNothing) {
    test::TempDir dir;
    EXPECT_TRUE(TechniqueNotebook::load(dir / "none.json").empty());
    test::writeFile(dir / "n.json", R"({"version":2,"lessons":[{"text":"only text"},
        {"text":"t","why":"w","style":"food","origin":"ai","enabled":false,"createdAt":"2024-01-02T03:04:05Z",
         "id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}]})");
    const std::vector<TechniqueLesson> lessons = TechniqueNotebook::load(dir / "n.json");
    ASSERT_EQ(lessons.size(), 2u);
    EXPECT_EQ(lessons[0].origin, "user");
    EXPECT_TRUE(lessons[0].enabled);
    EXPECT_FALSE(lessons[0].style.has_value());
    EXPECT_EQ(lessons[1].style, "food");
    EXPECT_EQ(lessons[1].id.uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    ASSERT_TRUE(TechniqueNotebook::save(lessons, dir / "saved/n.json").ok());
    EXPECT_EQ(TechniqueNotebook::load(dir / "saved/n.json"), lessons);
    EXPECT_NE(test::readFile(dir / "saved/n.json").find("\"version\": 1"), std::string::npos);

    for (const char* broken : {R"({"version":1,"lessons":[{"text":"a"},{"why":"no text"}]})", R"({"lessons":[]})"}) {
        test::writeFile(dir / "b.json", broken);
        EXPECT_TRUE(TechniqueNotebook::load(dir / "b.json").empty()) << broken;
    }
}

TEST(TechniqueNotebook, BlockCarriesTheNewestApplicableLessons) {
    std::vector<TechniqueLesson> lessons;
    const std::chrono::sys_seconds t{std::chrono::seconds(1'700'000'000)};
    for (int i = 0; i < 31; ++i)
        lessons.push_back({UUID::random(), "rule " + std::to_string(i), "", "food", "user", t + std::chrono::seconds(i), true});
    lessons.push_back({UUID::random(), "off", "", std::nullopt, "user", t + std::chrono::hours(1), false});
    lessons.push_back({UUID::random(), "Food case", "", "Food", "user", t + std::chrono::hours(1), true});
    EXPECT_EQ(TechniqueNotebook::promptBlock(lessons, ClipStyle::general), std::nullopt);
    const std::string block = *TechniqueNotebook::promptBlock(lessons, ClipStyle::food);
    EXPECT_TRUE(block.starts_with("## สมุดเทคนิคของผู้ใช้คนนี้ (บทเรียนจากงานก่อนๆ ที่ผู้ใช้ยืนยันแล้ว — สไตล์ รีวิวอาหาร)\n- rule 30\n- rule 29\n"));
    EXPECT_EQ(block.find("- rule 0\n"), std::string::npos);
    EXPECT_NE(block.find("- rule 1\nทำตามบทเรียนเหล่านี้"), std::string::npos);
    EXPECT_EQ(block.find("off"), std::string::npos);
    EXPECT_EQ(block.find("Food case"), std::string::npos);
}

TEST(TechniqueNotebook, RememberTakesTheRuleAfterTheTrigger) {
    EXPECT_EQ(TechniqueNotebook::rememberText("จำไว้ว่า ใช้ฟุตเทจตัวเอง"), "ใช้ฟุตเทจตัวเอง");
    EXPECT_EQ(TechniqueNotebook::rememberText("  จำไว้ - ใช้ฟุตเทจตัวเอง\n"), "ใช้ฟุตเทจตัวเอง");
    EXPECT_EQ(TechniqueNotebook::rememberText("จำไว้"), std::nullopt);
    EXPECT_EQ(TechniqueNotebook::rememberText("จำไว้ :"), std::nullopt);
    EXPECT_EQ(TechniqueNotebook::rememberText("ช่วย จำไว้ว่า x"), std::nullopt);
}

TEST(LikedExampleRecord, ReadsWithFallbacksAndRoundTrips) {
    Result<LikedExample> bare = LikedExample::decode(R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","enabled":"no",
        "counts":{"shots":4,"titles":"2"},"tags":["a",1]})");
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(bare->name, "ตัวอย่างที่ชอบ");
    EXPECT_EQ(bare->style, "general");
    EXPECT_TRUE(bare->enabled);
    EXPECT_TRUE(bare->tags.empty());
    EXPECT_EQ(bare->counts, (LikedExample::Counts{4, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(bare->counts.summary(), "4 ช็อต");
    EXPECT_EQ(LikedExample::decode(bare->encode()).value(), *bare);
    EXPECT_FALSE(LikedExample::decode(R"({"id":"nope"})").ok());
    EXPECT_EQ((LikedExample::Counts{12, 0, 3, 0, 0, 0, 1}.summary()), "12 ช็อต · ซับ 3 · เสียง 1");
    LikedExample styled = *bare;
    styled.style = "Food";
    EXPECT_EQ(styled.styleLabel(), "Food");
    styled.style = "food";
    EXPECT_EQ(styled.styleLabel(), "รีวิวอาหาร");
    EXPECT_EQ(LikedExamples::cleanTags({" spicy ", "SPICY", "#noodles,", ""}),
              (std::vector<std::string>{"spicy", "noodles"}));
}

TEST(LikedExamples, LoadAllSkipsWhatItCannotReadAndListsNewestFirst) {
    test::TempDir dir;
    test::writeFile(dir / "a/example.json", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","createdAt":"2024-01-01T00:00:00Z"})");
    test::writeFile(dir / "b/example.json", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E50","createdAt":"2025-01-01T00:00:00Z"})");
    test::writeFile(dir / "c/notes.txt", "x");
    test::writeFile(dir / ".partial-x/example.json", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E51"})");
    test::writeFile(dir / "plain.json", "{}");
    const std::vector<StoredExample> all = LikedExamples::loadAll(dir.path());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].folder, dir / "b");
    EXPECT_TRUE(LikedExamples::loadAll(dir / "missing").empty());

    const StoredExample& stored = all[0];
    EXPECT_EQ(LikedExamples::brief(stored), "");
    EXPECT_EQ(LikedExamples::timeline(stored), std::nullopt);
    test::writeFile(dir / "b/project.json", R"({"mode":"manual"})");
    EXPECT_EQ(LikedExamples::mode(stored), RedivMode::manual);
    test::writeFile(dir / "b/project.json", R"({"mode":"manual","n":1})");
    EXPECT_EQ(LikedExamples::mode(stored), std::nullopt);
    LikedExample renamed = stored.example;
    renamed.name = "again";
    renamed.tags = {"x", "X"};
    EXPECT_FALSE(LikedExamples::update(renamed, dir.path()).ok()); // its folder is not named by its id
    ASSERT_TRUE(LikedExamples::remove(stored, false).ok());
    EXPECT_FALSE(fs::exists(dir / "b"));
}

} // namespace
} // namespace rediv
