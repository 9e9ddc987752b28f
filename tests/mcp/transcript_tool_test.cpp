#include "mcp/transcript_tool.h"

#include "support/test_support.h"

namespace rediv {
namespace {

using namespace TranscriptTool;

std::string textOf(const MCPToolResult& result) {
    EXPECT_EQ(result.content.size(), 1u);
    return result.content.empty() ? "" : result.content[0].text;
}

class TranscriptToolTest : public testing::Test {
protected:
    Request request() const { return Request{"p1", m_dir.path(), std::nullopt, std::nullopt, true, "text"}; }
    void write(const std::string& relative, const std::string& content) { test::writeFile(m_dir / relative, content); }
    test::TempDir m_dir;
};

TEST_F(TranscriptToolTest, RefusesClipNamesThatCouldLeaveTheProject) {
    for (const char* name : {"../x", "a/b", ".hidden", "a\\b", "a\x01" "b", "a\nb"}) {
        SCOPED_TRACE(name);
        Request r = request();
        r.clip = name;
        MCPToolResult result = getTranscript(r);
        EXPECT_TRUE(result.isError);
        EXPECT_EQ(textOf(result), std::string("ชื่อคลิปไม่ถูกต้อง: ") + name);
    }
}

// An empty name and a transcript that is a link (which could lead out of the
// project) both answer with the not-found text; a hidden ".json" is not read.
TEST_F(TranscriptToolTest, EmptyNamesAndLinkedTranscriptsAreNotFound) {
    write("analyze/transcripts/IMG_1.json", R"([{"text":"ของจริง","start":0,"end":1}])");
    write("work/words/.json", R"([{"text":"ซ่อน","start":0,"end":1}])");
    test::TempDir outside;
    test::writeFile(outside / "secret.json", R"([{"text":"ความลับ","start":0,"end":1}])");
    std::filesystem::create_symlink(outside / "secret.json", m_dir / "work/words/IMG_2.json");
    for (const char* name : {"", "IMG_2"}) {
        SCOPED_TRACE(name);
        Request r = request();
        r.clip = name;
        MCPToolResult result = getTranscript(r);
        EXPECT_TRUE(result.isError);
        EXPECT_EQ(textOf(result), "ไม่มีบทพูดของคลิป " + std::string(name) + " — คลิปที่มี: IMG_1");
    }
}

TEST_F(TranscriptToolTest, ClipPrefersWorkWordsAndReadsTimesFromEitherForm) {
    write("work/words/IMG_1.json",
          R"({"groups":[],"segments":[{"text":"สวัสดี","start":1.2,"end":3.4},)"
          R"({"text":"ครับ","timeline_start_ms":500,"end":2},{"text":"ไม่มีเวลา"},{"no":"text"}]})");
    write("analyze/transcripts/IMG_1.json", R"([{"text":"other","start":0,"end":1}])");
    Request r = request();
    r.clip = "IMG_1";
    MCPToolResult result = getTranscript(r);
    EXPECT_FALSE(result.isError);
    EXPECT_EQ(textOf(result), "คลิป IMG_1 · เวลาในไฟล์ต้นฉบับ (source ms)\n[1200–3400] สวัสดี\n[500–2000] ครับ\n[0–0] ไม่มีเวลา");
}

TEST_F(TranscriptToolTest, MissingClipListsTheClipsThatHaveTranscripts) {
    write("analyze/transcripts/a.json", "[]");
    write("work/words/a.json", "[]");
    write("work/words/b.json", "[]");
    write("work/words/notes.txt", "x");
    EXPECT_EQ(transcriptClips(m_dir.path()), (std::vector<std::string>{"a", "b"}));
    Request r = request();
    r.clip = "c";
    EXPECT_EQ(textOf(getTranscript(r)), "ไม่มีบทพูดของคลิป c — คลิปที่มี: a, b");
}

TEST_F(TranscriptToolTest, CutsTextAnswersWithANoteOfWhatIsLeft) {
    write("t.json", R"([{"text":"abcd","start":0,"end":1},{"text":"efgh","start":1,"end":2},)"
                    R"({"text":"ijkl","start":2,"end":3}])");
    // "[0–1000] abcd" is 13 characters, 14 with its line break.
    EXPECT_EQ(textOf(transcriptFile(m_dir / "t.json", "text", "L", 20)),
              "L\n[0–1000] abcd\n…(ตัดท้าย เหลืออีก 2 บรรทัด — ใช้ format json)");
}

TEST_F(TranscriptToolTest, JsonAnswerIsThePrettyFileCutAtFourTimesTheLimit) {
    write("t.json", R"({"text":"ก่อนหน้า"})");
    EXPECT_EQ(textOf(transcriptFile(m_dir / "t.json", "json", "L", 1000)), "{\n  \"text\": \"ก่อนหน้า\"\n}");
    EXPECT_EQ(textOf(transcriptFile(m_dir / "t.json", "json", "L", 2)), "{\n  \"tex\n…(ตัดท้าย)");
    EXPECT_EQ(textOf(transcriptFile(m_dir / "t.json", "text", "L", 100)), "L\nก่อนหน้า");
    write("bad.json", "{");
    MCPToolResult bad = transcriptFile(m_dir / "bad.json", "text", "L", 100);
    EXPECT_TRUE(bad.isError);
    EXPECT_EQ(textOf(bad), "อ่าน " + (m_dir / "bad.json").string() + " ไม่ได้");
}

TEST_F(TranscriptToolTest, TimelineCaptionsComeSortedByStartKeepingTies) {
    Request r = request();
    r.timelineCaptions = std::vector<Caption>{{2, 1, "ค"}, {0.5, 0.25, "ก"}, {0.5, 1, "ข"}};
    EXPECT_EQ(textOf(getTranscript(r)), "ซับบนไทม์ไลน์ที่บันทึกไว้ (timeline ms)\n[500–750] ก\n[500–1500] ข\n[2000–3000] ค");
    r.format = "json";
    MCPToolResult json = getTranscript(r);
    ASSERT_TRUE(json.structuredContent);
    EXPECT_EQ(MCPJSONOps::line(*json.structuredContent),
              R"({"captions":[{"end_ms":750,"start_ms":500,"text":"ก"},{"end_ms":1500,"start_ms":500,"text":"ข"},)"
              R"({"end_ms":3000,"start_ms":2000,"text":"ค"}],"source":"project.json timeline captions"})");
}

TEST_F(TranscriptToolTest, WithoutCaptionsFallsBackToCutWordsThenFails) {
    write("analyze/transcripts/a.json", "[]");
    Request r = request();
    r.timelineCaptions = std::vector<Caption>{};
    MCPToolResult none = getTranscript(r);
    EXPECT_TRUE(none.isError);
    EXPECT_EQ(textOf(none), "โปรเจกต์ p1 ไม่มีซับบนไทม์ไลน์และไม่มี cut/words — ลองระบุ clip (มี: a)");
    write("cut/words/final.json", R"([{"text":"x","start":1,"end":2}])");
    EXPECT_EQ(textOf(getTranscript(r)),
              "final.json · เวลาในคลิปที่ตัดแล้ว (อาจไม่ตรงกับการแก้ด้วยมือหลังจากนั้น)\n[1000–2000] x");
    r.timeline = false;
    EXPECT_EQ(MCPJSONOps::line(*getTranscript(r).structuredContent), R"({"clips":["a"]})");
}

} // namespace
} // namespace rediv
