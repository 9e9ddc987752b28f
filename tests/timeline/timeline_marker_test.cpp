#include "timeline/project_cover.h"
#include "timeline/timeline_marker.h"

#include <cmath>

#include "support/test_support.h"
#include "timeline/timeline_fixture.h"

namespace rediv {
namespace {

using test::decodeText;
using test::encodeText;

TEST(TimelineMarker, EveryKeyFallsBackOnItsOwn) {
    Result<TimelineMarker> empty = decodeText<TimelineMarker>("{}");
    ASSERT_OK(empty);
    EXPECT_EQ(empty->number, 0);
    EXPECT_TRUE(empty->isPoint());
    EXPECT_EQ(empty->label(), "#0 0:00");
    EXPECT_EQ(decodeText<TimelineMarker>(R"({"start":4})")->end, 4);
    EXPECT_EQ(decodeText<TimelineMarker>(R"({"start":4,"end":null})")->end, 4);
    Result<TimelineMarker> text = decodeText<TimelineMarker>(R"({"start":"4","end":6})");
    EXPECT_EQ(text->start, 0);
    EXPECT_EQ(text->end, 6);
    Result<TimelineMarker> badId = decodeText<TimelineMarker>(R"({"id":"nope","number":2})");
    EXPECT_EQ(badId->number, 2);
    EXPECT_NE(decodeText<TimelineMarker>(R"({"id":"nope","number":2})")->id, badId->id);
    EXPECT_EQ(decodeText<TimelineMarker>(R"({"number":1e300})")->number, 0);
    EXPECT_FALSE(decodeText<TimelineMarker>("[]").ok());
    EXPECT_FALSE(decodeText<TimelineMarker>(R"("m")").ok());
}

TEST(TimelineMarker, LabelsAndPoints) {
    TimelineMarker point{UUID::random(), 3, 65.4, 65.4, ""};
    EXPECT_EQ(point.label(), "#3 1:05");
    TimelineMarker range{UUID::random(), 2, 5.0, 12.9, "ตัดตรงนี้"};
    EXPECT_EQ(range.label(), "#2 0:05\u20130:12");
    EXPECT_TRUE((TimelineMarker{UUID::random(), 1, 1, 1.049, ""}).isPoint());
    EXPECT_FALSE((TimelineMarker{UUID::random(), 1, 1, 1.05, ""}).isPoint());
    EXPECT_FALSE((TimelineMarker{UUID::random(), 1, std::nan(""), 1, ""}).isPoint());
    test::expectRoundTrip(range);
}

TEST(TimelineMarker, IdsAreWrittenUpperCaseAndReadInAnyCase) {
    Result<TimelineMarker> marker =
        decodeText<TimelineMarker>(R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","number":1})");
    ASSERT_OK(marker);
    EXPECT_NE(encodeText(*marker).find("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), std::string::npos);
}

TEST(ProjectCover, FrameAndImageForms) {
    Result<ProjectCover> negative = decodeText<ProjectCover>(R"({"kind":"frame","time":-3})");
    ASSERT_OK(negative);
    EXPECT_EQ(encodeText(*negative), R"({"kind":"frame","time":0})");
    Result<ProjectCover> wrongCase = decodeText<ProjectCover>(R"({"kind":"Frame","time":1})");
    ASSERT_FALSE(wrongCase.ok());
    EXPECT_EQ(wrongCase.error().message, "unknown cover kind Frame");
    EXPECT_FALSE(decodeText<ProjectCover>(R"({"kind":"image"})").ok());
    EXPECT_FALSE(decodeText<ProjectCover>(R"({"kind":"frame","path":"a.jpg"})").ok());
    EXPECT_FALSE(decodeText<ProjectCover>(R"({"time":1})").ok());
    ProjectCover image = ProjectCover::image("covers/ปก.jpg");
    EXPECT_EQ(encodeText(image), R"({"kind":"image","path":"covers/ปก.jpg"})");
    test::expectRoundTrip(image);
    test::expectRoundTrip(ProjectCover::frame(12.5));
}

TEST(ProjectCover, TextsAndPaths) {
    ProjectCover image = ProjectCover::image("covers/a.jpg");
    EXPECT_FALSE(image.frameTime().has_value());
    EXPECT_TRUE(image.isImage());
    EXPECT_EQ(image.imageURL("file:///projects/p1"), "file:///projects/p1/covers/a.jpg");
    EXPECT_FALSE(ProjectCover::frame(1).imageURL("file:///p").has_value());
    EXPECT_EQ(ProjectCover::exportLine(image), "ปก: รูปที่เลือกเอง · จะบันทึกรูปปกคู่กับไฟล์");
    EXPECT_EQ(ProjectCover::exportLine(std::nullopt),
              "ปก: อัตโนมัติ (ไม่บันทึกรูปปก) — เลือกได้ที่ปุ่ม ปก หน้าแทร็กภาพหลัก");
    EXPECT_EQ(ProjectCover::frame(65).label(), "เฟรมที่ 1:05");
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{0, "0:00"},     {65, "1:05"},  {65.04, "1:05"}, {65.5, "1:05.5"}, {600, "10:00"},
                 {59.97, "1:00"}, {-5, "0:00"},  {61.3, "1:01.3"}, {NAN, "0:00"},  {INFINITY, "0:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(ProjectCover::clock(c.seconds), c.text);
    }
}

} // namespace
} // namespace rediv
