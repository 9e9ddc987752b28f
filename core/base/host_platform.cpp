#include "base/host_platform.h"

namespace rediv {

std::optional<HostPlatform> HostPlatform::fromRawValue(std::string_view raw) {
    for (HostPlatform platform : allCases()) {
        if (platform.rawValue() == raw)
            return platform;
    }
    return std::nullopt;
}

const std::array<HostPlatform, 3>& HostPlatform::allCases() {
    static const std::array<HostPlatform, 3> cases{macOS, windows, linux};
    return cases;
}

std::string_view HostPlatform::rawValue() const {
    switch (m_value) {
    case macOS:
        return "macOS";
    case windows:
        return "windows";
    case linux:
        return "linux";
    }
    return "linux";
}

std::filesystem::path HostPlatform::appDataBase(const std::filesystem::path& home) const {
    // A directory: the trailing separator matters to callers that append names.
    switch (m_value) {
    case macOS:
        return home / "Library/Application Support/";
    case windows:
        return home / "AppData/Local/";
    case linux:
        break;
    }
    return home / ".local/share/";
}

std::filesystem::path HostPlatform::venvPython(const std::filesystem::path& venv) const {
    return m_value == windows ? venv / "Scripts/python.exe" : venv / "bin/python3";
}

std::string_view HostPlatform::pathListSeparator() const { return m_value == windows ? ";" : ":"; }

std::string_view HostPlatform::executableSuffix() const { return m_value == windows ? ".exe" : ""; }

std::vector<std::string> HostPlatform::pythonCandidates() const {
    if (m_value == windows)
        return {"python", "py"};
    return {"python3"};
}

std::filesystem::path HostPlatform::claudeDesktopConfig(const std::filesystem::path& home) const {
    switch (m_value) {
    case macOS:
        return home / "Library/Application Support/Claude/claude_desktop_config.json";
    case windows:
        return home / "AppData/Roaming/Claude/claude_desktop_config.json";
    case linux:
        break;
    }
    return home / ".config/Claude/claude_desktop_config.json";
}

} // namespace rediv
