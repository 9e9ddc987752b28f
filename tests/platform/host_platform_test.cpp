#include "platform/host_platform.h"

#include "support/test_support.h"

namespace rediv {
namespace {

using namespace HostPlatforms;

TEST(HostPlatform, RawValuesAreExactAndOrdered) {
    EXPECT_EQ(fromRawValue("windows"), HostPlatform::windows);
    EXPECT_EQ(fromRawValue("Windows"), std::nullopt);
    EXPECT_EQ(fromRawValue("linux "), std::nullopt);
    const auto& all = allCases();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(rawValue(all[0]), "macOS");
    EXPECT_EQ(rawValue(all[1]), "windows");
    EXPECT_EQ(rawValue(all[2]), "linux");
    EXPECT_EQ(current(), HostPlatform::linux);
}

TEST(HostPlatform, AnswersDifferPerFamily) {
    const std::filesystem::path home = "/home/u";
    auto mac = HostPlatform::macOS, win = HostPlatform::windows, lin = HostPlatform::linux;
    EXPECT_EQ(appDataBase(win, home), "/home/u/AppData/Local/");
    EXPECT_EQ(appDataBase(lin, home), "/home/u/.local/share/");
    EXPECT_EQ(appDataBase(mac, home), "/home/u/Library/Application Support/");
    EXPECT_EQ(venvPython(win, "/v"), "/v/Scripts/python.exe");
    EXPECT_EQ(venvPython(lin, "/v"), "/v/bin/python3");
    EXPECT_EQ(pathListSeparator(win), ";");
    EXPECT_EQ(pathListSeparator(lin), ":");
    EXPECT_EQ(executableSuffix(win), ".exe");
    EXPECT_EQ(executableSuffix(mac), "");
    EXPECT_EQ(pythonCandidates(win), (std::vector<std::string>{"python", "py"}));
    EXPECT_EQ(pythonCandidates(lin), (std::vector<std::string>{"python3"}));
    EXPECT_EQ(claudeDesktopConfig(win, home), "/home/u/AppData/Roaming/Claude/claude_desktop_config.json");
    EXPECT_EQ(claudeDesktopConfig(lin, home), "/home/u/.config/Claude/claude_desktop_config.json");
}

} // namespace
} // namespace rediv
