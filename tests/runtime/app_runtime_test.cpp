#include "runtime/app_runtime.h"

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

TEST(AppRuntime, RootFollowsTheVariableOrThePlatformDefault) {
    const fs::path home = "/home/u";
    struct Case {
        const char* name;
        std::optional<std::string> value;
        HostPlatform platform;
        fs::path expected;
    };
    const Case cases[] = {
        {"Unset", std::nullopt, HostPlatform::linux, "/home/u/.local/share/Dizezov/Runtime"},
        {"OnlySpaces", std::string(" \t\u00A0 "), HostPlatform::linux, "/home/u/.local/share/Dizezov/Runtime"},
        {"Tilde", std::string("~"), HostPlatform::linux, "/home/u"},
        {"TrimmedAbsolute", std::string("  /rt\t"), HostPlatform::linux, "/rt"},
        {"RelativeIgnoredOffWindows", std::string("rt"), HostPlatform::linux, "/home/u/.local/share/Dizezov/Runtime"},
        {"RelativeUsedOnWindows", std::string("rt"), HostPlatform::windows, "rt"},
        {"WindowsDefault", std::nullopt, HostPlatform::windows, "/home/u/AppData/Local/Dizezov/Runtime"},
        {"MacDefault", std::nullopt, HostPlatform::macOS, "/home/u/Library/Application Support/Dizezov/Runtime"},
        {"TildeSlash", std::string("~/rt"), HostPlatform::linux, "/home/u/rt"},
        {"WideSpacesTrimmed", std::string("\u3000/rt\u2003\u00A0"), HostPlatform::linux, "/rt"},
        {"LeadingLineBreakKeptSoRelative", std::string("\n/rt"), HostPlatform::linux,
         "/home/u/.local/share/Dizezov/Runtime"},
        {"TrailingLineBreakKept", std::string("/rt\n"), HostPlatform::linux, "/rt\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvironmentMap environment;
        if (c.value)
            environment["DIZEZOV_RUNTIME"] = *c.value;
        EXPECT_EQ(AppRuntime::resolve(environment, home, c.platform).root, c.expected);
    }
}

TEST(AppRuntime, ChildrenGetExactlyThreeVariables) {
    AppRuntime runtime{"/rt"};
    EXPECT_EQ(runtime.childEnvironment(),
              (EnvironmentMap{{"DIZEZOV_RUNTIME", "/rt"}, {"DO40_HOME", "/rt"}, {"U2NET_HOME", "/rt/models/u2net"}}));
    EXPECT_EQ(runtime.venvPython(RuntimeComponent::vad, HostPlatform::windows), "/rt/vad-env/Scripts/python.exe");
    EXPECT_EQ(runtime.venvPython(RuntimeComponent::appPython, HostPlatform::linux), "/rt/venv/bin/python3");
}

TEST(AppRuntime, VadPythonOnlyWhenTheInstallerMarkedIt) {
    test::TempDir root;
    AppRuntime runtime{root.path()};
    fs::path python = runtime.venvPython(RuntimeComponent::vad, HostPlatform::linux);
    fs::create_directories(python.parent_path());
    test::writeFile(python, "#!/bin/sh\n");
    EXPECT_FALSE(runtime.vadPythonIfInstalled(HostPlatform::linux));
    test::writeFile(runtime.vadEnv() / ".dizezov-runtime.json", "{}");
    EXPECT_EQ(runtime.vadPythonIfInstalled(HostPlatform::linux), python);
}

TEST(RuntimeComponent, PinsApplyFromPythonThreeTwelve) {
    struct Case {
        const char* version;
        bool expected;
    };
    for (const Case& c : {Case{"3.12.13", true}, Case{"4.0", true}, Case{"3.x.12", true}, Case{"3.11.9", false},
                          Case{"3", false}, Case{"", false}, Case{"abc", false}}) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(RuntimeComponent::pinsApply(c.version), c.expected);
    }
}

TEST(RuntimeComponent, RequirementsArePinnedOnlyWhenPinsApply) {
    RuntimeComponent cutout = RuntimeComponent::cutout;
    EXPECT_EQ(cutout.installPackages("3.12.1"), (std::vector<std::string>{"rembg[cpu]==2.0.85", "pillow==12.3.0"}));
    EXPECT_EQ(cutout.installPackages("3.10.4"), (std::vector<std::string>{"rembg[cpu]", "pillow"}));
    EXPECT_EQ(RuntimeComponent(RuntimeComponent::appPython).installOptionalPackages("3.12.0"),
              (std::vector<std::string>{"nlpo3==1.4.0", "yt-dlp"}));
    EXPECT_TRUE(RuntimeComponent(RuntimeComponent::vad).installOptionalPackages("3.12.0").empty());
    EXPECT_EQ(RuntimeComponent::pipSpec("3.13"), "pip==26.2.1");
    EXPECT_EQ(RuntimeComponent::pipSpec("3.9"), "pip");
    EXPECT_EQ(RuntimeComponent::pinnedVersion("ocrmac"), "1.0.1");
    EXPECT_FALSE(RuntimeComponent::pinnedVersion("yt-dlp"));
    EXPECT_FALSE(RuntimeComponent(RuntimeComponent::ocr).supported(HostPlatform::linux));
    EXPECT_TRUE(RuntimeComponent(RuntimeComponent::ocr).supported(HostPlatform::windows));
    EXPECT_EQ(RuntimeComponent::fromRawValue("appPython"), RuntimeComponent(RuntimeComponent::appPython));
}

TEST(RuntimeComponent, StoredByItsRawValue) {
    for (RuntimeComponent::Value value : RuntimeComponent::allCases) {
        const RuntimeComponent component(value);
        SCOPED_TRACE(std::string(component.rawValue()));
        const JSONValue stored = JSONCoding<RuntimeComponent>::encode(component);
        EXPECT_EQ(stored, JSONValue(component.rawValue()));
        auto read = JSONCoding<RuntimeComponent>::decode(stored, JSONDecoder());
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(*read, component);
    }
    for (const char* bad : {R"("VAD")", R"("vad-env")", R"("")", "1", "null", R"(["vad"])"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(JSONCoding<RuntimeComponent>::decode(*parseJSON(bad), JSONDecoder()).ok());
    }
}

TEST(PortableTool, FoldersCarryThePinnedVersions) {
    AppRuntime runtime{"/rt"};
    EXPECT_EQ(PortableTool(PortableTool::ffmpeg).folder(), "ffmpeg-8.1.2");
    EXPECT_EQ(PortableTool(PortableTool::ffmpeg).windowsPathEntries(runtime),
              std::vector<fs::path>{"/rt/tools/ffmpeg-8.1.2/bin"});
    EXPECT_EQ(PortableTool(PortableTool::node).windowsPathEntries(runtime),
              std::vector<fs::path>{"/rt/tools/node-22.23.1"});
    EXPECT_EQ(PortableTool(PortableTool::whisper).folder(), "whisper-1.9.5");
    EXPECT_TRUE(PortableTool(PortableTool::python).windowsPathEntries(runtime).empty());
    EXPECT_EQ(PortableTool(PortableTool::python).folder(), "python-3.12.13");
}

} // namespace
} // namespace rediv
