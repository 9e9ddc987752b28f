#include "words/word_set_store.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "words/word_memory.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

ProjectDate at(long long seconds) { return ProjectDate(std::chrono::seconds(seconds)); }

TEST(WordSet, TidyKeepsFirstFixesAndDropsBrokenOnes) {
    WordSet set;
    set.name = "  " + std::string(70, 'n') + "  ";
    set.fixes = {WordFix{" a ", "b", 0, {"", std::string(41, 'x'), "ok"}, {}}, WordFix{"a", "b", 5, {}, {}},
                 WordFix{"same", "same", 1, {}, {}}, WordFix{"", "x", 1, {}, {}},
                 WordFix{std::string(41, 'y'), "z", 1, {}, {}}, WordFix{"c", "d", -4, {}, true}};
    set.names = {" ร้าน ", "ร้าน", "", std::string(41, 'q'), "ชื่อ"};
    set.tidy();
    EXPECT_EQ(set.name, std::string(60, 'n'));
    ASSERT_EQ(set.fixes.size(), 2u);
    EXPECT_EQ(set.fixes[0], (WordFix{"a", "b", 1, {"ok"}, {}}));
    EXPECT_EQ(set.fixes[1], (WordFix{"c", "d", 1, {}, true}));
    EXPECT_EQ(set.names, (std::vector<std::string>{"ร้าน", "ชื่อ"}));
}

TEST(WordSet, TidyCapsFixesAndNames) {
    WordSet set;
    for (int i = 0; i < 501; ++i)
        set.fixes.push_back(WordFix{"f" + std::to_string(i), "t", 1, {}, {}});
    for (int i = 0; i < 201; ++i)
        set.names.push_back("n" + std::to_string(i));
    set.tidy();
    EXPECT_EQ(set.fixes.size(), 500u);
    EXPECT_EQ(set.fixes.back().from, "f499");
    EXPECT_EQ(set.names.size(), 200u);
}

TEST(WordSetStore, IdsAreAsciiLettersDigitsAndHyphens) {
    EXPECT_TRUE(WordSetStore::isValidID("abc-123-XYZ"));
    EXPECT_TRUE(WordSetStore::isValidID(std::string(64, 'a')));
    for (const std::string& bad : std::vector<std::string>{"", std::string(65, 'a'), "a_b", "a.b", "a b", "ชุด"})
        EXPECT_FALSE(WordSetStore::isValidID(bad)) << bad;
}

TEST(WordSetStore, AnEmptyStoreHoldsOnlyTheGeneralSet) {
    test::TempDir dir;
    const WordSetStore store = WordSetStore::inRoot(dir.path());
    ASSERT_OK(WordMemory::save({WordFix{"ab", "cd", 1, {}, {}}}, store.generalFixesFile));
    const std::vector<WordSet> all = store.all();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].id, "general");
    EXPECT_EQ(all[0].name, "ทั่วไป");
    EXPECT_TRUE(all[0].enabled);
    EXPECT_EQ(all[0].fixes.size(), 1u);
}

TEST(WordSetStore, ListingOrdersByDateThenNameAndSkipsOtherFiles) {
    test::TempDir dir;
    const WordSetStore store = WordSetStore::inRoot(dir.path());
    fs::create_directories(store.setsDir);
    test::writeFile(store.setsDir / "b.json", R"({"name":"B","createdAt":"2025-01-02T00:00:00Z"})");
    test::writeFile(store.setsDir / "a.json", R"({"name":"A","createdAt":"2025-01-02T00:00:00Z"})");
    test::writeFile(store.setsDir / "old.json", R"({"name":"Z","createdAt":"2024-01-01T00:00:00Z"})");
    test::writeFile(store.setsDir / "nodate.json", R"({"id":"other","name":""})");
    test::writeFile(store.setsDir / "General.json", R"({"name":"capital"})");
    test::writeFile(store.setsDir / "x_y.json", R"({"name":"underscore"})");
    test::writeFile(store.setsDir / "w.JSON", R"({"name":"capital ending"})");
    test::writeFile(store.setsDir / "w.unreadable-1.json", R"({"name":"aside"})");
    test::writeFile(store.setsDir / "broken.json", "[1,2]");
    std::vector<std::string> ids;
    std::vector<std::string> names;
    for (const WordSet& set : store.all()) {
        ids.push_back(set.id);
        names.push_back(set.name);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"general", "General", "nodate", "old", "a", "b"}));
    EXPECT_EQ(names[2], "ชุดคำ");
}

