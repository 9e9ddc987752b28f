#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace rediv {

class FileIO;

// Whole-file writes that a reader or a crash never sees half done. Both write
// the bytes to a fresh "mv-" temporary file in the target's folder and sync
// it; the temporary file is removed on every failure.
namespace AtomicFile {

// Renames the temporary file over `target`, then syncs the folder. On failure
// `target` is exactly as it was.
[[nodiscard]] Result<void> replace(const std::filesystem::path& target, std::string_view bytes, FileIO& io);
[[nodiscard]] Result<void> replace(const std::filesystem::path& target, std::string_view bytes);

// Links the temporary file in as `target` only when nothing is there yet
// (fails with EEXIST otherwise), then syncs the folder. A file under `target`
// is therefore always complete.
[[nodiscard]] Result<void> createNew(const std::filesystem::path& target, std::string_view bytes, FileIO& io);
[[nodiscard]] Result<void> createNew(const std::filesystem::path& target, std::string_view bytes);

// The temporary name used beside `target` ("mv-<name>-<random>.tmp").
std::filesystem::path temporaryName(const std::filesystem::path& target);

// Removes the temporary files of writes that never finished (a process
// killed mid-write) from `folder`: only regular files named like
// `temporaryName`'s and last changed more than `minimumAge` ago, so a write
// still running elsewhere keeps its file. Gives how many went.
int removeStaleTemporaries(const std::filesystem::path& folder,
                           std::chrono::seconds minimumAge = std::chrono::minutes(10));

} // namespace AtomicFile

} // namespace rediv
