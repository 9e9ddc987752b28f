#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "project/project_date.h"

namespace rediv {

class FileIO;

// The copies of project.json kept beside it: timestamped backups made before
// risky writes, and byte copies of a file that could not be read completely.
// Every copy is written to a temporary file first and linked into place, so a
// copy under its final name is never truncated and never overwritten.
namespace ProjectCopies {

// Takes a surplus backup away (by default into the app trash); never deletes.
using Disposer = std::function<Result<void>(const std::filesystem::path&)>;
// The issue lines that reading these bytes gives, or nothing when they do not
// read as a project at all.
using IssuesOf = std::function<std::optional<std::vector<std::string>>(std::string_view bytes)>;

inline constexpr std::string_view backupPrefix = "project.json.bak-";
inline constexpr std::string_view unreadableMarker = ".unreadable-";
inline constexpr int backupsKept = 20;

// Copies dir/project.json to "project.json.bak-<stamp>" (on a clash with "-"
// and four lower-case hex digits added), then prunes to `backupsKept`.
Result<std::filesystem::path> backup(const std::filesystem::path& dir, ProjectDate now, FileIO& io,
                                     const Disposer& trash);

// Newest `keep` backups by name stay; the others go to `trash`. A backup the
// trash cannot take because it lies on another file system (EXDEV) is removed:
// it is a copy. Other failures of `trash` are ignored.
void pruneBackups(const std::filesystem::path& dir, int keep, const Disposer& trash);

// The backup names in `dir`, newest first.
std::vector<std::string> backupNames(const std::filesystem::path& dir);

// A copy of `data` (the bytes just read from `file`) named
// "<file name>.unreadable-<stamp>". An existing copy is reused only when its
// bytes are identical, or when `issues` is given and reading the copy gives
// exactly those issue lines; otherwise a new copy is made, so a file damaged
// in a new way is always copied before anything overwrites it. Nothing when
// the copy cannot be written (the failure is logged).
std::optional<std::filesystem::path> keepUnreadableCopy(const std::filesystem::path& file, std::string_view data,
                                                        const std::vector<std::string>* issues,
                                                        const IssuesOf& issuesOf, ProjectDate now, FileIO& io);

// "-" and `count` random hex digits, lower- or upper-case.
std::string clashSuffix(bool upper);

} // namespace ProjectCopies

} // namespace rediv
