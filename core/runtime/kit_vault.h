#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace rediv {

// This process's hold on the kit vault, which materialises the kit while held.
namespace KitVault {

struct Session {
    std::string packID;
    std::filesystem::path seed;
    std::filesystem::path engine;
};

// The held session, or none when the vault cannot be opened.
std::optional<Session> hold();
// Installs the console-control handler: on Ctrl+C, a closed terminal or the
// end of the session it kills every registered child's tree and releases the
// hold, then lets the signal end the process.
void releaseOnTermination();

} // namespace KitVault
} // namespace rediv
