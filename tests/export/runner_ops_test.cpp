#include "export/runner_ops.h"

#include <gtest/gtest.h>

#include "base/json_value.h"

namespace rediv {
namespace {

using namespace FFmpegExport;

TEST(RunnerOps, FilterScriptReplacesTheInlineGraphPerDialect) {
    const std::vector<std::string> args{"-i", "a.mp4", "-filter_complex", "[0:v]null[vout]", "out.mp4"};
    EXPECT_EQ(withFilterScript(args, "/w/g.txt", FFmpegDialect::modern()),
              (std::vector<std::string>{"-i", "a.mp4", "-/filter_complex", "/w/g.txt", "out.mp4"}));
    EXPECT_EQ(withFilterScript(args, "/w/g.txt", FFmpegDialect::debian51()),
              (std::vector<std::string>{"-i", "a.mp4", "-filter_complex_script", "/w/g.txt", "out.mp4"}));
    const std::vector<std::string> last{"-filter_complex"};
    EXPECT_EQ(withFilterScript(last, "/w/g.txt", FFmpegDialect::modern()), last);
}

TEST(RunnerOps, DialectFromVersionText) {
    EXPECT_EQ(FFmpegDialect::fromVersionText("ffmpeg version 5.1.6-0+deb12u1 Copyright"), FFmpegDialect::debian51());
    EXPECT_EQ(FFmpegDialect::fromVersionText("ffmpeg version 7.1 Copyright"), FFmpegDialect::modern());
    EXPECT_EQ(FFmpegDialect::fromVersionText("ffmpeg version n7.0.2"), FFmpegDialect::modern());
    EXPECT_EQ(FFmpegDialect::fromVersionText("ffmpeg version N-111-gabc"), FFmpegDialect::debian51());
    EXPECT_EQ(FFmpegDialect::fromVersionText(""), FFmpegDialect::debian51());
}

TEST(RunnerOps, ErrorLinesKeepTheLastThreeTellingLines) {
    struct Row {
        std::string in;
        std::string out;
    };
    const std::string longLine = "Error " + std::string(300, 'x');
    const Row rows[] = {
        {"", "ffmpeg จบโดยไม่บอกเหตุผล"},
        {"  \r\n\t\n", "ffmpeg จบโดยไม่บอกเหตุผล"},
        {"a\r\nb\nc\nd\n", "b\nc\nd"},
        {"one\nError opening\ninfo\nInvalid data\nfoo: not found\nbar failed\n", "Invalid data\nfoo: not found\nbar failed"},
        {"x\n[in] Cannot allocate memory\n",
         "หน่วยความจำเครื่องไม่พอสำหรับขนาดนี้ — ลองส่งออกที่ความละเอียดต่ำลง (เช่น 1440p) "
         "หรือปิดโปรแกรมอื่นก่อน (ffmpeg: Cannot allocate memory)"},
        {longLine, "…" + std::string(200, 'x')},
        {"bad \xff byte error", "bad \xEF\xBF\xBD byte error"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        EXPECT_EQ(errorLines(row.in), row.out);
    }
    // Characters, not bytes: 241 Thai letters are shortened, 240 are not.
    std::string thai;
    for (int i = 0; i < 240; ++i)
        thai += "ก";
    EXPECT_EQ(errorLines(thai), thai);
    EXPECT_EQ(errorLines(thai + "ข").substr(0, 3), "…");
    // What comes out is valid UTF-8, so it can be written as JSON.
    EXPECT_TRUE(writeJSON(JSONValue(errorLines("a \xc3 error\n"))).ok());
}

TEST(RunnerOps, LastJSONTakesTheStringMembersOfTheLastObject) {
    const auto report = lastJSON("junk {\"a\":\"1\"}\n[Parsed_loudnorm]\n{\n\"input_i\" : \"-23.5\",\n\"n\": 3\n}\n");
    ASSERT_TRUE(report);
    EXPECT_EQ(*report, (std::map<std::string, std::string>{{"input_i", "-23.5"}}));
    EXPECT_FALSE(lastJSON("no object"));
    EXPECT_FALSE(lastJSON("} {"));
    EXPECT_FALSE(lastJSON("{\"a\": }"));
}

} // namespace
} // namespace rediv
