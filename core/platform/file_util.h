#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace rediv {

// Small file operations that report the system's reason. Paths are used as
// given; none of these follows a caller's intent beyond what it says.

// The whole file as bytes; a missing or unreadable file fails with errno's text.
Result<std::string> readFileBytes(const std::filesystem::path& path);

// Writes all of `bytes` to `fd`, retrying interrupted and short writes; false
// when the descriptor is invalid or a write fails (what was written stays).
bool writeAllBytes(int fd, std::string_view bytes);

// Creates `path` exclusively (O_EXCL|O_NOFOLLOW) with `mode`, writes `bytes`
// and syncs; an existing entry of any kind, a link included, makes it fail.
Result<void> createFileExclusively(const std::filesystem::path& path, std::string_view bytes, unsigned mode);

// Whether an entry of any kind is at `path`, links followed (a dangling link
// does not count).
bool pathExists(const std::filesystem::path& path);
bool isDirectory(const std::filesystem::path& path);
bool isRegularFile(const std::filesystem::path& path);

// The text without leading and trailing spaces and tabs.
std::string_view trimBlanks(std::string_view text);
// The text without leading and trailing white space (space, tab, line breaks,
// vertical tab, form feed).
std::string_view trimWhitespace(std::string_view text);

} // namespace rediv