TEST(WordSetStore, CreatedNamesAreMadeUnique) {
    test::TempDir dir;
    const WordSetStore store = WordSetStore::inRoot(dir.path());
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        Result<WordSet> set = store.create("ร้าน", "ร้าน", true, at(1000 + i));
        ASSERT_OK(set);
        names.push_back(set->name);
        EXPECT_EQ(set->id.size(), 36u);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ร้าน", "ร้าน-2", "ร้าน-3"}));
    Result<WordSet> blank = store.create("   ", "", true, at(2000));
    ASSERT_OK(blank);
    EXPECT_EQ(blank->name, "ชุดคำใหม่");
}

TEST(WordSetStore, UpdateOfAMissingSetCreatesNothing) {
    test::TempDir dir;
    const WordSetStore store = WordSetStore::inRoot(dir.path());
    Result<std::optional<WordSet>> none = store.update("nope", [](WordSet&) {});
    ASSERT_OK(none);
    EXPECT_FALSE(*none);
    EXPECT_FALSE(fs::exists(store.setsDir / "nope.json"));

    Result<std::optional<WordSet>> general = store.update("general", [](WordSet& set) { set.names = {"ชื่อ"}; });
    ASSERT_OK(general);
    ASSERT_TRUE(*general);
    EXPECT_TRUE(fs::exists(store.setsDir / "general.json"));
    EXPECT_TRUE(fs::exists(store.generalFixesFile));
}

TEST(WordSetStore, UpdateMovesAsideAFileWithMembersItCouldNotRead) {
    test::TempDir dir;
    const WordSetStore store = WordSetStore::inRoot(dir.path());
    fs::create_directories(store.setsDir);
    const std::string stored =
        R"({"name":"S","fixes":[{"from":"ab","to":"cd","count":1,"near":[]},{"from":"x"}],"names":["n"]})";
    test::writeFile(store.setsDir / "s1.json", stored);
    Result<std::optional<WordSet>> updated = store.update("s1", [](WordSet& set) { set.names.push_back("m"); });
    ASSERT_OK(updated);
    ASSERT_TRUE(*updated);
    EXPECT_EQ((*updated)->names, (std::vector<std::string>{"n", "m"}));
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(store.setsDir))
        kept = kept || (entry.path().filename().string().starts_with("s1.unreadable-") &&
                        test::readFile(entry.path()) == stored);
    EXPECT_TRUE(kept);
}

TEST(WordSetStore, TrashRefusesGeneralAndMissingSets) {
    test::TempDir dir;
    test::TempDir home;
    test::ScopedEnv homeEnv("HOME", home.path().string());
    test::ScopedEnv dataEnv("XDG_DATA_HOME", (home / "data").string());
    const WordSetStore store = WordSetStore::inRoot(dir.path());
    Result<void> general = store.trash("general");
    ASSERT_FALSE(general);
    EXPECT_EQ(general.error().message, "ชุด ทั่วไป ลบไม่ได้ ปิดไว้แทนได้");
    Result<void> missing = store.trash("gone");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "ไม่พบชุดคำนี้");

    Result<WordSet> set = store.create("ลบ", "", true, at(1));
    ASSERT_OK(set);
    EXPECT_OK(store.trash(set->id));
    EXPECT_FALSE(fs::exists(store.setsDir / (set->id + ".json")));
}

TEST(WordSetStore, RecordGoesToTheNamedSetOrElseGeneral) {
    test::TempDir dir;
    const WordSetStore store = WordSetStore::inRoot(dir.path());
    Result<WordSet> shop = store.create("ร้าน", "", true, at(1));
    ASSERT_OK(shop);
    Result<std::optional<std::string>> into = store.record("ทำมะดา", "ธรรมดา", {}, shop->id);
    ASSERT_OK(into);
    EXPECT_EQ(*into, shop->id);
    EXPECT_EQ(store.set(shop->id)->fixes.size(), 1u);

    Result<std::optional<std::string>> deleted = store.record("กาแฟฟ", "กาแฟ", {}, std::string("deleted-set"));
    ASSERT_OK(deleted);
    EXPECT_EQ(*deleted, "general");
    EXPECT_EQ(WordMemory::load(store.generalFixesFile).size(), 1u);

    Result<std::optional<std::string>> ignored = store.record("ab c", "abc", {}, std::nullopt);
    ASSERT_OK(ignored);
    EXPECT_FALSE(*ignored);
}

