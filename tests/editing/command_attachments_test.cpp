#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "editing/command_attachments.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

fs::path writeFile(const fs::path& path, std::uintmax_t size = 10) {
    std::ofstream(path, std::ios::binary) << std::string(10, 'x');
    fs::resize_file(path, size);
    return path;
}

// Copies the source, or fails for names containing "broken".
bool fakeShrink(const fs::path& source, const fs::path& destination, std::int64_t side) {
    EXPECT_EQ(side, 1568);
    if (source.filename().string().find("broken") != std::string::npos)
        return false;
    return fs::copy_file(source, destination);
}

class CommandAttachmentsTest : public testing::Test {
protected:
    test::TempDir temp;
    fs::path store() const { return temp.path() / "store"; }
    fs::path picture(const std::string& name, std::uintmax_t size = 10) { return writeFile(temp.path() / name, size); }
};

TEST_F(CommandAttachmentsTest, AddsUpToTheLimit) {
    std::vector<fs::path> pictures;
    for (int i = 1; i <= 5; ++i)
        pictures.push_back(picture("p" + std::to_string(i) + ".jpg"));
    CommandAttachments::Intake intake = CommandAttachments::add(pictures, 0, store(), fakeShrink);
    EXPECT_EQ(intake.added.size(), 4u);
    ASSERT_EQ(intake.problems.size(), 1u);
    EXPECT_EQ(intake.problems[0], "แนบได้สูงสุด 4 รูป \u2014 ไม่ได้แนบ p5.jpg (เอารูปเดิมออกก่อน)");
    for (const fs::path& added : intake.added) {
        EXPECT_EQ(added.parent_path(), store());
        EXPECT_EQ(added.extension(), ".jpg");
        EXPECT_EQ(added.stem().string().size(), 36u);
        EXPECT_EQ(added.stem().string().find_first_of("ABCDEF"), std::string::npos);
    }
}

TEST_F(CommandAttachmentsTest, ProblemsPerFileInInputOrder) {
    std::vector<fs::path> pictures{picture("notes.txt"),   picture("PHOTO.PNG"),
                                   picture("broken.jpg"),  picture("big.png", 26'214'401),
                                   picture("edge.png", 26'214'400), picture("noext"),
                                   temp.path() / "missing.jpg"};
    CommandAttachments::Intake intake = CommandAttachments::add(pictures, 1, store(), fakeShrink);
    EXPECT_EQ(intake.added.size(), 2u);
    EXPECT_EQ(intake.problems, (std::vector<std::string>{
                                   "notes.txt: ไม่ใช่ไฟล์รูป (ใช้ png jpg webp heic gif)",
                                   "broken.jpg: อ่านรูปไม่ได้ (ไฟล์อาจเสีย)",
                                   "big.png: ไฟล์ใหญ่เกิน 25 MB",
                                   "noext: ไม่ใช่ไฟล์รูป (ใช้ png jpg webp heic gif)",
                                   "missing.jpg: เปิดไฟล์ไม่ได้",
                               }));
    EXPECT_EQ(*intake.message(), intake.problems[0] + " \u00B7 " + intake.problems[1] + " \u00B7 " +
                                     intake.problems[2] + " \u00B7 " + intake.problems[3] + " \u00B7 " +
                                     intake.problems[4]);
    CommandAttachments::Intake full = CommandAttachments::add({picture("a.txt"), picture("b.jpg")}, 4, store(), fakeShrink);
    EXPECT_EQ(full.problems, (std::vector<std::string>{"a.txt: ไม่ใช่ไฟล์รูป (ใช้ png jpg webp heic gif)",
                                                       "แนบได้สูงสุด 4 รูป \u2014 ไม่ได้แนบ b.jpg (เอารูปเดิมออกก่อน)"}));
}

TEST_F(CommandAttachmentsTest, CleanupRemovesOnlyUnkeptCopies) {
    fs::create_directories(store());
    const std::string kept = "0a1b2c3d-0000-4000-8000-000000000001.jpg";
    const std::string gone = "0a1b2c3d-0000-4000-8000-000000000002.jpg";
    for (const std::string& name : {kept, gone, std::string(".hidden"), std::string("user.jpg")})
        writeFile(store() / name);
    EXPECT_EQ(CommandAttachments::cleanup(store(), {kept}), 1u);
    EXPECT_TRUE(fs::exists(store() / kept));
    EXPECT_FALSE(fs::exists(store() / gone));
    EXPECT_TRUE(fs::exists(store() / ".hidden"));
    EXPECT_TRUE(fs::exists(store() / "user.jpg"));
    EXPECT_EQ(CommandAttachments::cleanup(temp.path() / "nothing", {}), 0u);
}

