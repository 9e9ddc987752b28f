#include "design/product_cutout.h"

#include "support/test_support.h"

namespace rediv {
namespace {

using ProductCutout::Failure;
using ProductCutout::Style;

TEST(ProductCutout, DefaultStyleEqualsItsValuesAndHashesAlike) {
    const Style made;
    const Style spelled{0.035, "#FFFFFF", true};
    EXPECT_EQ(made, spelled);
    EXPECT_EQ(std::hash<Style>()(made), std::hash<Style>()(spelled));
    EXPECT_NE(made, (Style{0.035, "#FFFFFF", false}));
    EXPECT_EQ(std::hash<Style>()(Style{0.0, "#000000", true}), std::hash<Style>()(Style{-0.0, "#000000", true}));
}

TEST(ProductCutout, EngineCodesBecomeThaiErrors) {
    EXPECT_EQ(ProductCutout::failureFromEngineCode("unreadable"), Failure::unreadable);
    EXPECT_EQ(ProductCutout::failureFromEngineCode("no_subject"), Failure::noSubject);
    EXPECT_FALSE(ProductCutout::failureFromEngineCode("noSubject"));
    EXPECT_FALSE(ProductCutout::failureFromEngineCode(""));
    EXPECT_EQ(ProductCutout::errorDescription(Failure::unreadable), "อ่านไฟล์ภาพไม่ได้");
    EXPECT_EQ(ProductCutout::errorDescription(Failure::noSubject),
              "หาวัตถุในภาพไม่เจอ \u2014 ลองภาพที่สินค้าเด่นชัดกว่านี้ หรืออัป PNG ที่ตัดพื้นหลังแล้วเอง");
    const Error error = ProductCutout::error(Failure::noSubject);
    EXPECT_EQ(error.message, ProductCutout::errorDescription(Failure::noSubject));
    EXPECT_EQ(ProductCutout::error(Failure::unreadable).message, "อ่านไฟล์ภาพไม่ได้");
}

} // namespace
} // namespace rediv
