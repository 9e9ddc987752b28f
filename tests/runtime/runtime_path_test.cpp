#include <set>

#include "runtime/runtime_path.h"
#include "support/test_support.h"

namespace rediv {
namespace {

const EnvironmentMap kWindowsEnv = {{"LOCALAPPDATA", "C:\\Users\\u\\AppData\\Local"},
                                    {"appdata", "C:\\Users\\u\\AppData\\Roaming"},
                                    {"SystemRoot", "C:\\Windows"}};

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

TEST(RuntimePath, WindowsComposeCleansOrdersAndDropsDuplicates) {
    const std::string login = "C:\\Users\\u\\Dz\\Runtime\\bin;%USERPROFILE%\\x;.;tools;"
                              "/c:/Program Files/Thing/;  \"D:\\Quoted\\\"  ;c:\\windows\\system32\\;C:\\";
    const std::string path = RuntimePath::compose(login, "C:\\Users\\u", "C:\\Users\\u\\Dz\\Runtime",
                                                  HostPlatform::windows, kWindowsEnv);
    const std::vector<std::string> parts = split(path, ';');
    const std::vector<std::string> expectedHead = {
        "C:\\Users\\u\\Dz\\Runtime\\venv\\Scripts",
        "C:\\Users\\u\\Dz\\Runtime\\tools\\ffmpeg-8.1.2\\bin",
        "C:\\Users\\u\\Dz\\Runtime\\tools\\node-22.23.1",
        "C:\\Users\\u\\Dz\\Runtime\\tools\\whisper-1.9.5",
        "C:\\Users\\u\\Dz\\Runtime\\bin",
        "C:\\Users\\u\\Dz\\Runtime\\npm-global",
        "C:\\Users\\u\\Dz\\Runtime\\npm-global\\bin",
        "C:\\Users\\u\\.local\\bin",
        "c:\\Program Files\\Thing",
        "D:\\Quoted",
        "c:\\windows\\system32",
        "C:\\",
        "C:\\Users\\u\\AppData\\Local\\Microsoft\\WinGet\\Links",
        "C:\\Users\\u\\AppData\\Roaming\\npm",
        "C:\\Program Files\\nodejs",
        "C:\\Program Files\\Git\\cmd",
        "C:\\Users\\u\\AppData\\Local\\Microsoft\\WindowsApps",
        "C:\\Windows",
        "C:\\Windows\\System32\\WindowsPowerShell\\v1.0",
    };
    EXPECT_EQ(parts, expectedHead);
}

TEST(RuntimePath, UnixComposePutsRuntimeFoldersFirstOnce) {
    const std::string path = RuntimePath::compose("/home/u/.local/bin:relative:/usr/bin/:/opt/x:/usr/bin", "/home/u",
                                                  "/home/u/.local/share/Dizezov/Runtime", HostPlatform::linux, {});
    const std::vector<std::string> parts = split(path, ':');
    ASSERT_GE(parts.size(), 9u);
    EXPECT_EQ(parts[0], "/home/u/.local/share/Dizezov/Runtime/venv/bin");
    EXPECT_EQ(parts[1], "/home/u/.local/share/Dizezov/Runtime/tools/ffmpeg-8.1.2/bin");
    EXPECT_EQ(parts[6], "/home/u/.local/bin");
    EXPECT_EQ(parts[7], "/usr/bin");
    EXPECT_EQ(parts[8], "/opt/x");
    EXPECT_EQ(std::set<std::string>(parts.begin(), parts.end()).size(), parts.size());
    EXPECT_EQ(std::count(parts.begin(), parts.end(), "relative"), 0);
}

TEST(RuntimePath, WindowsCandidatesFollowPATHEXT) {
    struct Case {
        const char* name;
        std::string program;
        EnvironmentMap env;
        std::vector<std::string> candidates;
    };
    const Case cases[] = {
        {"DefaultExtensions", "ffmpeg", {}, {"ffmpeg.com", "ffmpeg.exe", "ffmpeg.bat", "ffmpeg.cmd"}},
        {"AlreadyHasOne", "ffmpeg.EXE", {}, {"ffmpeg.EXE"}},
        {"OnlyExe", "node", {{"PathExt", ".EXE"}}, {"node.exe"}},
        {"NoDottedPart", "node", {{"PATHEXT", "EXE;;COM"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RuntimePath::windowsCandidates(c.program, c.env), c.candidates);
    }
}

TEST(RuntimePath, WindowsWhichSkipsTheStorePythonAndTakesTheFirstFile) {
    const std::set<std::string> files = {"C:\\Users\\u\\AppData\\Local\\Microsoft\\WindowsApps\\python.exe",
                                         "C:\\Py\\python.exe", "C:\\Tools\\node.cmd", "C:\\Tools2\\node.exe"};
    auto isFile = [&](const std::string& path) { return files.count(path) > 0; };
    const std::string path = "C:\\Users\\u\\AppData\\Local\\Microsoft\\WindowsApps\\;C:\\Py;C:\\Tools;C:\\Tools2";
    EXPECT_EQ(RuntimePath::which("python3", path, HostPlatform::windows, {}, isFile), "C:\\Py\\python.exe");
    EXPECT_EQ(RuntimePath::which("node", path, HostPlatform::windows, {}, isFile), "C:\\Tools\\node.cmd");
    EXPECT_EQ(RuntimePath::which("node", path, HostPlatform::windows, {{"PATHEXT", ".EXE"}}, isFile),
              "C:\\Tools2\\node.exe");
    EXPECT_EQ(RuntimePath::which("node", path, HostPlatform::windows, {{"PATHEXT", "EXE"}}, isFile), std::nullopt);
}

TEST(RuntimePath, LinuxWhichLooksOnlyOnTheGivenPath) {
    test::TempDir dir;
    test::writeFile(dir / "a/tool", "");
    test::writeFile(dir / "b/tool", "");
    std::filesystem::create_directories(dir / "c/folder-tool");
    const std::string path = (dir / "c").string() + ":" + (dir / "b").string() + ":" + (dir / "a").string();
    EXPECT_EQ(RuntimePath::which("tool", path, HostPlatform::linux, {}), (dir / "b/tool").string());
    EXPECT_EQ(RuntimePath::which("folder-tool", path, HostPlatform::linux, {}), std::nullopt);
    EXPECT_EQ(RuntimePath::which("sh", std::string(""), HostPlatform::linux, {}), std::nullopt);
}

TEST(RuntimePath, ChildPathStartsWithTheRuntimeFolders) {
    test::TempDir dir;
    test::ScopedEnv runtime("DIZEZOV_RUNTIME", (dir / "rt").string());
    test::ScopedEnv path("PATH", std::string("/usr/bin:/bin"));
    const std::string child = RuntimePath::childPATH();
    EXPECT_TRUE(child.starts_with((dir / "rt/venv/bin").string() + ":")) << child;
    EXPECT_NE(child.find(":/usr/bin:/bin"), std::string::npos) << child;
}

} // namespace
} // namespace rediv
