#include "agents/write_guard.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "agents/agent_execution_policy.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

// A tree with every kind of link a write could hide behind:
//   allowed/            the one folder the job may write
//   allowed/sub/        an existing subfolder
//   allowed/out  ->     outside/          (folder link leading out)
//   allowed/chain ->    allowed/out       (a chain of two links)
//   allowed/file ->     outside/f.txt     (file link leading out)
//   allowed/gone ->     nowhere           (dangling)
//   allowed/copy.txt    a copy recorded in the link record as outside/orig.txt
//   allowedX/           a sibling whose name starts like the allowed folder
class WriteGuardTree : public testing::Test {
protected:
    void SetUp() override {
        root = fs::canonical(dir.path());
        fs::create_directories(root / "allowed/sub");
        fs::create_directories(root / "outside");
        fs::create_directories(root / "allowedX");
        test::writeFile(root / "outside/f.txt", "f");
        test::writeFile(root / "outside/orig.txt", "same");
        test::writeFile(root / "allowed/copy.txt", "same");
        test::writeFile(root / "allowed/.dizezov-links.json",
                        "{\"copy.txt\":\"" + (root / "outside/orig.txt").string() + "\"}");
        fs::create_directory_symlink(root / "outside", root / "allowed/out");
        fs::create_directory_symlink(root / "allowed/out", root / "allowed/chain");
        fs::create_symlink(root / "outside/f.txt", root / "allowed/file");
        fs::create_symlink(root / "nowhere", root / "allowed/gone");
    }

    std::string allowedFolder() const { return (root / "allowed").string(); }

    test::TempDir dir;
    fs::path root;
};

struct GuardCase {
    const char* name;
    std::string input;    // "@" stands for the tree's root
    std::string expected; // empty: allowed; "@" stands for the root, "#" for the allowed folder
};

std::string fill(std::string text, const fs::path& root, const std::string& allowed) {
    for (std::size_t at; (at = text.find('@')) != std::string::npos;)
        text.replace(at, 1, root.string());
    for (std::size_t at; (at = text.find('#')) != std::string::npos;)
        text.replace(at, 1, allowed);
    return text;
}

std::string call(const std::string& path) { return R"({"tool_name":"Write","tool_input":{"file_path":")" + path + "\"}}"; }

const std::string kOutside = " is outside the folders this job may write (#) - blocked";

const GuardCase kCases[] = {
    {"NewFile", call("@/allowed/new.txt"), ""},
    {"NewFileInNewFolders", call("@/allowed/a/b/new.txt"), ""},
    {"ExistingFolderDotDotResolved", call("@/allowed/sub/../x.txt"), ""},
    {"RelativeWithCwd", R"({"cwd":"@/allowed","tool_input":{"file_path":"notes.txt"}})", ""},
    {"NotebookPath", R"({"tool_input":{"notebook_path":"@/allowed/n.ipynb"}})", ""},
    {"Outside", call("@/outside/x.txt"), "Dizezov: @/outside/x.txt" + kOutside},
    {"SiblingPrefix", call("@/allowedX/x.txt"), "Dizezov: @/allowedX/x.txt" + kOutside},
    {"FolderLinkOut", call("@/allowed/out/x.txt"), "Dizezov: @/outside/x.txt" + kOutside},
    {"LinkChain", call("@/allowed/chain/x.txt"), "Dizezov: @/outside/x.txt" + kOutside},
    {"FileLinkOut", call("@/allowed/file"), "Dizezov: @/outside/f.txt" + kOutside},
    {"RecordedCopyOut", call("@/allowed/copy.txt"), "Dizezov: @/outside/orig.txt" + kOutside},
    {"Dangling", call("@/allowed/gone"), "Dizezov: @/allowed/gone is a dangling link - blocked"},
    {"RelativePartsInMissingTail", call("@/allowed/new/../../outside/x.txt"),
     "Dizezov: @/allowed/new/../../outside/x.txt - relative parts blocked"},
    {"NulInPath", call("@/allowed/a\\u0000/../../outside/x"), "Dizezov: a path with a NUL character - blocked"},
    {"NotJSON", "{not json", "Dizezov: unreadable tool call - blocked"},
    {"JSONArray", "[1]", "Dizezov: unreadable tool call - blocked"},
    {"NoToolInput", R"({"tool_name":"Write"})", "Dizezov: no file path - blocked"},
    {"EmptyFilePathWins", R"({"tool_input":{"file_path":"","notebook_path":"@/allowed/x"}})",
     "Dizezov: no file path - blocked"},
};

