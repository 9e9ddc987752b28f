#include "platform/host_platform.h"

namespace rediv::HostPlatforms {

std::string_view rawValue(HostPlatform platform) {
    switch (platform) {
    case HostPlatform::macOS:
        return "macOS";
    case HostPlatform::windows:
        return "windows";
    case HostPlatform::linux:
        break;
    }
    return "linux";
}

std::optional<HostPlatform> fromRawValue(std::string_view raw) {
    for (HostPlatform platform : allCases()) {
        if (rawValue(platform) == raw)
            return platform;
    }
    return std::nullopt;
}

const std::array<HostPlatform, 3>& allCases() {
    static const std::array<HostPlatform, 3> cases{HostPlatform::macOS, HostPlatform::windows, HostPlatform::linux};
    return cases;
}

std::filesystem::path appDataBase(HostPlatform platform, const std::filesystem::path& home) {
    // A folder: the trailing separator matters to callers that append names.
    switch (platform) {
    case HostPlatform::macOS:
        return home / "Library/Application Support/";
    case HostPlatform::windows:
        return home / "AppData/Local/";
    case HostPlatform::linux:
        break;
    }
    return home / ".local/share/";
}

std::filesystem::path venvPython(HostPlatform platform, const std::filesystem::path& venv) {
    return platform == HostPlatform::windows ? venv / "Scripts/python.exe" : venv / "bin/python3";
}

std::vector<std::string> pythonCandidates(HostPlatform platform) {
    if (platform == HostPlatform::windows)
        return {"python", "py"};
    return {"python3"};
}

std::filesystem::path claudeDesktopConfig(HostPlatform platform, const std::filesystem::path& home) {
    switch (platform) {
    case HostPlatform::macOS:
        return home / "Library/Application Support/Claude/claude_desktop_config.json";
    case HostPlatform::windows:
        return home / "AppData/Roaming/Claude/claude_desktop_config.json";
    case HostPlatform::linux:
        break;
    }
    return home / ".config/Claude/claude_desktop_config.json";
}

} // namespace rediv::HostPlatforms
