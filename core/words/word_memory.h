#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "words/word_fix.h"

namespace rediv {

// The learned word fixes of word-memory.json (the general word set's fixes):
// the keeping rules, recording a correction, and the throw-away copy the
// transcriber reads. No lock is taken; every write replaces the whole file.
namespace WordMemory {

inline constexpr std::size_t maxFixes = 500;
inline constexpr std::size_t maxNear = 8;
inline constexpr std::size_t maxLength = 40;
inline constexpr std::string_view fileName = "word-memory.json";

// "word-memory.json" in the app's data folder.
std::filesystem::path defaultFile();

// A missing, unreadable or undecodable file gives an empty list; the file is
// never changed.
std::vector<WordFix> load(const std::filesystem::path& file);
// Whether the file was read but does not decode.
bool isUndecodable(const std::filesystem::path& file);
// As `load`, but a file that was read and does not decode is moved aside.
std::vector<WordFix> loadForWrite(const std::filesystem::path& file);
// Renames the file beside itself to "<stem>.unreadable-<seconds>.json" (then
// "-2", "-3" … on a clash); answers the new path, or none when it failed.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file,
                                               std::chrono::system_clock::time_point now =
                                                   std::chrono::system_clock::now());
// The file text of a list: {"fixes": […]}, pretty, keys sorted.
std::string encode(const std::vector<WordFix>& fixes);
// Creates the folders and replaces the file atomically.
[[nodiscard]] Result<void> save(const std::vector<WordFix>& fixes, const std::filesystem::path& file);

bool isWorthKeeping(std::string_view from, std::string_view to);
// Applies one correction to the list; true when it was worth keeping (also
// when its only effect was to drop the opposite fix).
bool recordFix(std::string_view from, std::string_view to, const std::vector<std::string>& near,
               std::vector<WordFix>& into);
// Applies one correction to the file. Not worth keeping: nothing is read or
// written and the answer is success. A failed write is reported.
[[nodiscard]] Result<void> record(std::string_view from, std::string_view to, const std::vector<std::string>& near,
                                  const std::filesystem::path& file);
// Removes every fix with the identity of `fix` and writes the file, also when
// nothing matched.
[[nodiscard]] Result<void> remove(const WordFix& fix, const std::filesystem::path& file);
// "dizezov-word-memory-<UUID>.json" in `folder` (default: the system's
// temporary folder); none for an empty list or when the write failed.
std::optional<std::filesystem::path> writeTemporary(const std::vector<WordFix>& fixes,
                                                    const std::optional<std::filesystem::path>& folder = std::nullopt);
// "--word-memory" and the file's path when the file holds a fix, else empty.
std::vector<std::string> arguments(const std::filesystem::path& file);

} // namespace WordMemory
} // namespace rediv