TEST_F(CommandAttachmentsTest, StagesTheFirstFour) {
    std::vector<fs::path> pictures{picture("a.JPG"), temp.path() / "gone.png", picture("c.png"), picture("d"),
                                   picture("e.png"), picture("f.png")};
    const fs::path run = temp.path() / "run";
    std::vector<fs::path> copies = CommandAttachments::stage(pictures, run);
    EXPECT_EQ(copies, (std::vector<fs::path>{run / "attachments/ref-1.jpg", run / "attachments/ref-2.png",
                                             run / "attachments/ref-3.jpg"}));
    EXPECT_TRUE(CommandAttachments::stage({}, temp.path() / "unused").empty());
    EXPECT_FALSE(fs::exists(temp.path() / "unused"));
}

TEST_F(CommandAttachmentsTest, PromptBlockAndStore) {
    EXPECT_EQ(CommandAttachments::promptBlock({}), "");
    const std::string block = CommandAttachments::promptBlock({"/r/a.jpg", "/r/b.png"});
    EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 3);
    EXPECT_NE(block.find("\n1. \"/r/a.jpg\"\n2. \"/r/b.png\"\n"), std::string::npos);
    setenv("REDIV_COMMAND_ATTACHMENTS_DIR", "", 1);
    EXPECT_EQ(CommandAttachments::defaultStore().filename(), "command-attachments");
    setenv("REDIV_COMMAND_ATTACHMENTS_DIR", "/tmp/elsewhere", 1);
    EXPECT_EQ(CommandAttachments::defaultStore(), fs::path("/tmp/elsewhere"));
    unsetenv("REDIV_COMMAND_ATTACHMENTS_DIR");
}

TEST(CommandHistory, RemembersNewestFirst) {
    CommandHistory history;
    for (int i = 1; i <= 7; ++i)
        history.remember("คำสั่ง " + std::to_string(i), {});
    ASSERT_EQ(history.entries.size(), 6u);
    EXPECT_EQ(history.entries.front().text, "คำสั่ง 7");
    EXPECT_EQ(history.entries.back().text, "คำสั่ง 2");
    history.remember("คำสั่ง 4", {"/store/x.jpg"});
    EXPECT_EQ(history.entries.size(), 6u);
    EXPECT_EQ(history.entries.front(), (CommandHistory::Entry{"คำสั่ง 4", {"x.jpg"}}));
    history.remember("บรรทัด\nสอง", {});
    EXPECT_EQ(history.entries.front().text, "บรรทัด สอง");
    EXPECT_EQ(CommandHistory::read(history.raw()), history);
}

TEST(CommandHistory, ReadsRawElseLegacy) {
    CommandHistory raw = CommandHistory::read(R"([{"text":"a","images":["x.jpg"]}])", "b");
    EXPECT_EQ(raw.entries, (std::vector<CommandHistory::Entry>{{"a", {"x.jpg"}}}));
    CommandHistory legacy = CommandHistory::read("", "one\n\ntwo\n");
    EXPECT_EQ(legacy.entries, (std::vector<CommandHistory::Entry>{{"one", {}}, {"two", {}}}));
    EXPECT_EQ(CommandHistory::read(R"([{"text":"a"}])", "c").entries, (std::vector<CommandHistory::Entry>{{"c", {}}}));
    EXPECT_EQ(CommandHistory{}.raw(), "[]");
    CommandHistory bad{{{std::string("\xFF"), {}}}};
    EXPECT_EQ(bad.raw(), "[]");
}

TEST(CommandHistory, ImagesStayInsideTheStore) {
    test::TempDir temp;
    writeFile(temp.path() / "a.jpg");
    CommandHistory::Entry entry{"t", {"a.jpg", "gone.jpg", "../a.jpg", ".."}};
    EXPECT_EQ(CommandHistory::images(entry, temp.path()), std::vector<fs::path>{temp.path() / "a.jpg"});
}

} // namespace
} // namespace rediv
