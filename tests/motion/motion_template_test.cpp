#include "motion/motion_template.h"

#include <fstream>

#include <gtest/gtest.h>

#include "base/url.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using Kind = MotionVariable::Kind;

MotionVariable slot(std::string id, Kind kind, JSONValue defaultValue = JSONValue()) {
    MotionVariable v;
    v.label = "ช่อง " + id;
    v.id = std::move(id);
    v.type = kind;
    v.defaultValue = std::move(defaultValue);
    return v;
}

TEST(MotionTemplate, ValidateExplainsEveryProblem) {
    MotionTemplate t;
    MotionVariable title = slot("title", Kind::string);
    title.maxLength = 3;
    MotionVariable count = slot("count", Kind::number);
    count.min = 1.5;
    count.max = 10;
    MotionVariable pick = slot("pick", Kind::enumeration);
    pick.options = std::vector<MotionVariable::Option>{};
    t.variables = {title, count, slot("tint", Kind::color), slot("on", Kind::boolean), pick,
                   slot("photo", Kind::image), slot("free", Kind::enumeration)};
    EXPECT_TRUE(t.validate({}).empty());
    EXPECT_TRUE(t.validate({{"title", "ก้าว"}, {"count", 2}, {"free", "อะไรก็ได้"}}).empty());
    EXPECT_EQ(t.validate({{"zeta", 1}, {"alpha", 1}, {"title", "abcd"}, {"count", 12}, {"tint", "#abcd"},
                          {"on", 1}, {"pick", "x"}, {"photo", "a/../../b.png"}}),
              (std::vector<std::string>{"เทมเพลตนี้ไม่มีช่อง \"alpha\"", "เทมเพลตนี้ไม่มีช่อง \"zeta\"",
                                        "ช่อง title: ยาวเกิน 3 ตัวอักษร (ตอนนี้ 4)", "ช่อง count: เกิน 10",
                                        "ช่อง tint: สีต้องเป็นรหัส #RRGGBB",
                                        "ช่อง on: ชนิดข้อมูลไม่ตรง (ต้องเป็น boolean)",
                                        "ช่อง pick: ไม่มีตัวเลือก \"x\"",
                                        "ช่อง photo: ต้องเป็นไฟล์ภายในเทมเพลต (เลือกภาพผ่านช่องรูปภาพ)"}));
    EXPECT_EQ(t.validate({{"count", 1}}), (std::vector<std::string>{"ช่อง count: ต่ำกว่า 1.5"}));
    EXPECT_EQ(t.validate({{"count", "5"}}),
              (std::vector<std::string>{"ช่อง count: ชนิดข้อมูลไม่ตรง (ต้องเป็น number)"}));
}

TEST(MotionTemplate, PicturesMustStayInsideTheTemplate) {
    MotionTemplate t;
    t.variables = {slot("photo", Kind::image)};
    for (const char* inside : {"pics/a.png", "", "a..b.png"})
        EXPECT_TRUE(t.validate({{"photo", inside}}).empty()) << inside;
    for (const char* outside : {"/a.png", "~/a.png", "../a.png", "a/../../b.png", "a\\..\\..\\b.png",
                                "https://x.test/a.png", "\\a.png"})
        EXPECT_EQ(t.validate({{"photo", outside}}).size(), 1u) << outside;
}

TEST(MotionTemplate, HexColours) {
    for (const char* yes : {"#abc", "ABCDEF", "#A1b2C3", "ＦＦ０"})
        EXPECT_TRUE(MotionTemplate::isHexColor(yes)) << yes;
    for (const char* no : {"#abcd", "##abc", "#ggg", "", "red"})
        EXPECT_FALSE(MotionTemplate::isHexColor(no)) << no;
}

TEST(MotionTemplate, ResolvedValuesFillDefaultsAndKeepGivenOnes) {
    MotionTemplate t;
    t.variables = {slot("title", Kind::string, "ชื่อ"), slot("count", Kind::number, 3)};
    EXPECT_EQ(t.resolvedValues(), (MotionTemplate::Values{{"count", 3}, {"title", "ชื่อ"}}));
    EXPECT_EQ(t.resolvedValues({{"title", JSONValue()}, {"other", 1}}),
              (MotionTemplate::Values{{"count", 3}, {"title", JSONValue()}}));
}

TEST(MotionTemplate, SpecialSlotsNeedTheirKind) {
    MotionTemplate t;
    t.variables = {slot("transparent", Kind::string), slot("photo", Kind::image), slot("photoFocus", Kind::number),
                   slot("photoScale", Kind::string), slot("photoScale", Kind::number), slot("photoX", Kind::number),
                   slot("focus", Kind::string)};
    EXPECT_FALSE(t.transparencyVariable());
    EXPECT_EQ(t.placementVariableIDs(), (std::set<std::string>{"photoScale"}));
    EXPECT_EQ(t.sharedFocusVariable()->id, "focus");
    t.transparentVar = "bg";
    t.variables.push_back(slot("bg", Kind::boolean));
    EXPECT_EQ(t.transparencyVariable()->id, "bg");
}

TEST(MotionTiming, ReadsTheSidecarStrictly) {
    struct Case {
        const char* sidecar;
        std::optional<MotionTiming> want;
    };
    const Case cases[] = {
        {R"({"timing":{"min":2,"max":8}})", MotionTiming{MotionTiming::Mode::hold, 0, 0, 2, 8}},
        {R"({"timing":{"mode":"loop","in":0.5,"out":1,"min":2,"max":8}})",
         MotionTiming{MotionTiming::Mode::loop, 0.5, 1, 2, 8}},
        {R"({"timing":{"mode":"spin","min":2,"max":8}})", MotionTiming{MotionTiming::Mode::hold, 0, 0, 2, 8}},
        {R"({"timing":{"min":2}})", std::nullopt},
        {R"({"alpha":"yes","timing":{"min":2,"max":8}})", std::nullopt},
        {R"({"category":"price"})", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sidecar);
        test::TempDir dir;
        std::ofstream(dir / "rediv.template.json") << c.sidecar;
        EXPECT_EQ(MotionTiming::read(URL::fileURL(dir.path().string()).absoluteString), c.want);
    }
    test::TempDir empty;
    EXPECT_FALSE(MotionTiming::read(URL::fileURL(empty.path().string()).absoluteString));
}

} // namespace
} // namespace rediv
