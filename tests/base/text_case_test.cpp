#include "base/text_case.h"
#include "base/unicode_text.h"

#include <gtest/gtest.h>

namespace rediv {
namespace {

TEST(TextCase, AsciiLoweringLeavesOtherBytesAlone) {
    EXPECT_EQ(asciiLowercased("Cannot ALLOCATE .JPG"), "cannot allocate .jpg");
    // Thai text, a capital outside ASCII and a broken byte keep every byte.
    const std::string mixed = "ไฟล์ ÄB\xff";
    EXPECT_EQ(asciiLowercased(mixed), "ไฟล์ Äb\xff");
    EXPECT_EQ(lowercased("ÄB"), "äb");
}

// Names and ids pasted from chat and documents carry Unicode spaces and breaks
// (no-break space, ideographic space, line separator) and any letter case.
TEST(TextCase, TrimAndFoldReadUnicode) {
    struct Case {
        const char* in;
        const char* trimmed;
    };
    const Case trims[] = {
        {"  ชื่อ \n", "ชื่อ"},
        {"\xC2\xA0ชื่อ\xC2\xA0", "ชื่อ"},
        {"\xE3\x80\x80ชื่อ งาน\xE2\x80\xA8", "ชื่อ งาน"},
        {"\t\r\n\xC2\x85", ""},
        {"a\xC2\xA0" "b", "a\xC2\xA0" "b"},
    };
    for (const Case& c : trims)
        EXPECT_EQ(UnicodeText::trimmed(c.in), c.trimmed) << c.in;

    EXPECT_EQ(caseFolded("CAFÉ"), caseFolded("Café"));
    EXPECT_EQ(caseFolded("STRASSE"), caseFolded("Straße"));
    EXPECT_EQ(caseFolded("3F9A0C"), "3f9a0c");
    EXPECT_EQ(caseFolded("กลุ่ม"), "กลุ่ม");
    EXPECT_EQ(caseFolded("\xFF" "A"), "\xEF\xBF\xBD" "a");
}

} // namespace
} // namespace rediv
