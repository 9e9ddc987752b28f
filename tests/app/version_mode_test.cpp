#include "base/json_value.h"
#include "support/test_support.h"

namespace rediv {
namespace {

TEST(VersionMode, PrintsOneLineAndExitsZero) {
    auto run = test::runProgram({test::coreBinary().string(), "--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.starts_with("Dizezov ")) << run.out;
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1);
}

TEST(VersionMode, JsonFlagAnywhereGivesTheObject) {
    auto run = test::runProgram({test::coreBinary().string(), "--version", "x", "--json"});
    EXPECT_EQ(run.status, 0);
    ASSERT_TRUE(run.out.ends_with("}\n"));
    Result<JSONValue> parsed = parseJSON(run.out.substr(0, run.out.size() - 1));
    ASSERT_OK(parsed);
    EXPECT_EQ(parsed->find("type")->asString(), "version");
    EXPECT_EQ(parsed->find("app")->asString(), "Dizezov");
    EXPECT_TRUE(run.out.starts_with(R"({"app":"Dizezov","build":)")) << run.out;
}

} // namespace
} // namespace rediv
