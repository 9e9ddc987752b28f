#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace rediv {

// The kit vault: the kit's packs materialised into private folders while this
// process holds them.
class KitVault final {
public:
    KitVault() = delete;

    struct Session {
        std::string packID;
        std::filesystem::path seed;
        std::filesystem::path engine;
    };

    // This process's hold on the vault, or none when it cannot be opened.
    // FIXME: kit packs are not built yet, so the vault never opens.
    static std::optional<Session> hold();
};

class KitFiles final {
public:
    KitFiles() = delete;

    // The kit folder that scripts must use: the held vault's "kit" folder
    // for the current kit, otherwise the folder unchanged. Never fails.
    static std::filesystem::path scriptKitRoot(const std::filesystem::path& kitRoot);
};

} // namespace rediv
