#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "document_builders.h"
#include "timeline/missing_source_lines.h"
#include "timeline/source_transcripts.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

class SourceTranscriptsFolder : public testing::Test {
protected:
    std::filesystem::path project;
    std::filesystem::path folder;

    void SetUp() override {
        project = std::filesystem::temp_directory_path() /
                  ("rediv-transcripts-" + std::to_string(::getpid()) + "-" + UUID::random().uuidString());
        folder = project / "analyze" / "transcripts";
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(project); }
    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
};

TEST_F(SourceTranscriptsFolder, ReadsWordsAndSkipsBadFiles) {
    write("Clip1.json", R"({"words": [], "words_raw": [{"text": "สวัสดี", "start": 1, "end": 2}]})");
    write("both.json", R"({"words": [{"text": "a", "start": 0, "end": 1}], "words_raw": [{"text": "b", "start": 0, "end": 1}]})");
    write("broken.json", R"({"words": [{"text": "a", "start": 0}]})");
    write("upper.JSON", R"({"words": [{"text": "x", "start": 0, "end": 1}]})");
    ASSERT_EQ(::mkfifo((folder / "fifo.json").c_str(), 0600), 0);
    const SourceTranscripts transcripts = SourceTranscripts::load(project);
    EXPECT_EQ(transcripts.text("CLIP1", 0, 5), "สวัสดี");
    EXPECT_EQ(transcripts.text("both", 0, 5), "a");
    EXPECT_EQ(transcripts.text("broken", 0, 5), std::nullopt);
    EXPECT_EQ(transcripts.text("upper", 0, 5), std::nullopt);
    EXPECT_EQ(transcripts.textForURL("file:///x/Clip1.mov", 0, 5), "สวัสดี");
}

TEST(SourceTranscripts, MissingFolderAndWindowsAndLimits) {
    EXPECT_TRUE(SourceTranscripts::load("/nonexistent/project").isEmpty());
    SourceTranscripts t;
    t.add("c", {{"ก", 4.99, 5.01}, {"ข", 5.5, 6}, {"ค", 6, 7}, {"ง", 7, 7.5}, {"จ", 7.5, 7.9}, {" ", 9, 10}});
    EXPECT_EQ(t.text("c", 5.0, 8.0, 4), "ขคงจ");
    EXPECT_EQ(t.text("c", 5.0, 8.0, 3), "ขคง\u2026");
    EXPECT_EQ(t.text("c", 5.0, 8.0, -1), "\u2026");
    EXPECT_EQ(t.text("c", 8.5, 11), std::nullopt);
}

TEST(SourceTranscripts, DecodeAnyBytes) {
    for (std::string_view bytes : {"", "[]", "{\"words\": 3}", "{\"words\": [1]}", "\xFF\xFE", "{\"words_raw\": null}"})
        EXPECT_FALSE(SourceTranscripts::decodeFile(bytes) && !SourceTranscripts::decodeFile(bytes)->empty()) << bytes;
}

OverlayItem caption(double start, double duration, const std::string& text = "ซับ") {
    OverlayItem item = OverlayItem::makeText(text, start, duration);
    item.kind = OverlayKind::caption;
    return item;
}

TEST(TimelineDocumentFillCaptions, Table) {
    struct Case {
        const char* name;
        double existingEnd;
        std::vector<TimeRange> spans;
        double candidateStart;
        std::size_t added;
    };
    const std::vector<Case> cases = {
        {"SmallOverlapAllowed", 10.04, {{9, 13}}, 10, 1},
        {"LargerOverlapSkipped", 10.06, {{9, 13}}, 10, 0},
        {"MiddleOutside", 9, {{9, 10.9}}, 10, 0},
        {"NoSpans", 9, {}, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineDocument d;
        OverlayItem existing = caption(8, c.existingEnd - 8);
        existing.fontName = "Look";
        d.overlays.push_back(existing);
        EXPECT_EQ(d.fillCaptions(c.spans, {caption(c.candidateStart, 2, "ใหม่")}), c.added);
        if (c.added == 1) {
            EXPECT_EQ(d.overlays.back().fontName, "Look");
            EXPECT_EQ(d.overlays.back().text, "ใหม่");
            EXPECT_NE(d.overlays.back().id, existing.id);
        }
    }
    TimelineDocument shifted;
    shifted.captionShift = -0.3;
    EXPECT_EQ(shifted.fillCaptions({{0, 5}}, {caption(0.1, 1)}), 1u);
    EXPECT_EQ(shifted.overlays.back().start, 0);
    TimelineDocument quiet;
    quiet.captionsFollowSpeech = false;
    EXPECT_EQ(quiet.fillCaptionsForRestoredFootage(TimelineDocument{}, {caption(0, 1)}), 0u);
}

TEST(MissingSourceLines, Lines) {
    using MissingSourceLines::Hit;
    EXPECT_TRUE(MissingSourceLines::lines({}).empty());
    EXPECT_EQ(MissingSourceLines::lines({{"file:///C:/clips/a.mp4", 12.34, "R"}}),
              (std::vector<std::string>{"• a.mp4 (ที่ 12.3 วิ) — R\n   /C:/clips"}));
    const std::vector<std::string> many = MissingSourceLines::lines({{"file:///clips/b.mp4", 40, "first"},
                                                                       {"file:///clips/a.mp4", 1, "a"},
                                                                       {"file:///clips/b.mp4", 7.26, "later"},
                                                                       {"file:///clips/b.mp4", 19, "last"}});
    ASSERT_EQ(many.size(), 2u);
    EXPECT_EQ(many[0], "• b.mp4 (3 จุด เริ่มที่ 7.3 วิ) — first\n   /clips");
}

} // namespace
} // namespace rediv
