#include "words/headless_transcription.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "words/stt_settings.h"
#include "words/word_memory.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

class HeadlessTranscriptionTest : public testing::Test {
protected:
    void SetUp() override {
        STTSettingsFile::setOverrideFile(m_dir / "stt-settings.json");
        m_env = {m_dir / "kit", m_dir / "data" / "word-memory.json"};
    }
    void TearDown() override { STTSettingsFile::setOverrideFile(std::nullopt); }

    JSONValue call(const std::string& request) {
        return HeadlessTranscription::handle(parseJSON(request).value(), m_env);
    }
    std::string line(const std::string& request) { return HeadlessTranscription::replyLine(call(request)); }

    test::TempDir m_dir;
    HeadlessTranscription::Env m_env;
};

TEST_F(HeadlessTranscriptionTest, SettingsSetWritesOnlyBooleans) {
    JSONValue reply = call(R"({"op":"settings.set","fast":true,"localFirst":"no"})");
    EXPECT_EQ(*reply.find("ok"), JSONValue(true));
    EXPECT_EQ(*reply.find("fast"), JSONValue(true));
    EXPECT_EQ(*reply.find("localFirst"), JSONValue(true));
    EXPECT_EQ(*reply.find("type"), JSONValue("transcription"));
    EXPECT_EQ(reply.find("local")->find("ready")->asBool(), false);
    EXPECT_EQ(test::readFile(m_dir / "stt-settings.json"), "{\n  \"rediv.stt.fast\": true\n}");
}

TEST_F(HeadlessTranscriptionTest, RecordKeepsWorthyCorrectionsOnly) {
    const std::string before = line(R"({"op":"memory.record","from":"ab c","to":"abc"})");
    EXPECT_EQ(before, "{\"kept\":false,\"memory\":[],\"ok\":true,\"set\":null,\"type\":\"transcription\"}\n");
    EXPECT_FALSE(fs::exists(m_env.memoryFile));

    EXPECT_EQ(line(R"({"op":"memory.record","from":" ทำมะดา ","to":"ธรรมดา","near":["a",3,"b"]})"),
              "{\"kept\":true,\"memory\":[{\"count\":1,\"from\":\"ทำมะดา\",\"near\":[\"a\",\"b\"],\"to\":\"ธรรมดา\"}],"
              "\"ok\":true,\"set\":\"general\",\"type\":\"transcription\"}\n");
    // Undoing it removes the fix and still answers "general".
    JSONValue undo = call(R"({"op":"memory.record","from":"ธรรมดา","to":"ทำมะดา"})");
    EXPECT_EQ(*undo.find("set"), JSONValue("general"));
    EXPECT_TRUE(undo.find("memory")->asArray().empty());
}

TEST_F(HeadlessTranscriptionTest, RecordIntoAProjectSetThatIsGoneGoesToGeneral) {
    test::writeFile(m_dir / "p" / "project.json", R"({"wordSets":{"recordTo":"deleted"}})");
    JSONValue reply = call(R"({"op":"memory.record","from":"กาแฟฟ","to":"กาแฟ","projectDir":")" +
                           (m_dir / "p").string() + "\"}");
    EXPECT_EQ(*reply.find("set"), JSONValue("general"));
}

TEST_F(HeadlessTranscriptionTest, FailuresAnswerOkFalseWithTheThaiText) {
    ASSERT_OK(WordMemory::save({WordFix{"ab", "cd", 1, {}, {}}}, m_env.memoryFile));
    struct Case {
        const char* request;
        std::string message;
    } cases[] = {
        {R"({"op":"nope"})", "ไม่รู้จักคำสั่ง nope"},
        {R"({"op":"memory.record","from":"  ","to":"x"})", "ต้องมีคำเดิมและคำที่แก้"},
        {R"({"op":"memory.remove","from":"ab ","to":"cd"})", "ไม่พบคำนี้ในรายการ"},
        {R"({"op":"words"})", "ไม่มี projectDir"},
        {R"({"op":"words","projectDir":"/nowhere"})", "ไม่พบโปรเจกต์ในโฟลเดอร์นี้ (ไม่มี project.json): /nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        const JSONValue reply = call(c.request);
        EXPECT_EQ(reply, (JSONValue(JSONValue::Object{
                             {"ok", false}, {"message", c.message}, {"type", "transcription"}})));
    }
    JSONValue removed = call(R"({"op":"memory.remove","from":"ab","to":"cd"})");
    EXPECT_TRUE(removed.find("memory")->asArray().empty());
}

TEST_F(HeadlessTranscriptionTest, AFailedWriteIsNotReportedAsSuccess) {
    test::writeFile(m_dir / "data", "a file where the data folder should be");
    const JSONValue reply = call(R"({"op":"memory.record","from":"ทำมะดา","to":"ธรรมดา"})");
    EXPECT_EQ(*reply.find("ok"), JSONValue(false));
    EXPECT_TRUE(reply.find("message")->asString().starts_with("บันทึกชุดคำไม่สำเร็จ: "));
}

TEST_F(HeadlessTranscriptionTest, WordsOfTheCutTranscript) {
    const fs::path project = m_dir / "p";
    test::writeFile(project / "project.json", "{}");
    JSONValue none = call(R"({"op":"words","projectDir":")" + project.string() + "\"}");
    EXPECT_EQ(*none.find("source"), JSONValue(nullptr));
    EXPECT_EQ(*none.find("message"), JSONValue("ยังไม่มีบทพูดของการตัดนี้ — ตัดด้วย AI ก่อน"));

    test::writeFile(project / "cut" / "words" / "final.json",
                    R"({"groups":[{"text":"สวัสดี","start":0.0625,"end":2.5,)"
                    R"("tokens":[{"text":"สวัสดี","start":0.0625,"end":2.5}]}]})");
    JSONValue words = call(R"({"op":"words","projectDir":")" + project.string() + "\"}");
    ASSERT_EQ(*words.find("ok"), JSONValue(true));
    const JSONValue& group = words.find("groups")->asArray().at(0);
    EXPECT_EQ(*group.find("startMs"), JSONValue(63));
    EXPECT_EQ(*group.find("endMs"), JSONValue(2500));
    EXPECT_EQ(*group.find("tokens")->asArray().at(0).find("estimated"), JSONValue(false));

    test::writeFile(project / "cut" / "words" / "final.json", "[");
    JSONValue bad = call(R"({"op":"words","projectDir":")" + project.string() + "\"}");
    EXPECT_TRUE(bad.find("message")->asString().starts_with("อ่านบทพูด (final.json) ไม่ได้: "));
}

TEST(HeadlessTranscriptionCLI, AnswersOneLineAndExitsByOk) {
    test::TempDir home;
    const std::vector<std::string> env = {"HOME=" + home.path().string(),
                                          "XDG_DATA_HOME=" + (home / "data").string()};
    test::RunOutput empty = test::runProgram({test::coreBinary().string(), "--transcription"}, "", env);
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_TRUE(empty.out.starts_with("{\"fast\":false,\"local\":{")) << empty.out;
    EXPECT_EQ(std::count(empty.out.begin(), empty.out.end(), '\n'), 1);

    test::RunOutput bad = test::runProgram({test::coreBinary().string(), "--transcription"},
                                           "{\"op\":\"x\"}\nignored", env);
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "{\"message\":\"ไม่รู้จักคำสั่ง x\",\"ok\":false,\"type\":\"transcription\"}\n");

    test::RunOutput deep = test::runProgram({test::coreBinary().string(), "--transcription"},
                                            std::string(100000, '[') + "\n", env);
    EXPECT_EQ(deep.status, 0);
}

} // namespace
} // namespace rediv