// The C++ decision, the Perl hook the fence renders, and the core's own mode
// must answer every case alike.
TEST_F(WriteGuardTree, ThreeDoorsAnswerAlike) {
    AgentExecutionPolicy policy;
    policy.workspace = root / "allowed";
    policy.writableRoots = {root / "allowed"};
    policy.runtime.root = root / "allowed";
    policy.platform = HostPlatform::linux;
    policy.writeGuardTempDirectories = {};
    const std::string perlHook = policy.writeGuardCommand();
    const std::vector<std::string> folders = policy.writeGuardAllowed();
    ASSERT_EQ(folders.front(), allowedFolder());
    std::string allowed;
    std::vector<std::string> coreArgs{test::coreBinary().string(), "--write-guard"};
    for (const std::string& folder : folders) {
        allowed += (allowed.empty() ? "" : ", ") + folder;
        coreArgs.push_back(folder);
    }

    for (const GuardCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string input = fill(c.input, root, allowed);
        const std::string expected = fill(c.expected, root, allowed);

        const WriteGuard::Decision decision = WriteGuard::decide(input, folders, false, WriteGuard::FS::live());
        EXPECT_EQ(decision.allowed, expected.empty());
        EXPECT_EQ(decision.reason, expected);

        const test::RunOutput core = test::runProgram(coreArgs, input);
        EXPECT_EQ(core.status, expected.empty() ? 0 : 2);
        EXPECT_EQ(core.err, expected);
        EXPECT_EQ(core.out, "");

        const test::RunOutput perl = test::runProgram({"/bin/sh", "-c", perlHook}, input);
        EXPECT_EQ(perl.status, expected.empty() ? 0 : 2);
        EXPECT_EQ(perl.err, expected);
    }
}

TEST_F(WriteGuardTree, NoAllowedFolderRefusesEverything) {
    const std::string input = call((root / "allowed/x.txt").string());
    const WriteGuard::Decision decision = WriteGuard::decide(input, {}, false, WriteGuard::FS::live());
    EXPECT_FALSE(decision.allowed);
    EXPECT_EQ(decision.reason, "Dizezov: " + (root / "allowed/x.txt").string() +
                                   " is outside the folders this job may write () - blocked");
    const test::RunOutput core = test::runProgram({test::coreBinary().string(), "--write-guard"}, input);
    EXPECT_EQ(core.status, 2);
}

// The Windows rules, through a view of a disk where only C:\Jobs\run-1 exists.
TEST(WriteGuard, WindowsRulesOnAViewedDisk) {
    WriteGuard::FS view;
    auto existing = [](const std::string& p) {
        return p == "C:\\" || p == "C:\\Jobs" || p == "C:\\Jobs\\run-1" || p == "C:\\Jobs\\run-1\\..\\run-1" ||
               p == "c:\\JOBS\\Run-1";
    };
    view.exists = existing;
    view.isLink = [](const std::string&) { return false; };
    view.resolve = [](const std::string& p) -> std::optional<std::string> {
        if (p == "C:\\Jobs\\run-1\\..\\run-1")
            return std::string("C:/Jobs/run-1");
        return p;
    };
    struct Row {
        const char* name;
        std::string input;
        std::vector<std::string> allowed;
        std::string reason;
    };
    const std::vector<Row> rows = {
        {"RelativeBackslashCwd", R"({"cwd":"C:\\Jobs\\run-1","tool_input":{"file_path":"notes.txt"}})",
         {"C:\\Jobs\\run-1"}, ""},
        {"RelativeSlashCwd", R"({"cwd":"C:/Jobs/run-1","tool_input":{"file_path":"notes.txt"}})",
         {"C:\\Jobs\\run-1"}, ""},
        {"MissingTailDotDot", R"({"tool_input":{"file_path":"C:\\Jobs\\run-1\\new\\..\\x.txt"}})",
         {"C:\\Jobs\\run-1"}, "Dizezov: C:\\Jobs\\run-1\\new\\..\\x.txt - relative parts blocked"},
        {"ExistingDotDot", R"({"tool_input":{"file_path":"C:\\Jobs\\run-1\\..\\run-1\\x.txt"}})",
         {"C:\\Jobs\\run-1"}, ""},
        {"NamedStream", R"({"tool_input":{"file_path":"C:\\Jobs\\run-1\\a.txt:hidden"}})", {"C:\\Jobs\\run-1"},
         "Dizezov: C:\\Jobs\\run-1\\a.txt:hidden - not a plain file path - blocked"},
        {"DevicePath", R"({"tool_input":{"file_path":"\\\\.\\PhysicalDrive0"}})", {"C:\\Jobs\\run-1"},
         "Dizezov: \\\\.\\PhysicalDrive0 - not a plain file path - blocked"},
        {"CaseAndTrailingSeparator", R"({"tool_input":{"file_path":"c:\\JOBS\\Run-1\\x.txt"}})",
         {"C:\\Jobs\\run-1\\"}, ""},
        {"LongerSibling", R"({"tool_input":{"file_path":"C:\\Jobs\\run-10\\x.txt"}})", {"C:\\Jobs\\run-1"},
         "Dizezov: C:\\Jobs\\run-10\\x.txt is outside the folders this job may write (C:\\Jobs\\run-1) - blocked"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const WriteGuard::Decision decision = WriteGuard::decide(row.input, row.allowed, true, view);
        EXPECT_EQ(decision.allowed, row.reason.empty());
        EXPECT_EQ(decision.reason, row.reason);
    }
}

} // namespace
} // namespace rediv
