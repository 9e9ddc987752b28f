#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rediv::WindowsRegistry {

// The search path as the system stores it now, so that children started now
// find programs installed after this process began. On this system the
// machine-wide PATH lives in /etc/environment; there is no per-user store, so
// the machine value alone makes the answer. Nothing when it is missing or empty.
std::optional<std::string> freshPATH();
std::optional<std::string> freshPATH(const std::filesystem::path& environmentFile);

// The PATH assignment of an environment file's text ("PATH=..." or
// "PATH=\"...\"", optionally after "export "); the last assignment wins.
std::optional<std::string> pathFromEnvironmentFile(std::string_view text);

} // namespace rediv::WindowsRegistry
