#pragma once

#include <filesystem>

#include "base/result.h"

namespace rediv {

// Moves `source` onto `target` in one step, replacing a file already there,
// and returns only once the move is on disk (the file and its folder are
// synced). On failure both stay as they were and the error names the target
// with the system's error number.
[[nodiscard]] Result<void> mvReplace(const std::filesystem::path& target, const std::filesystem::path& source);

// Puts the file or folder `source` in the place of `target` and answers the
// target. A folder at the target is never deleted before the move has
// succeeded: the two are exchanged first and the old one is removed after, so
// a failed move leaves the target whole.
[[nodiscard]] Result<std::filesystem::path> mvReplaceItem(const std::filesystem::path& target,
                                                          const std::filesystem::path& source);

} // namespace rediv

namespace rediv {

// Moves `source` to `target` only when nothing (not even a dangling link) is
// at the target: an existing target fails and both stay as they were.
[[nodiscard]] Result<void> mvNoReplace(const std::filesystem::path& target, const std::filesystem::path& source);

} // namespace rediv
