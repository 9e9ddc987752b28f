// Lengths of real sound files, measured through the real program.
#include <filesystem>

#include "base/utf8_repair.h"
#include "mcp/mcp_json.h"
#include "support/test_support.h"

namespace rediv {
namespace {

// One list_sounds call through the real program, with `home` as every root.
test::RunOutput listSounds(const std::filesystem::path& home) {
    const std::string input =
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_sounds"}})" "\n";
    return test::runProgram({test::coreBinary().string()}, input,
                            {"HOME=" + home.string(), "REDIV_KIT_ROOT=" + (home / "kit").string(),
                             "REDIV_DATA_ROOT=" + (home / "data").string(), "REDIV_MCP_PROJECTS_DIR=" + home.string()});
}

TEST(ListSoundsMedia, GivesTheLengthsOfFilesItCanMeasure) {
    test::TempDir home;
    const std::filesystem::path assets = home.path() / "data/assets";
    std::filesystem::create_directories(assets / "my-sounds");
    std::filesystem::create_directories(assets / "my-music/music");
    std::filesystem::copy_file(test::mediaDir() / "tone.wav", assets / "my-sounds/beep.wav");
    std::filesystem::copy_file(test::mediaDir() / "sine-1.05.wav", assets / "my-music/music/calm.wav");
    test::writeFile(assets / "my-sounds/broken.wav", "not audio");
    test::RunOutput out = listSounds(home.path());
    ASSERT_EQ(out.status, 0) << out.err;
    Result<MCPJSON> reply = MCPJSONOps::parse(out.out);
    ASSERT_TRUE(reply.ok()) << out.out;
    const MCPJSON& answer = *reply->find("result")->find("structuredContent");
    const MCPJSON::Array& effects = answer.find("sfx")->asArray();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].find("name")->asString(), "beep");
    EXPECT_EQ(MCPJSONOps::intValue(*effects[0].find("duration_ms")), 2000);
    EXPECT_EQ(effects[1].find("duration_ms"), nullptr) << "a file that cannot be measured has no length";
    EXPECT_EQ(MCPJSONOps::intValue(*answer.find("music")->asArray()[0].find("duration_ms")), 1050);
}

// A file name that is not UTF-8 reaches the answer repaired for display; the
// line the client reads stays valid UTF-8 and parses.
TEST(ListSoundsMedia, NamesThatAreNotUTF8AreRepairedForDisplay) {
    test::TempDir home;
    const std::filesystem::path sounds = home.path() / "data/assets/my-sounds";
    test::writeFile(sounds / std::string("เสียง\xFF\xFE.mp3"), "not audio");
    test::RunOutput out = listSounds(home.path());
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_TRUE(isValidUTF8(out.out));
    Result<MCPJSON> reply = MCPJSONOps::parse(out.out);
    ASSERT_TRUE(reply.ok()) << out.out;
    const MCPJSON::Array& effects = reply->find("result")->find("structuredContent")->find("sfx")->asArray();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].find("name")->asString(), "เสียง\uFFFD\uFFFD");
}

} // namespace
} // namespace rediv
