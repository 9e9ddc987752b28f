#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// The platforms the core knows. Rules written for one platform (Windows path
// forms, search-path spelling) take the platform as an argument, so they stay
// testable here; the running core is always `current()`. A value converts to
// its `Value`, so it compares and switches like an enumeration.
class HostPlatform {
public:
    enum Value { macOS, windows, linux };

    constexpr HostPlatform(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    static constexpr HostPlatform current() { return linux; }

private:
    Value m_value;
};

// The per-platform answers.
namespace HostPlatforms {

constexpr HostPlatform current() { return HostPlatform::current(); }

constexpr std::string_view pathListSeparator(HostPlatform platform) {
    return platform == HostPlatform::windows ? ";" : ":";
}

constexpr std::string_view executableSuffix(HostPlatform platform) {
    return platform == HostPlatform::windows ? ".exe" : "";
}

std::string_view rawValue(HostPlatform platform);
// Exactly "macOS", "windows" or "linux" (case matters).
std::optional<HostPlatform> fromRawValue(std::string_view raw);
const std::array<HostPlatform, 3>& allCases();

// The per-user application-data folder under `home`, as a folder path.
std::filesystem::path appDataBase(HostPlatform platform, const std::filesystem::path& home);
std::filesystem::path venvPython(HostPlatform platform, const std::filesystem::path& venv);
// Names to try, in order, when looking for a Python interpreter.
std::vector<std::string> pythonCandidates(HostPlatform platform);
std::filesystem::path claudeDesktopConfig(HostPlatform platform, const std::filesystem::path& home);

} // namespace HostPlatforms
} // namespace rediv
