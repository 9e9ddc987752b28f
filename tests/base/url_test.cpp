#include "base/url.h"

#include "support/test_support.h"

namespace rediv {
namespace {

TEST(URL, ParsesTextWithoutBlanksOrControls) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"file:///clips/a%20b.mov", true}, {"dizezov-gap:///", true}, {"a.png", true},
        {"file:///คลิป.mov", true},       {"", false},                 {"file:///a b.mov", false},
        {"file:///a\tb", false},           {"file:///a\nb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(URL::parse(c.text).has_value(), c.ok);
    }
}

TEST(URL, FileUrlRoundTripsItsPath) {
    URL url = URL::fileURL("/home/ผู้ใช้/My Clips/a.MOV");
    EXPECT_EQ(url.absoluteString.find(' '), std::string::npos);
    EXPECT_TRUE(URL::parse(url.absoluteString).has_value());
    EXPECT_TRUE(url.isFileURL());
    EXPECT_EQ(url.path(), "/home/ผู้ใช้/My Clips/a.MOV");
    EXPECT_EQ(url.lastPathComponent(), "a.MOV");
    EXPECT_EQ(url.pathExtension(), "MOV");
}

TEST(URL, PathPartsOfOtherForms) {
    EXPECT_EQ(URL{"https://host/dir/name.tar.gz?x=1#f"}.path(), "/dir/name.tar.gz");
    EXPECT_EQ(URL{"https://host/dir/name.tar.gz?x=1#f"}.pathExtension(), "gz");
    EXPECT_EQ(URL{"file:///a/.profile"}.pathExtension(), "");
    EXPECT_EQ(URL{"file:///a/noext"}.pathExtension(), "");
    EXPECT_EQ(URL{"dizezov-gap:///"}.scheme(), "dizezov-gap");
    EXPECT_EQ(URL{"FILE:///x"}.scheme(), "file");
    EXPECT_EQ(URL{"file:///project"}.appendingPathComponent("covers/ปก.png").path(), "/project/covers/ปก.png");
}

} // namespace
} // namespace rediv
