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

// A reader that closed early does not turn the answer into a broken pipe.
TEST(VersionMode, AClosedReaderStillExitsZero) {
    auto run = test::runProgram(
        {"python3", "-c",
         "import os, subprocess, sys\n"
         "r, w = os.pipe()\n"
         "os.close(r)\n"
         "print(subprocess.run([sys.argv[1], '--version'], stdout=w, stderr=subprocess.DEVNULL).returncode)\n",
         test::coreBinary().string()});
    EXPECT_EQ(run.out, "0\n") << run.err;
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
