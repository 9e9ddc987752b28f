#include "cut/cut_edl.h"

#include <cmath>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

std::string wrap(const std::string& segments) { return R"({"segments": [)" + segments + "]}"; }

struct ReadCase {
    const char* name;
    std::string segment;
    std::optional<double> clipLength;
    bool kept;
    double start = 0;
    double end = 0;
    std::string note = "";
};

TEST(AICutImportReadEDL, ReadingRules) {
    const ReadCase cases[] = {
        {"Plain", R"({"clip":"a","source_start_ms":100,"source_end_ms":900})", std::nullopt, true, 0.1, 0.9},
        {"ThirtyMsIsTooShort", R"({"clip":"a","source_start_ms":100,"source_end_ms":130})", std::nullopt, false, 0, 0,
         "ช่วงที่ 1 (a): สั้นเกินไป/กลับด้าน"},
        {"ThirtyOneMsIsKept", R"({"clip":"a","source_start_ms":100,"source_end_ms":131})", std::nullopt, true, 0.1,
         0.131},
        {"Reversed", R"({"clip":"a","source_start_ms":900,"source_end_ms":100})", std::nullopt, false, 0, 0,
         "ช่วงที่ 1 (a): สั้นเกินไป/กลับด้าน"},
        {"TextBetweenBlanks", R"({"clip":"a","source_start_ms":" 150\t","source_end_ms":"1.5e3"})", std::nullopt,
         true, 0.15, 1.5},
        {"TextWithLineBreak", R"({"clip":"a","source_start_ms":"150\n","source_end_ms":900})", std::nullopt, false, 0,
         0, "ช่วงที่ 1 (a): เวลาต้นทางอ่านไม่ได้"},
        {"BooleanTime", R"({"clip":"a","source_start_ms":true,"source_end_ms":900})", std::nullopt, false, 0, 0,
         "ช่วงที่ 1 (a): เวลาต้นทางอ่านไม่ได้"},
        {"NaNText", R"({"clip":"a","source_start_ms":"nan","source_end_ms":900})", std::nullopt, false, 0, 0,
         "ช่วงที่ 1 (a): เวลาต้นทางอ่านไม่ได้"},
        {"HugeText", R"({"clip":"a","source_start_ms":"1e400","source_end_ms":900})", std::nullopt, false, 0, 0,
         "ช่วงที่ 1 (a): เวลาต้นทางอ่านไม่ได้"},
        {"InfiniteLength", R"({"clip":"a","source_start_ms":-1e308,"source_end_ms":1e308})", std::nullopt, false, 0,
         0, "ช่วงที่ 1 (a): เวลาต้นทางอ่านไม่ได้"},
        {"NoClip", R"({"source_start_ms":0,"source_end_ms":900})", std::nullopt, false, 0, 0,
         "ช่วงที่ 1: ไม่มีชื่อคลิป"},
        {"BlankClip", R"({"clip":" \n","source_start_ms":0,"source_end_ms":900})", std::nullopt, false, 0, 0,
         "ช่วงที่ 1: ไม่มีชื่อคลิป"},
        {"NotAnObject", R"(7)", std::nullopt, false, 0, 0, "ช่วงที่ 1: ไม่มีชื่อคลิป"},
        {"BeforeTheStart", R"({"clip":"a","source_start_ms":-200,"source_end_ms":800})", std::nullopt, true, 0, 1.0},
        {"PastTheEnd", R"({"clip":"a","source_start_ms":700,"source_end_ms":900})", 0.8, true, 0.6, 0.8},
        {"LongerThanTheClip", R"({"clip":"a","source_start_ms":100,"source_end_ms":900})", 0.5, true, 0, 0.5},
        {"UnknownLength", R"({"clip":"a","source_start_ms":700,"source_end_ms":900})", std::nullopt, true, 0.7, 0.9},
        {"TinyLength", R"({"clip":"a","source_start_ms":700,"source_end_ms":900})", 0.03, true, 0.7, 0.9},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto reading = AICutImport::readEDL(wrap(c.segment), [&](const std::string&) { return c.clipLength; });
        ASSERT_TRUE(reading.has_value());
        if (!c.kept) {
            EXPECT_TRUE(reading->segments.empty());
            EXPECT_EQ(reading->skipped, std::vector<std::string>{c.note});
            continue;
        }
        ASSERT_EQ(reading->segments.size(), 1u);
        EXPECT_NEAR(reading->segments[0].sourceStart, c.start, 1e-9);
        EXPECT_NEAR(reading->segments[0].sourceEnd, c.end, 1e-9);
    }
}

