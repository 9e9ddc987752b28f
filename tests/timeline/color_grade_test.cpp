#include "timeline/color_grade.h"

#include <cmath>

#include "support/test_support.h"
#include "timeline/timeline_fixture.h"

namespace rediv {
namespace {

using test::decodeText;
using test::encodeText;

TEST(ColorGrade, EmptyObjectIsIdentityAndIdentityWritesEmpty) {
    EXPECT_EQ(*decodeText<ColorGrade>("{}"), ColorGrade::identity);
    EXPECT_EQ(encodeText(ColorGrade::identity), "{}");
    EXPECT_FALSE(decodeText<ColorGrade>("[]").ok());
    EXPECT_FALSE(decodeText<ColorGrade>(R"("warm")").ok());
}

TEST(ColorGrade, UnknownFilterWordIsCarriedNotApplied) {
    Result<ColorGrade> grade = decodeText<ColorGrade>(R"({"filter":"sepia"})");
    ASSERT_OK(grade);
    EXPECT_FALSE(grade->filter.has_value());
    EXPECT_EQ(grade->unknownFilter, "sepia");
    EXPECT_TRUE(grade->isIdentity());
    EXPECT_FALSE(grade->isEmpty());
    EXPECT_EQ(encodeText(*grade), R"({"filter":"sepia","filterStrength":1})");
    EXPECT_EQ(grade->briefText(), "filter sepia 100%");
    EXPECT_EQ(grade->summary(), "เหมือนต้นฉบับ");
    EXPECT_EQ(decodeText<ColorGrade>(R"({"filter":"Warm"})")->unknownFilter, "Warm");
    EXPECT_EQ(encodeText(*decodeText<ColorGrade>(R"({"filter":""})")), R"({"filter":"","filterStrength":1})");
}

TEST(ColorGrade, BadValuesFallBackKeyByKey) {
    Result<ColorGrade> grade =
        decodeText<ColorGrade>(R"({"exposure":250,"contrast":"x","tint":null,"filterStrength":7,"filter":3})");
    ASSERT_OK(grade);
    EXPECT_EQ(grade->exposure, 100);
    EXPECT_EQ(grade->contrast, 0);
    EXPECT_EQ(grade->filterStrength, 1);
    EXPECT_EQ(encodeText(*grade), R"({"exposure":100})");
    Result<ColorGrade> tiny = decodeText<ColorGrade>(R"({"exposure":0.0004})");
    EXPECT_EQ(tiny->exposure, 0.0004);
    EXPECT_EQ(encodeText(*tiny), "{}");
}

TEST(ColorGrade, NonFiniteControlIsAWriteFailureNotASilentDrop) {
    ColorGrade grade;
    grade.exposure = std::nan("");
    EXPECT_FALSE(writeJSON(JSONCoding<ColorGrade>::encode(grade)).ok());
}

TEST(ColorGrade, NeutralityTests) {
    ColorGrade grade;
    grade.exposure = 0.3;
    EXPECT_FALSE(grade.manualIsIdentity());
    EXPECT_EQ(grade.summary(), "เหมือนต้นฉบับ");
    EXPECT_EQ(grade.briefText(), "");
    ColorGrade faint;
    faint.filter = ColorFilter::warm;
    faint.filterStrength = 0.004;
    EXPECT_TRUE(faint.isIdentity());
    EXPECT_EQ(faint.summary(), "เหมือนต้นฉบับ");
    ColorGrade nan;
    nan.tint = std::nan("");
    EXPECT_FALSE(nan.manualIsIdentity());
}

TEST(ColorGrade, SummaryAndBriefTexts) {
    ColorGrade grade;
    grade.exposure = 12.5;
    grade.shadows = -20;
    grade.filter = ColorFilter::warm;
    grade.filterStrength = 0.8;
    EXPECT_EQ(grade.summary(), "ความสว่าง +13 · เงา −20 · ฟิลเตอร์ อบอุ่น 80%");
    ColorGrade brief;
    brief.contrast = -8.2;
    brief.temperature = 30;
    brief.unknownFilter = "sepia";
    EXPECT_EQ(brief.briefText(), "contrast -8 · temperature +30 · filter sepia 100%");
    ColorGrade halves;
    halves.exposure = 0.5;
    halves.contrast = -0.5;
    EXPECT_EQ(halves.summary(), "ความสว่าง +1 · คอนทราสต์ −1");
    EXPECT_EQ(halves.briefText(), "exposure +1 · contrast -1");
}

TEST(ColorGrade, SignedClampAndClamped) {
    EXPECT_EQ(ColorGrade::signedText(12.5), "+13");
    EXPECT_EQ(ColorGrade::signedText(-0.4), "0");
    EXPECT_EQ(ColorGrade::signedText(-7.6), "\u22128");
    EXPECT_EQ(ColorGrade::signedText(-1e300), "\u22129223372036854775808");
    EXPECT_EQ(ColorGrade::clamp(std::nan("")), 0);
    EXPECT_EQ(ColorGrade::clamp(-1e9), -100);
    ColorGrade grade;
    grade.filterStrength = -0.2;
    grade.saturation = INFINITY;
    EXPECT_EQ(grade.clamped().filterStrength, 0);
    EXPECT_EQ(grade.clamped().saturation, 0);
    grade.filterStrength = std::nan("");
    EXPECT_EQ(grade.clamped().filterStrength, 1);
    grade.set(ColorGrade::Slider::tint, 300);
    EXPECT_EQ(grade.tint, 100);
}

TEST(ColorFilter, LenientParse) {
    struct Case {
        const char* word;
        std::optional<ColorFilter> expected;
    } cases[] = {
        {" B&W ", ColorFilter::mono},        {"B/W", ColorFilter::mono},
        {"Black and White", ColorFilter::mono}, {"Black & White", std::nullopt},
        {"ขาวดำ", ColorFilter::mono},         {"ขาวด\u0e4d\u0e32", ColorFilter::mono},
        {"Teal & Orange", ColorFilter::cinema}, {"CINEMATIC!", ColorFilter::cinema},
        {"Warm", ColorFilter::warm},          {"  อบอุ่น\t", ColorFilter::warm},
        {"Jump Cut", std::nullopt},           {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(ColorFilters::parse(c.word), c.expected);
    }
}

TEST(ColorGrade, RoundTripOfAFullGrade) {
    ColorGrade grade;
    grade.exposure = 12.5;
    grade.vibrance = -33;
    grade.filter = ColorFilter::cinema;
    grade.filterStrength = 0.65;
    test::expectRoundTrip(grade);
}

} // namespace
} // namespace rediv
