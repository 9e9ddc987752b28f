#pragma once

#include <filesystem>

namespace rediv {

class KitFiles final {
public:
    KitFiles() = delete;

    // The kit folder that scripts must use: the held vault's "kit" folder
    // for the current kit, otherwise the folder unchanged. Never fails.
    static std::filesystem::path scriptKitRoot(const std::filesystem::path& kitRoot);
};

} // namespace rediv
