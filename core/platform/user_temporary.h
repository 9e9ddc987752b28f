#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace rediv {

// A folder `name` that belongs to this user alone: inside the user's runtime
// folder ($XDG_RUNTIME_DIR when absolute), else in the temporary folder with
// the user id added to the name ("name-1000"), since a shared temporary folder
// may hold what another user put there. Nothing is created.
std::filesystem::path userTemporaryFolder(std::string_view name);

// The folder `path`, created 0700 when missing, when it is a real folder (not
// a link) owned by this user that nobody else may write to; otherwise a fresh private folder made with
// mkdtemp beside it ("<path>-XXXXXX"), so nobody else can plant or swap what
// is written there. None when neither can be had.
std::optional<std::filesystem::path> ownedFolder(const std::filesystem::path& path);

} // namespace rediv
