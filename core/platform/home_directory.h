#pragma once

#include <filesystem>

namespace rediv {

// The user's home folder: $HOME when set and not empty, else the password
// database's entry for this user, else "/".
std::filesystem::path homeDirectory();

} // namespace rediv
