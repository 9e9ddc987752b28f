#include "platform/user_temporary.h"

#include <cstdlib>
#include <string>
#include <system_error>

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

} // namespace rediv
