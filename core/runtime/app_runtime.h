#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/environment_map.h"
#include "base/json_coding.h"
#include "platform/host_platform.h"

namespace rediv {

// The four Python environments the app installs under its runtime root.
class RuntimeComponent {
public:
    enum Value { vad, ocr, cutout, appPython };

    constexpr RuntimeComponent(Value value) : m_value(value) {}
    static constexpr std::array<Value, 4> allCases{vad, ocr, cutout, appPython};
    static std::optional<RuntimeComponent> fromRawValue(std::string_view raw);

    constexpr Value value() const { return m_value; }
    std::string_view rawValue() const;
    std::string_view folder() const;
    std::vector<std::string> packages() const;
    std::vector<std::string> optionalPackages() const;
    std::string_view verifyCode() const;
    std::int64_t estimatedBytes() const;
    std::string_view label() const;
    std::string_view purpose() const;
    bool installsWithSetupAll() const;
    std::pair<int, int> minPython() const;
    bool supported(HostPlatform platform) const;

    // pip requirement texts, pinned when the base Python takes the pins.
    std::vector<std::string> installPackages(std::string_view python) const;
    std::vector<std::string> installOptionalPackages(std::string_view python) const;
    static std::string pipSpec(std::string_view python);
    static std::optional<std::string> pinnedVersion(std::string_view package);
    // True from Python 3.12 on.
    static bool pinsApply(std::string_view version);

    friend constexpr bool operator==(RuntimeComponent, RuntimeComponent) = default;

private:
    Value m_value;
};

// Stored as its raw value ("vad", "appPython"); any other text does not read.
template <> struct JSONCoding<RuntimeComponent> {
    static std::string typeName() { return "RuntimeComponent"; }
    static Result<RuntimeComponent> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(RuntimeComponent value) { return std::string(value.rawValue()); }
    static std::string describe(RuntimeComponent value) { return std::string(value.rawValue()); }
};

// The app's private per-user folder of tools, Python environments and models.
struct AppRuntime {
    std::filesystem::path root;

    static constexpr std::string_view envVar = "DIZEZOV_RUNTIME";
    static constexpr std::string_view do40HomeVar = "DO40_HOME";
    static constexpr std::string_view u2netHomeVar = "U2NET_HOME";

    // Resolved from the process environment and the home folder on every read.
    static AppRuntime current();
    static AppRuntime resolve(const EnvironmentMap& environment, const std::filesystem::path& home,
                              HostPlatform platform = HostPlatforms::current());

    std::filesystem::path npmGlobalBin() const { return root / "npm-global" / "bin"; }
    std::filesystem::path venv(RuntimeComponent component) const { return root / std::string(component.folder()); }
    std::filesystem::path vadEnv() const { return root / "vad-env"; }
    std::filesystem::path ocrEnv() const { return root / "ocr-env"; }
    std::filesystem::path cutoutEnv() const { return root / "cutout-env"; }
    std::filesystem::path venvPython(RuntimeComponent component,
                                     HostPlatform platform = HostPlatforms::current()) const;
    std::filesystem::path modelsDir() const { return root / "models"; }
    std::filesystem::path whisperModels() const { return root / "models" / "whisper"; }
    std::filesystem::path u2netModels() const { return root / "models" / "u2net"; }
    std::filesystem::path configFile() const { return root / "config.json"; }
    std::filesystem::path cacheDir() const { return root / "cache"; }
    std::filesystem::path binDir() const { return root / "bin"; }

    // The three variables every child process gets.
    EnvironmentMap childEnvironment() const;
    // The Python of the voice-activity environment, only when it is installed.
    std::optional<std::filesystem::path> vadPythonIfInstalled(HostPlatform platform = HostPlatforms::current()) const;

    friend bool operator==(const AppRuntime&, const AppRuntime&) = default;
};

// The portable tools installed under the runtime root's "tools" folder.
class PortableTool {
public:
    enum Value { ffmpeg, python, node, whisper };

    constexpr PortableTool(Value value) : m_value(value) {}
    static constexpr std::array<Value, 4> allCases{ffmpeg, python, node, whisper};

    std::string_view rawValue() const;
    // The raw value, "-" and the pinned version ("ffmpeg-8.1.2").
    std::string folder() const;
    // The folders of the installed tool that go on a Windows search path.
    std::vector<std::filesystem::path> windowsPathEntries(const AppRuntime& runtime) const;

    friend constexpr bool operator==(PortableTool, PortableTool) = default;

private:
    Value m_value;
};

class RuntimeInstaller final {
public:
    RuntimeInstaller() = delete;

    static constexpr std::string_view installMarker = ".dizezov-runtime.json";

    // The component's environment holds the install marker and its Python.
    // Reads files only; never fails.
    static bool isInstalled(RuntimeComponent component, const AppRuntime& runtime, HostPlatform platform);
};

} // namespace rediv
