#include "platform/windows_shim.h"

#include <map>
#include <set>

#include "support/test_support.h"

namespace rediv {
namespace {

using namespace WindowsShim;

// A tiny in-memory file system for the shim's services.
struct FakeFiles {
    std::map<std::string, std::string> texts;
    std::set<std::string> present;
    std::optional<std::string> node;
    int reads = 0;

    ReadText reader() {
        return [this](const std::string& p) -> std::optional<std::string> {
            ++reads;
            auto it = texts.find(p);
            if (it == texts.end())
                return std::nullopt;
            return it->second;
        };
    }
    Exists exists() {
        return [this](const std::string& p) { return present.count(p) > 0; };
    }
    FindNode findNode() {
        return [this] { return node; };
    }
    std::variant<Launch, Failure> run(const std::string& program) {
        return launch(program, {"--flag"}, reader(), exists(), findNode());
    }
};

const char* const kShimLine = "\"%_prog%\"  \"%dp0%\\node_modules/tool/cli.js\" %*";

TEST(WindowsShim, NpmShimSkipsReadingAndUsesNodeBesideIt) {
    FakeFiles fs;
    const std::string npmDir = "C:\\Users\\me\\AppData\\Roaming\\npm";
    fs.present = {npmDir + "\\node_modules\\npm\\bin\\npm-cli.js", npmDir + "\\node.exe"};
    auto result = fs.run("C:/Users/me/AppData/Roaming/npm/npm.cmd");
    ASSERT_TRUE(std::holds_alternative<Launch>(result));
    EXPECT_EQ(std::get<Launch>(result),
              (Launch{npmDir + "\\node.exe", {npmDir + "\\node_modules\\npm\\bin\\npm-cli.js", "--flag"}}));
    EXPECT_EQ(fs.reads, 0);
}

TEST(WindowsShim, ScriptLinesResolveOrRefuse) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> script;
    };
    const std::string dir = "C:\\npm";
    const Case cases[] = {
        {"MarkerLine", std::string("@ECHO off\r\n") + kShimLine + "\r\n", dir + "\\node_modules\\tool\\cli.js"},
        {"ExeTarget", "\"%dp0%\\tool.exe\" %*\n", std::nullopt},
        {"ParentEscape", "\"%_prog%\" \"%dp0%\\..\\evil\\cli.js\" %*\n", std::nullopt},
        {"NoArgumentsReference", "\"%_prog%\" \"%dp0%\\node_modules\\tool\\cli.js\"\n", std::nullopt},
        // The first marker has no quote after it; the second one does.
        {"LaterMarkerMatches", "\"%~dp0\\cli.js\" %* %dp0%\\\n", dir + "\\cli.js"},
        {"LastLineWins", std::string(kShimLine) + "\n\"%dp0%\\other.cjs\" %*\n", dir + "\\other.cjs"},
        {"PlainBatch", "@echo building\r\nmake all\r\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFiles fs;
        fs.texts[dir + "\\tool.cmd"] = c.text;
        fs.present = {dir + "\\node_modules\\tool\\cli.js", dir + "\\other.cjs", dir + "\\evil\\cli.js",
                      dir + "\\cli.js"};
        EXPECT_EQ(script(dir + "\\tool.cmd", dir, fs.reader(), fs.exists()), c.script);
    }
}

TEST(WindowsShim, MissingNodeAndPlainBatchGiveTheirTexts) {
    FakeFiles fs;
    fs.texts["C:\\npm\\tool.cmd"] = kShimLine;
    fs.present = {"C:\\npm\\node_modules\\tool\\cli.js"};
    auto noNode = fs.run("C:\\npm\\tool.cmd");
    ASSERT_TRUE(std::holds_alternative<Failure>(noNode));
    EXPECT_EQ(std::get<Failure>(noNode).description(),
              "หา node.exe สำหรับ C:\\npm\\tool.cmd ไม่เจอ — ติดตั้ง Node.js ก่อน");

    fs.node = "C:\\Program Files\\nodejs\\node.exe";
    auto found = fs.run("C:\\npm\\tool.cmd");
    ASSERT_TRUE(std::holds_alternative<Launch>(found));
    EXPECT_EQ(std::get<Launch>(found).executable, *fs.node);

    auto plain = fs.run("build.bat");
    ASSERT_TRUE(std::holds_alternative<Failure>(plain));
    EXPECT_EQ(std::get<Failure>(plain).description(),
              "ไม่เรียกไฟล์ batch โดยตรง (build.bat) — ใช้ได้เฉพาะตัวเรียกของ npm");
}

TEST(WindowsShim, BareProgramNameUsesTheCurrentFolder) {
    FakeFiles fs;
    fs.texts["tool.cmd"] = kShimLine;
    fs.present = {".\\node_modules\\tool\\cli.js", ".\\node.exe"};
    auto result = fs.run("tool.cmd");
    ASSERT_TRUE(std::holds_alternative<Launch>(result));
    EXPECT_EQ(std::get<Launch>(result).executable, ".\\node.exe");
    EXPECT_TRUE(isBatch("X.CMD"));
    EXPECT_TRUE(isBatch("a.bat"));
    EXPECT_FALSE(isBatch("a.exe"));
}

} // namespace
} // namespace rediv
