#include "prompts/liked_examples_prompt.h"

#include <gtest/gtest.h>

#include "base/graphemes.h"
#include "base/json_coding.h"
#include "base/rediv_format.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

StoredExample stored(const fs::path& folder, std::string name, int minute, std::vector<std::string> tags = {},
                     std::string style = "general", bool enabled = true) {
    StoredExample s;
    s.folder = folder;
    s.example.id = UUID::random();
    s.example.name = std::move(name);
    s.example.style = std::move(style);
    s.example.tags = std::move(tags);
    s.example.enabled = enabled;
    s.example.createdAt = std::chrono::sys_seconds{std::chrono::minutes(minute)};
    s.example.durationSeconds = 42;
    return s;
}

std::vector<std::string> names(const std::vector<StoredExample>& examples) {
    std::vector<std::string> out;
    for (const StoredExample& e : examples)
        out.push_back(e.example.name);
    return out;
}

TEST(LikedExamplesPrompt, ChoosesByStyleThenTagsThenNewest) {
    const fs::path none = "/nonexistent-rediv/example";
    const std::vector<StoredExample> examples = {
        stored(none, "old", 1),
        stored(none, "sale-coffee", 2, {"sale", "กาแฟ", "ขนม"}),
        stored(none, "newer-sale", 5, {"SALE"}),
        stored(none, "tie-first", 4),
        stored(none, "tie-second", 4),
        stored(none, "twice", 3, {"โปร", "โปร"}),
        stored(none, "Food case", 9, {}, "Food"),
        stored(none, "off", 9, {}, "general", false),
        stored(none, "food", 9, {}, "food"),
    };
    struct Case {
        ClipStyle style;
        std::string hint;
        std::vector<std::string> order;
    };
    const std::vector<Case> cases = {
        {ClipStyle::general, "", {"newer-sale", "tie-first", "tie-second", "twice", "sale-coffee", "old"}},
        // Both sides lower-cased; a tag may sit inside a longer word of the hint.
        {ClipStyle::general, "SALE ร้านกาแฟสด", {"sale-coffee", "newer-sale", "tie-first", "tie-second", "twice", "old"}},
        // A tag listed twice counts twice.
        {ClipStyle::general, "sale โปรแรง", {"twice", "newer-sale", "sale-coffee", "tie-first", "tie-second", "old"}},
        {ClipStyle::food, "", {"food"}},
        {ClipStyle::tutorial, "sale", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(LikedExamples::applicable(examples, c.style, c.hint)), c.order) << c.hint;
    EXPECT_EQ(LikedExamples::promptBlock(examples, ClipStyle::tutorial, ""), std::nullopt);
}

TEST(LikedExamplesPrompt, BlockHoldsAtMostThreeEntriesWithinTheBudget) {
    test::TempDir dir;
    std::vector<StoredExample> examples;
    for (int i = 0; i < 4; ++i) {
        examples.push_back(stored(dir / std::to_string(i), "ex" + std::to_string(i), 10 - i));
        // Briefs long enough to fill every entry to its cap.
        test::writeFile(dir / std::to_string(i) / "brief.txt", std::string(4000, 'b'));
    }
    const auto block = LikedExamples::promptBlock(examples, ClipStyle::food, "");
    EXPECT_EQ(block, std::nullopt) << "no example of that style";

    for (StoredExample& e : examples)
        e.example.style = "food";
    const auto full = LikedExamples::promptBlock(examples, ClipStyle::food, "");
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(names(full->used), (std::vector<std::string>{"ex0", "ex1", "ex2"}));
    EXPECT_TRUE(full->text.starts_with("## ตัวอย่างงานที่ผู้ใช้ชอบ — เลียนแบบจังหวะ/โครงสร้าง/สไตล์ ไม่ใช่เนื้อหา\n"
                                       "งานตัดต่อที่ผู้ใช้คนนี้กดเก็บไว้ว่าชอบ (สไตล์ รีวิวอาหาร) ใช้เป็นแนวทาง"));
    for (const char* entry : {"### ตัวอย่าง 1: ex0 (", "### ตัวอย่าง 2: ex1 (", "### ตัวอย่าง 3: ex2 ("})
        EXPECT_NE(full->text.find(entry), std::string::npos) << entry;
    EXPECT_EQ(full->text.find("ex3"), std::string::npos);
    EXPECT_LE(Graphemes::count(full->text), LikedExamples::totalChars);
    EXPECT_GT(Graphemes::count(full->text), 5900u) << "the third entry should take the room left";
    EXPECT_TRUE(full->text.ends_with("…(ตัดส่วนที่เหลือ)"));
}

TEST(LikedExamplesPrompt, EntryLines) {
    test::TempDir dir;
    StoredExample example = stored(dir.path(), std::string(90, 'n'), 1);
    example.example.aspect = "9:16";
    example.example.why = "   ";
    example.example.tags = {"t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9", "t10"};
    const std::string entry = LikedExamples::promptEntry(example, 2, 2500);
    EXPECT_EQ(entry, "### ตัวอย่าง 2: " + std::string(80, 'n') + "… (" + example.example.styleLabel() + " · " +
                         RedivFormat::duration(42) + " · 9:16)\n" +
                         "ผู้ใช้ชอบตรงไหน: \n"
                         "แท็ก: t1, t2, t3, t4, t5, t6, t7, t8\n"
                         "โครงสร้าง: " + example.example.counts.summary() + "\n");

    example.example.name = "line one\nline two";
    example.example.why = "";
    example.example.tags = {};
    std::string plain = LikedExamples::promptEntry(example, 1, 2500);
    EXPECT_TRUE(plain.starts_with("### ตัวอย่าง 1: line one line two ("));
    EXPECT_EQ(plain.find("ผู้ใช้ชอบตรงไหน"), std::string::npos);
    EXPECT_EQ(plain.find("แท็ก"), std::string::npos);

    // A readable recipe adds its settings; a broken one drops only that line.
    EditRecipe recipe;
    test::writeFile(dir / "recipe.json", writeJSON(JSONCoding<EditRecipe>::encode(recipe)).value());
    EXPECT_EQ(LikedExamples::promptEntry(example, 1, 2500),
              plain + "ค่าที่ใช้: " + LikedExamples::settingsLine(recipe) + "\n");
    test::writeFile(dir / "recipe.json", "{broken");
    EXPECT_EQ(LikedExamples::promptEntry(example, 1, 2500), plain);

    // The brief: whole when it fits, cut with the mark when not, left out
    // when the lines leave 200 characters or less.
    const std::string heading = "ไทม์ไลน์ของตัวอย่าง (ย่อ, เวลาเป็น ms):\n";
    const std::size_t linesLength = Graphemes::count(plain) + Graphemes::count(heading);
    test::writeFile(dir / "brief.txt", "\n  สั้นๆ  \n");
    EXPECT_EQ(LikedExamples::promptEntry(example, 1, 2500), plain + heading + "สั้นๆ");
    test::writeFile(dir / "brief.txt", std::string(3000, 'b'));
    const std::string cut = LikedExamples::promptEntry(example, 1, linesLength + 300);
    EXPECT_EQ(cut, plain + heading + std::string(300 - 14, 'b') + "\n…(ตัดส่วนที่เหลือ)");
    EXPECT_EQ(LikedExamples::promptEntry(example, 1, linesLength + 200), plain);
    // A cap below the lines themselves: exactly the cap, ending in the mark.
    const std::string tight = LikedExamples::promptEntry(example, 1, 30);
    EXPECT_EQ(Graphemes::count(tight), 30u);
    EXPECT_TRUE(tight.ends_with("\n…(ตัดส่วนที่เหลือ)"));
}

TEST(LikedExamplesPrompt, SettingsLine) {
    EditRecipe recipe;
    recipe.hookFirst = false;
    recipe.captions.enabled = true;
    recipe.captions.wordsPerGroup = 2;
    recipe.captions.karaoke = true;
    recipe.captions.wordGrow = false;
    recipe.captions.bilingual = true;
    recipe.captions.fillColor = "FFFFFF";
    recipe.loudnessLUFS = -14.7;
    const std::string length = "ความยาวเป้า " + recipe.targetRangeLabel();
    EXPECT_EQ(LikedExamples::settingsLine(recipe),
              length + " · เรียงตามลำดับเดิม · ซับ 2 คำ karaoke 2 ภาษา สี #FFFFFF · -14 LUFS");

    recipe.hookFirst = true;
    recipe.captions.wordGrow = true;
    recipe.captions.bilingual = false;
    recipe.music.enabled = true;
    recipe.music.mood = "chill";
    recipe.music.duckDB = 8;
    recipe.useBroll = true;
    recipe.contentFirst = true;
    recipe.loudnessLUFS = -16;
    EXPECT_EQ(LikedExamples::settingsLine(recipe),
              length + " · ดึง hook ขึ้นหน้า · ซับ 2 คำ ขยายคำที่พูด สี #FFFFFF · เพลงประกอบ (chill) duck 8 dB · "
                       "มี B-roll · -16 LUFS · ตัดเนื้อหาก่อน ตกแต่งทีหลัง");
    recipe.captions.enabled = false;
    recipe.music.mood = "";
    EXPECT_NE(LikedExamples::settingsLine(recipe).find(" · ไม่มีซับ · เพลงประกอบ duck 8 dB · "), std::string::npos);
}

TEST(LikedExamplesPrompt, TitleLineCountsPlacedTextTitlesByStyle) {
    TimelineDocument document;
    EXPECT_EQ(LikedExamples::titleLine(document), std::nullopt);
    auto title = [](TitleStyle style, OverlayKind kind = OverlayKind::text, bool cutAway = false) {
        OverlayItem item;
        item.kind = kind;
        item.titleStyle = style;
        if (cutAway)
            item.cutAway = OverlayCutAway{};
        return item;
    };
    document.overlays = {title(TitleStyle::neon, OverlayKind::text, true)};
    EXPECT_EQ(LikedExamples::titleLine(document), std::nullopt) << "a cut-away title is not placed";
    document.overlays = {title(TitleStyle::neon), title(TitleStyle::plain, OverlayKind::caption),
                         title(TitleStyle::neon), title(TitleStyle::plain), title(TitleStyle::box, OverlayKind::image)};
    EXPECT_EQ(LikedExamples::titleLine(document), "neon ×2, plain ×1");
}

} // namespace
} // namespace rediv