TEST(WordSetStore, ExportThenImportGivesASwitchedOffCopy) {
    test::TempDir dir;
    const WordSetStore store = WordSetStore::inRoot(dir.path());
    ASSERT_OK(WordMemory::save({WordFix{"ab", "cd", 2, {}, {}}}, store.generalFixesFile));
    ASSERT_OK(store.exportSet("general", dir / "general.tirrowords.json"));
    Result<WordSet> imported = store.importSet(dir / "general.tirrowords.json", at(5));
    ASSERT_OK(imported);
    EXPECT_FALSE(imported->enabled);
    EXPECT_NE(imported->id, "general");
    EXPECT_EQ(imported->name, "ทั่วไป-2");
    EXPECT_EQ(imported->fixes.size(), 1u);
    EXPECT_EQ(imported->createdAt, at(5));

    Result<void> missing = store.exportSet("nope", dir / "x.tirrowords.json");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "ไม่พบชุดคำนี้");
    EXPECT_FALSE(fs::exists(dir / "x.tirrowords.json"));
}

TEST(WordSetStore, ImportRefusesWhatIsNotAWordSet) {
    test::TempDir dir;
    const WordSetStore store = WordSetStore::inRoot(dir.path());
    struct Case {
        const char* content;
        bool ok;
    } cases[] = {
        {"not json", false},
        {R"({"other":1})", false},
        {R"({"format":"else","set":{"name":"x"}})", false},
        {R"({"format":"else","name":"top"})", true},
        {R"({"name":"bare"})", true},
        {R"({"fixes":[{"from":"ab","to":"cd","count":1,"near":[]}]})", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const fs::path file = dir / ("shop" + std::to_string(n++) + ".tirrowords.json");
        test::writeFile(file, c.content);
        Result<WordSet> imported = store.importSet(file, at(1));
        EXPECT_EQ(imported.ok(), c.ok);
        if (!c.ok) {
            EXPECT_EQ(imported.error().message, "อ่านไฟล์ชุดคำไม่ได้: ไม่ใช่ไฟล์ชุดคำของ Dizezov");
        }
    }
    // A set with no name takes the file's name without its two extensions.
    Result<WordSet> unnamed = store.importSet(dir / "shop5.tirrowords.json", at(2));
    ASSERT_OK(unnamed);
    EXPECT_EQ(unnamed->name, "shop5-2");
    EXPECT_EQ(unnamed->category, "ทั่วไป");
}

TEST(WordSetStore, ImportReadsAtMostItsLimit) {
    test::TempDir dir;
    const WordSetStore store = WordSetStore::inRoot(dir.path());
    const std::string head = R"({"name":"big","names":[],"pad":")";
    for (std::size_t size : {WordSetStore::importLimit, WordSetStore::importLimit + 1}) {
        SCOPED_TRACE(size);
        const std::string body = head + std::string(size - head.size() - 2, 'x') + "\"}";
        ASSERT_EQ(body.size(), size);
        test::writeFile(dir / "big.json", body);
        Result<WordSet> imported = store.importSet(dir / "big.json", at(1));
        if (size == WordSetStore::importLimit) {
            EXPECT_OK(imported);
        } else {
            ASSERT_FALSE(imported);
            EXPECT_EQ(imported.error().message, "อ่านไฟล์ชุดคำไม่ได้: ไฟล์ใหญ่เกินไป");
        }
    }
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    Result<WordSet> fifo = store.importSet(dir / "fifo.json", at(1));
    ASSERT_FALSE(fifo);
    EXPECT_TRUE(fifo.error().message.starts_with("อ่านไฟล์ชุดคำไม่ได้: "));
}

} // namespace
} // namespace rediv
