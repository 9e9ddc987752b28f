#include "base/host_platform.h"

#include "support/test_support.h"

namespace rediv {
namespace {

TEST(HostPlatform, RawValuesAreExactAndOrdered) {
    EXPECT_EQ(HostPlatform::fromRawValue("windows"), HostPlatform(HostPlatform::windows));
    EXPECT_EQ(HostPlatform::fromRawValue("Windows"), std::nullopt);
    EXPECT_EQ(HostPlatform::fromRawValue("linux "), std::nullopt);
    const auto& all = HostPlatform::allCases();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].rawValue(), "macOS");
    EXPECT_EQ(all[1].rawValue(), "windows");
    EXPECT_EQ(all[2].rawValue(), "linux");
    EXPECT_EQ(HostPlatform::current(), HostPlatform(HostPlatform::linux));
}

TEST(HostPlatform, AnswersDifferPerFamily) {
    const std::filesystem::path home = "/home/u";
    HostPlatform mac = HostPlatform::macOS, win = HostPlatform::windows, lin = HostPlatform::linux;
    EXPECT_EQ(win.appDataBase(home), "/home/u/AppData/Local/");
    EXPECT_EQ(lin.appDataBase(home), "/home/u/.local/share/");
    EXPECT_EQ(mac.appDataBase(home), "/home/u/Library/Application Support/");
    EXPECT_EQ(win.venvPython("/v"), "/v/Scripts/python.exe");
    EXPECT_EQ(lin.venvPython("/v"), "/v/bin/python3");
    EXPECT_EQ(win.pathListSeparator(), ";");
    EXPECT_EQ(lin.pathListSeparator(), ":");
    EXPECT_EQ(win.executableSuffix(), ".exe");
    EXPECT_EQ(mac.executableSuffix(), "");
    EXPECT_EQ(win.pythonCandidates(), (std::vector<std::string>{"python", "py"}));
    EXPECT_EQ(lin.pythonCandidates(), (std::vector<std::string>{"python3"}));
    EXPECT_EQ(win.claudeDesktopConfig(home), "/home/u/AppData/Roaming/Claude/claude_desktop_config.json");
    EXPECT_EQ(lin.claudeDesktopConfig(home), "/home/u/.config/Claude/claude_desktop_config.json");
}

} // namespace
} // namespace rediv
