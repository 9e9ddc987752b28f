#include "platform/app_folders.h"

#include <fstream>
#include <sstream>
#include <string>

#include "platform/home_directory.h"

namespace rediv::AppFolders {

namespace fs = std::filesystem;

namespace {

// An absolute path held by `name` in the environment.
std::optional<fs::path> absoluteValue(const EnvironmentMap& environment, const char* name) {
    auto found = environment.find(name);
    if (found == environment.end() || found->second.empty() || found->second.front() != '/')
        return std::nullopt;
    return fs::path(found->second);
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

fs::path data(const EnvironmentMap& environment, const fs::path& home, HostPlatform platform) {
    if (platform != HostPlatform::linux)
        return HostPlatforms::appDataBase(platform, home) / folderName;
    if (auto base = absoluteValue(environment, "XDG_DATA_HOME"))
        return *base / folderName;
    return home / ".local" / "share" / folderName;
}

fs::path data(const fs::path& home) { return data(processEnvironment(), home, HostPlatforms::current()); }

fs::path data() { return data(homeDirectory()); }

fs::path cache(const EnvironmentMap& environment, const fs::path& home, HostPlatform platform) {
    if (platform != HostPlatform::linux)
        return data(environment, home, platform) / "Caches";
    if (auto base = absoluteValue(environment, "XDG_CACHE_HOME"))
        return *base / folderName;
    return home / ".cache" / folderName;
}

fs::path cache() { return cache(processEnvironment(), homeDirectory(), HostPlatforms::current()); }

std::optional<fs::path> videosOfUserDirs(std::string_view text, const fs::path& home) {
    std::optional<fs::path> found;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        std::size_t begin = line.find_first_not_of(" \t");
        if (begin == std::string::npos || line.compare(begin, 15, "XDG_VIDEOS_DIR=") != 0)
            continue;
        std::string value = line.substr(begin + 15);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            continue;
        value = value.substr(1, value.size() - 2);
        fs::path path;
        if (value == "$HOME" || value == "$HOME/")
            path = home;
        else if (value.starts_with("$HOME/"))
            path = home / value.substr(6);
        else if (value.starts_with('/'))
            path = value;
        else
            continue;
        // The last assignment wins, as when the file is read by a shell.
        found = path;
    }
    if (found && found->lexically_normal() == home.lexically_normal())
        return std::nullopt;
    return found;
}

fs::path videos(const EnvironmentMap& environment, const fs::path& home, HostPlatform platform) {
    if (platform == HostPlatform::linux) {
        fs::path config = absoluteValue(environment, "XDG_CONFIG_HOME").value_or(home / ".config");
        if (auto folder = videosOfUserDirs(readText(config / "user-dirs.dirs"), home))
            return *folder;
    }
    return home / "Videos";
}

fs::path videos(const fs::path& home) { return videos(processEnvironment(), home, HostPlatforms::current()); }

} // namespace rediv::AppFolders
