#include "runtime/build_commit.h"

#include "support/test_support.h"

namespace rediv {
namespace {

using BuildCommit::Stamp;

TEST(BuildCommitStamp, UnusableCommitIsUnknownAndSaidSo) {
    for (const char* commit : {"", "dev", "?", "  \t"}) {
        Stamp stamp = Stamp::resolve(nullptr, "1.2.3", "45", std::string(commit), "2026-01-02T03:04:05Z");
        EXPECT_EQ(stamp.commit, "unknown");
        EXPECT_FALSE(stamp.stamped());
        EXPECT_EQ(stamp.line(), "Dizezov 1.2.3 (45) · commit unknown · built 2026-01-02T03:04:05Z"
                                " · ไม่ได้ประทับ commit ตอน build (unknown)");
        EXPECT_EQ(stamp.json().find("stamped")->asBool(), false);
    }
}

TEST(BuildCommitStamp, BundleInformationWinsWhenUsable) {
    JSONValue info = JSONValue::Object{{"CFBundleShortVersionString", JSONValue(" 2.0.0 ")},
                                       {"CFBundleVersion", JSONValue(7)}};
    Stamp stamp = Stamp::resolve(&info, "1.2.3", "45", "abcdef0123", "t");
    EXPECT_EQ(stamp.version, "2.0.0");
    EXPECT_EQ(stamp.build, "45"); // a number is not text: the built-in build stays

    JSONValue devInfo = JSONValue::Object{{"CFBundleShortVersionString", JSONValue("dev")}};
    EXPECT_EQ(Stamp::resolve(&devInfo, "1.2.3", std::nullopt, "c", "t").version, "1.2.3");
    EXPECT_EQ(Stamp::resolve(&devInfo, std::nullopt, std::nullopt, "c", "t").build, "unknown");
}

TEST(BuildCommitStamp, LineAndJsonOfAStampedBuild) {
    Stamp stamp = Stamp::resolve(nullptr, "1.2.3", "45", "abcdef0123", "2026-01-02T03:04:05Z");
    EXPECT_EQ(stamp.line(), "Dizezov 1.2.3 (45) · commit abcdef0123 · built 2026-01-02T03:04:05Z");
    EXPECT_EQ(*writeJSON(stamp.json()),
              R"({"app":"Dizezov","build":"45","builtAt":"2026-01-02T03:04:05Z","commit":"abcdef0123",)"
              R"("stamped":true,"type":"version","version":"1.2.3"})");
}

} // namespace
} // namespace rediv