TEST(AICutImportReadEDL, KeepsTheAgentsFields) {
    auto reading = AICutImport::readEDL(
        R"([{"clip":" a","source_start_ms":-200,"source_end_ms":800,"target_start_ms":"500","beat":" hook",
             "agent_target_start_ms":40}, {"clip":"b","source_start_ms":0,"source_end_ms":100,"beat":"  "}])");
    ASSERT_TRUE(reading && reading->segments.size() == 2);
    const AICutImport::Seg& seg = reading->segments[0];
    EXPECT_EQ(seg.clip, " a");
    EXPECT_EQ(seg.targetStart, 0.5);
    EXPECT_EQ(seg.beat, " hook");
    EXPECT_EQ(seg.agentDuration, 1.0);
    EXPECT_EQ(seg.agentTargetStart, 0.04);
    EXPECT_EQ(reading->segments[1].beat, std::nullopt);
}

TEST(AICutImportReadEDL, FilesWithoutSegmentsGiveNothing) {
    for (std::string_view bytes : {"not json", "{}", R"({"segments": {}})", "5", R"("x")"})
        EXPECT_FALSE(AICutImport::readEDL(bytes).has_value()) << bytes;
    EXPECT_FALSE(AICutImport::readEDL(std::nullopt).has_value());
    std::string deep(100000, '[');
    EXPECT_FALSE(AICutImport::readEDL(deep).has_value());
}

TEST(CutEDL, LoadOrdersFiltersAndLaysBackToBack) {
    const std::string three = R"({"clip":"a","source_start_ms":0,"source_end_ms":2000,"target_start_ms":500},
        {"clip":"b","source_start_ms":0,"source_end_ms":3000,"target_start_ms":0},
        {"clip":"c","source_start_ms":1000,"source_end_ms":2500,"target_start_ms":500})";
    auto sorted = CutEDL::fromBytes(wrap(three));
    ASSERT_OK(sorted);
    ASSERT_EQ(sorted->size(), 3u);
    EXPECT_EQ((*sorted)[0], (CutEDL::Segment{"b", 0, 3, 0, std::nullopt}));
    EXPECT_EQ((*sorted)[1], (CutEDL::Segment{"a", 0, 2, 3, std::nullopt}));
    EXPECT_EQ((*sorted)[2], (CutEDL::Segment{"c", 1, 2.5, 5, std::nullopt}));

    auto fileOrder = CutEDL::fromBytes(
        "[" + three + R"(, {"clip":"d","source_start_ms":0,"source_end_ms":100}])");
    ASSERT_OK(fileOrder);
    EXPECT_EQ((*fileOrder)[0].clip, "a");

    auto known = CutEDL::fromBytes(
        wrap(R"({"clip":"a.mp4","source_start_ms":0,"source_end_ms":100},{"clip":"A.mp4","source_start_ms":0,"source_end_ms":100})"),
        std::set<std::string>{"a.mp4"});
    ASSERT_OK(known);
    EXPECT_EQ(known->size(), 1u);
}

TEST(CutEDL, LoadFailures) {
    test::TempDir dir;
    EXPECT_ERROR(CutEDL::load(dir / "missing.json"), ErrorCode::Io);
    for (std::string_view bytes : {R"({"segments": []})", "[]", "{", R"({"segments": {}})"})
        EXPECT_EQ(CutEDL::fromBytes(bytes).error().message, "cut/edl.json ไม่มี segments") << bytes;
    auto none = CutEDL::fromBytes(wrap(R"({"clip":"a","source_start_ms":0,"source_end_ms":100})"),
                                  std::set<std::string>{});
    EXPECT_EQ(none.error().message, "cut/edl.json ไม่มีช่วงที่ใช้ได้");
}

TEST(CutEDL, SegmentTimesAndTheAssemblyFile) {
    CutEDL::Segment ramp{"a", 10, 20, 5, SegmentTimeMap::constant(4.0, 2.5)};
    EXPECT_DOUBLE_EQ(ramp.targetEnd(), 9.0);
    EXPECT_DOUBLE_EQ(ramp.target(12.5), 6.0);
    CutEDL::Segment plain{"a", 10, 20, 5, std::nullopt};
    EXPECT_DOUBLE_EQ(plain.target(8), 3);

    test::TempDir dir;
    ASSERT_OK(CutEDL::writeAssembly({{"a", 0.0025, 1.5, 0, std::nullopt}}, dir / "edl-assembly.json"));
    EXPECT_EQ(test::readFile(dir / "edl-assembly.json"),
              "{\n  \"segments\": [\n    {\n      \"source_start_ms\": 3,\n      \"source_end_ms\": 1500,\n"
              "      \"target_start_ms\": 0,\n      \"target_end_ms\": 1498,\n      \"clip\": \"a\"\n    }\n  ]\n}");
    test::writeFile(dir / "keep.json", "old");
    EXPECT_FALSE(CutEDL::writeAssembly({{"a", 0, NAN, 0, std::nullopt}}, dir / "keep.json"));
    EXPECT_EQ(test::readFile(dir / "keep.json"), "old");
}

} // namespace
} // namespace rediv
