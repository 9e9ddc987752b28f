#pragma once

#include <filesystem>

#include "base/result.h"

namespace rediv {

class JSONValue;

// Moves a file or folder to the user's trash, from where it can be restored.
// On this system that is the freedesktop trash of $XDG_DATA_HOME (by default
// ~/.local/share/Trash): the item is renamed into "files" beside a
// ".trashinfo" record in "info". An item on another file system than the
// trash fails: it is never copied and deleted. The error message is the
// user's text.
[[nodiscard]] Result<void> mvRecycle(const std::filesystem::path& item);

// Moves a file or folder into the app's own trash folder under the name
// "SECONDS-NAME"; a name already there fails, nothing is overwritten.
[[nodiscard]] Result<std::filesystem::path> mvTrash(const std::filesystem::path& item);
// The app trash folder under a home folder: the app's data folder, "Trash".
std::filesystem::path appTrashFolder(const std::filesystem::path& home);
// The app trash of the user running the core ($HOME).
std::filesystem::path appTrashFolder();

// Whether a number read from JSON was written as a boolean.
bool mvIsBool(const JSONValue& value);

} // namespace rediv
