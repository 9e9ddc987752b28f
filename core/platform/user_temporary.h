#pragma once

#include <filesystem>
#include <string_view>

namespace rediv {

// A folder `name` that belongs to this user alone: inside the user's runtime
// folder ($XDG_RUNTIME_DIR when absolute), else in the temporary folder with
// the user id added to the name ("name-1000"), since a shared temporary folder
// may hold what another user put there. Nothing is created.
std::filesystem::path userTemporaryFolder(std::string_view name);

} // namespace rediv
