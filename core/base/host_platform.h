#pragma once

#include <string_view>

namespace rediv {

// The platforms the core knows. Rules written for one platform (Windows path
// forms, search-path spelling) take the platform as an argument, so they stay
// testable here; the running core is always `current()`.
enum class HostPlatform { macOS, windows, linux };

namespace HostPlatforms {

constexpr HostPlatform current() { return HostPlatform::linux; }

constexpr std::string_view pathListSeparator(HostPlatform platform) {
    return platform == HostPlatform::windows ? ";" : ":";
}

} // namespace HostPlatforms
} // namespace rediv
