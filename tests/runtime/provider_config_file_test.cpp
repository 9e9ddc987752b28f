#include "runtime/provider_config_file.h"

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

struct ProviderConfigFileTest : ::testing::Test {
    test::TempDir dir;
    fs::path file = dir / "rt" / "config.json";
    void SetUp() override { ProviderConfigFile::setOverrideURL(file); }
    void TearDown() override { ProviderConfigFile::setOverrideURL(std::nullopt); }
    JSONValue saved() { return *parseJSON(test::readFile(file)); }
};

TEST_F(ProviderConfigFileTest, FirstChoiceCreatesTheFileWithoutBackup) {
    EXPECT_TRUE(ProviderConfigFile::chain(GenerationTask::video).empty());
    ASSERT_OK(ProviderConfigFile::choose("gemini_veo31_fast", GenerationTask::video));
    EXPECT_EQ(saved(), *parseJSON(R"({"providers":{"video_gen":{"best_of":1,"chain":["gemini_veo31_fast"]}}})"));
    EXPECT_FALSE(fs::exists(dir / "rt" / "config.json.orvexbak"));
    EXPECT_TRUE(test::readFile(file).ends_with("}\n"));
}

TEST_F(ProviderConfigFileTest, ChoiceMovesToTheFrontAndKeepsEverythingElse) {
    fs::create_directories(file.parent_path());
    test::writeFile(file, R"({"other":{"x":[1,2]},"providers":{"image":{"best_of":3,"chain":["a",7,"b","c"]}}})");
    EXPECT_EQ(ProviderConfigFile::chain(GenerationTask::image), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_OK(ProviderConfigFile::choose("b", GenerationTask::image));
    EXPECT_EQ(saved(), *parseJSON(R"({"other":{"x":[1,2]},"providers":{"image":{"best_of":3,"chain":["b","a","c"]}}})"));
    EXPECT_TRUE(fs::exists(dir / "rt" / "config.json.orvexbak"));
}

TEST_F(ProviderConfigFileTest, ChainIsCutToTwelve) {
    for (int i = 0; i < 12; ++i)
        ASSERT_OK(ProviderConfigFile::choose("old" + std::to_string(i), GenerationTask::image));
    ASSERT_OK(ProviderConfigFile::choose("new", GenerationTask::image));
    auto chain = ProviderConfigFile::chain(GenerationTask::image);
    ASSERT_EQ(chain.size(), 12u);
    EXPECT_EQ(chain.front(), "new");
    EXPECT_EQ(chain.back(), "old1");
}

TEST_F(ProviderConfigFileTest, FilesThatAreNotWhatTheyMustBeAreNeverOverwritten) {
    fs::create_directories(file.parent_path());
    struct Case {
        const char* content;
        const char* detail;
    };
    for (const Case& c : {Case{"[1]", "ไม่ใช่ JSON object"}, Case{"{bad", "JSON ไม่ถูกต้อง"},
                          Case{R"({"providers":[]})", "providers ไม่ใช่ object"},
                          Case{R"({"providers":{"video_gen":"x"}})", "providers.video_gen ไม่ใช่ object"}}) {
        SCOPED_TRACE(c.content);
        test::writeFile(file, c.content);
        Result<void> refused = ProviderConfigFile::choose("x", GenerationTask::video);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().message, ProviderConfigFile::unreadable(c.detail).message);
        EXPECT_EQ(test::readFile(file), c.content);
    }
    EXPECT_EQ(ProviderConfigFile::unreadable("ไม่ใช่ JSON object").message,
              "อ่าน " + file.string() +
                  " ไม่ได้ (ไม่ใช่ JSON object) — ไม่ได้บันทึก เพื่อไม่ให้ค่าอื่นในไฟล์หาย "
                  "แก้ไฟล์ให้เป็น JSON ที่ถูกต้องก่อน หรือตั้งค่าใน Doroz Orariv");
    test::writeFile(file, " \n\t ");
    EXPECT_EQ(*ProviderConfigFile::readForRewrite(), JSONValue::object());
}

TEST(ProviderOption, BahtLabels) {
    const auto& images = GenerationTask(GenerationTask::image).options();
    EXPECT_EQ(images.front().bahtLabel(), "~฿0.7/ภาพ");
    const auto& videos = GenerationTask(GenerationTask::video).options();
    EXPECT_EQ(videos[2].name, "Veo 3.1");
    EXPECT_EQ(videos[2].bahtLabel(), "~฿13.2/วินาที (คลิป 4 วิ ~฿53)");
    EXPECT_EQ(images.size(), 7u);
    EXPECT_EQ(GenerationTask(GenerationTask::video).rawValue(), "video_gen");
}

} // namespace
} // namespace rediv
