#include "platform/user_temporary.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace rediv {

std::filesystem::path userTemporaryFolder(std::string_view name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && std::filesystem::path(runtime).is_absolute())
        return std::filesystem::path(runtime) / name;
    std::error_code error;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error)
        temporary = "/tmp";
    return temporary / (std::string(name) + "-" + std::to_string(::getuid()));
}

std::optional<std::filesystem::path> ownedFolder(const std::filesystem::path& path) {
    ::mkdir(path.c_str(), 0700);
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return path;
    std::string pattern = path.string() + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return std::nullopt;
    return std::filesystem::path(pattern);
}

} // namespace rediv
