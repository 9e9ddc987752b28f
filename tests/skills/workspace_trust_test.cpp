#include "runtime/kit_linker.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "base/json_value.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;
using Kind = SetupAction::Kind;

const auto kNow = std::chrono::system_clock::from_time_t(1'700'000'000);

unsigned modeOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(WorkspaceTrust, RefusesFilesItCannotUnderstandAndLeavesThemByteForByte) {
    TempDir temp;
    fs::create_directories(temp / "ws");
    const std::string key = fs::canonical(temp / "ws").string();
    const std::pair<std::string, std::string> cases[] = {
        {"[1,2]", "ไม่ใช่ JSON object — ไม่แตะ"},
        {"{not json", "ไม่ใช่ JSON object — ไม่แตะ"},
        {R"({"n": 1e400})", "ไม่ใช่ JSON object — ไม่แตะ"},
        {R"({"projects": []})", "projects ไม่ใช่ object — ไม่แตะ"},
        {R"({"projects": {")" + key + R"(": 3}})", "projects[" + key + "] ไม่ใช่ object — ไม่แตะ"},
    };
    for (const auto& [content, detail] : cases) {
        SCOPED_TRACE(content);
        writeFile(temp / ".claude.json", content);
        std::vector<SetupAction> actions = KitLinker::trustWorkspace(temp / "ws", temp / ".claude.json", false, kNow);
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions[0].kind, Kind::refuse);
        EXPECT_EQ(actions[0].detail, detail);
        EXPECT_EQ(readFile(temp / ".claude.json"), content);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 2); // no backups
}

TEST(WorkspaceTrust, TrustsTheWorkspaceKeepingEveryOtherValueTheModeAndABackup) {
    TempDir temp;
    fs::create_directories(temp / "ws");
    fs::create_directory_symlink(temp / "ws", temp / "ws-link");
    const std::string key = fs::canonical(temp / "ws").string();
    const std::string original = R"({"big": 9223372036854775807, "odd": 9007199254740993, "projects": {")" + key +
                                 R"(": {"hasTrustDialogAccepted": false, "other": "kept"}, "/x": {"a": 1}}, "z": [1.5]})";
    writeFile(temp / "real.json", original);
    ::chmod((temp / "real.json").c_str(), 0640);
    fs::create_symlink(temp / "real.json", temp / ".claude.json");

    std::vector<SetupAction> dry = KitLinker::trustWorkspace(temp / "ws-link", temp / ".claude.json", true, kNow);
    ASSERT_EQ(dry.size(), 2u);
    EXPECT_FALSE(dry[0].performed);
    EXPECT_FALSE(fs::exists(dry[0].path));
    EXPECT_EQ(readFile(temp / "real.json"), original);

    std::vector<SetupAction> actions = KitLinker::trustWorkspace(temp / "ws-link", temp / ".claude.json", false, kNow);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].kind, Kind::backup);
    EXPECT_TRUE(actions[0].performed);
    EXPECT_EQ(readFile(actions[0].path), original);
    EXPECT_EQ(modeOf(actions[0].path), 0640u);
    EXPECT_EQ(actions[1].kind, Kind::writeJSON);
    EXPECT_EQ(actions[1].path, (temp / "real.json").string());
    EXPECT_EQ(actions[1].detail, "projects[" + key + "].hasTrustDialogAccepted = true");
    EXPECT_TRUE(fs::is_symlink(temp / ".claude.json"));
    EXPECT_EQ(modeOf(temp / "real.json"), 0640u);
    const std::string written = readFile(temp / "real.json");
    EXPECT_NE(written.find("9223372036854775807"), std::string::npos);
    EXPECT_NE(written.find("9007199254740993"), std::string::npos);
    Result<JSONValue> json = parseJSON(written);
    ASSERT_OK(json);
    EXPECT_EQ(*json->find("projects")->find(key)->find("other"), JSONValue("kept"));
    EXPECT_TRUE(json->find("projects")->find(key)->find("hasTrustDialogAccepted")->asBool());
    EXPECT_TRUE(json->find("projects")->find("/x"));

    std::vector<SetupAction> again = KitLinker::trustWorkspace(temp / "ws", temp / ".claude.json", false, kNow);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].kind, Kind::unchanged);
    EXPECT_EQ(again[0].detail, "trust แล้ว: " + key);
}

TEST(WorkspaceTrust, ANewFileIsOwnerOnly) {
    TempDir temp;
    fs::create_directories(temp / "ws");
    std::vector<SetupAction> actions = KitLinker::trustWorkspace(temp / "ws", temp / ".claude.json", false, kNow);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_TRUE(actions[0].performed);
    EXPECT_EQ(modeOf(temp / ".claude.json"), 0600u);
    const std::string key = fs::canonical(temp / "ws").string();
    EXPECT_EQ(*parseJSON(readFile(temp / ".claude.json")),
              *parseJSON(R"({"projects": {")" + key + R"(": {"hasTrustDialogAccepted": true}}})"));
    EXPECT_TRUE(readFile(temp / ".claude.json").ends_with("}\n"));
}

} // namespace
} // namespace rediv
