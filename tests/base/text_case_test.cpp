#include "base/text_case.h"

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

} // namespace
} // namespace rediv
