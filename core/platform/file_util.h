#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace rediv {

// Small file operations that report the system's reason. Paths are used as
// given; none of these follows a caller's intent beyond what it says.

// The most bytes `readFileBytes` takes in unless the caller names another limit.
inline constexpr std::size_t kReadFileLimit = std::size_t{256} << 20;

// Opens `path` for reading without ever blocking (a FIFO or device never
// waits for a writer) and gives the descriptor only when it is a regular
// file; anything else fails. The caller closes the descriptor.
Result<int> openRegularFile(const std::filesystem::path& path);

// The whole file as bytes; a missing or unreadable file fails with errno's
// text, a FIFO, device, folder or socket fails without waiting, and a file
// longer than `limit` fails rather than fill memory.
Result<std::string> readFileBytes(const std::filesystem::path& path, std::size_t limit = kReadFileLimit);

// Writes all of `bytes` to `fd`, retrying interrupted and short writes; false
// when the descriptor is invalid or a write fails (what was written stays).
// A non-blocking descriptor is waited on, never given up on.
bool writeAllBytes(int fd, std::string_view bytes);

// Waits until `fd` is ready for `events` (POLLIN, POLLOUT) or has hung up;
// false when it cannot be waited on.
bool waitForDescriptor(int fd, short events);

// Creates `path` exclusively (O_EXCL|O_NOFOLLOW) with `mode`, writes `bytes`
// and syncs; an existing entry of any kind, a link included, makes it fail.
Result<void> createFileExclusively(const std::filesystem::path& path, std::string_view bytes, unsigned mode);

// Calls `visit` for every entry below `root` (not `root` itself), folders
// before what they hold, names in the order the system lists them. Links are
// visited but never followed. A folder that cannot be listed is skipped and
// the walk goes on with the rest; only an unlistable `root` fails.
Result<void> walkTree(const std::filesystem::path& root,
                      const std::function<void(const std::filesystem::directory_entry&)>& visit);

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
