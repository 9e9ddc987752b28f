#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.h"

namespace rediv::FileLinks {

// The record of file links kept beside them: link file name → absolute target.
inline constexpr const char* kRecordFileName = ".dizezov-links.json";

// A link of the right kind: a file link when the target is an existing file,
// otherwise a folder link. A relative target is taken from the link's folder.
[[nodiscard]] Result<void> link(const std::filesystem::path& linkPath, const std::string& target);
// A hard link, or a copy when the hard link is impossible (another file
// system); either way recorded in the folder's link record.
[[nodiscard]] Result<void> linkFile(const std::filesystem::path& linkPath, const std::string& target);
// A folder link: a symbolic link to the absolute target, which the file system
// reports itself (no record). The target keeps its "/" separators.
[[nodiscard]] Result<void> linkDirectory(const std::filesystem::path& linkPath, const std::string& target);

// Where a link leads; for anything else, the path with symbolic links resolved.
std::filesystem::path resolved(const std::filesystem::path& path);
// The raw destination as stored: the file system's link text, else the record.
std::optional<std::string> destination(const std::filesystem::path& path);
// The recorded target of a file link while the link still has its content.
std::optional<std::string> recordedDestination(const std::filesystem::path& path);
// Whether a link's destination and an expected target lead to the same path
// (both made absolute from `linkFolder`, compared under Windows rules).
bool points(const std::string& destination, const std::string& expected, const std::filesystem::path& linkFolder);
// Path equality after normalisation; Windows rules ignore separators, case and
// long-path prefixes.
bool samePath(const std::string& a, const std::string& b, bool windows = true);
std::string absoluteTarget(const std::string& target, const std::filesystem::path& linkFolder);
// Writes (or, without a target, removes) the link's entry in its folder's
// record. Never fails outward.
void record(const std::filesystem::path& linkPath, const std::optional<std::string>& target);

// Windows path rules: "/", two backslashes, or a drive letter, colon and separator.
bool isAbsolutePathWindows(const std::string& path);

} // namespace rediv::FileLinks
