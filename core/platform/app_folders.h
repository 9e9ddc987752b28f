#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/environment_map.h"
#include "platform/host_platform.h"

namespace rediv {

// The product's own folders in a user's home. Every answer that takes the
// environment, the home folder and the platform is pure, so each platform's
// layout is testable here; the short forms read this process (its environment,
// `homeDirectory()` or the home given, and the running platform).
namespace AppFolders {

inline constexpr std::string_view folderName = "Dizezov";

// The data folder (kit, workspace, run folder, runtime, word lists, trash …).
// Linux: $XDG_DATA_HOME/Dizezov when that is absolute, else
// <home>/.local/share/Dizezov. Windows: <home>/AppData/Local/Dizezov. macOS:
// <home>/Library/Application Support/Dizezov.
std::filesystem::path data(const EnvironmentMap& environment, const std::filesystem::path& home,
                           HostPlatform platform);
std::filesystem::path data(const std::filesystem::path& home);
std::filesystem::path data();

// The cache folder: on Linux $XDG_CACHE_HOME/Dizezov when that is absolute,
// else <home>/.cache/Dizezov; elsewhere "Caches" inside the data folder.
std::filesystem::path cache(const EnvironmentMap& environment, const std::filesystem::path& home,
                            HostPlatform platform);
std::filesystem::path cache();

// XDG_VIDEOS_DIR of the text of a user-dirs.dirs file, as xdg-user-dir reads
// it: "$HOME/…" or an absolute path, in double quotes; absent when the file
// does not name it, names the home folder itself, or names a relative path.
std::optional<std::filesystem::path> videosOfUserDirs(std::string_view text, const std::filesystem::path& home);
// The user's videos folder: on Linux the XDG videos folder of
// ($XDG_CONFIG_HOME or <home>/.config)/user-dirs.dirs when it names one,
// else <home>/Videos; elsewhere <home>/Videos.
std::filesystem::path videos(const EnvironmentMap& environment, const std::filesystem::path& home,
                             HostPlatform platform);
std::filesystem::path videos(const std::filesystem::path& home);

} // namespace AppFolders
} // namespace rediv
