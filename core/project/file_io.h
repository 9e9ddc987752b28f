#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace rediv {

// The few file-system calls the project store's writers make, behind one
// interface so that tests can make any of them fail (a full disk, an I/O
// error) at an exact step. `system()` makes the real calls.
class FileIO {
public:
    virtual ~FileIO() = default;

    // Creates a new file (never through a link, never over an existing entry)
    // for writing; gives its descriptor.
    virtual Result<int> createNew(const std::filesystem::path& path) = 0;
    // Writes every byte or fails (a short write is retried, EINTR too).
    virtual Result<void> writeAll(int fd, std::string_view bytes, const std::filesystem::path& path) = 0;
    virtual Result<void> sync(int fd, const std::filesystem::path& path) = 0;
    virtual Result<void> close(int fd, const std::filesystem::path& path) = 0;
    // Replaces `to` with `from` in one step.
    virtual Result<void> rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Gives `from` the second name `to`; fails when `to` exists.
    virtual Result<void> link(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual Result<void> syncFolder(const std::filesystem::path& folder) = 0;
    // Removes one file name; failures are the caller's to ignore.
    virtual Result<void> unlink(const std::filesystem::path& path) = 0;

    static FileIO& system();
};

} // namespace rediv
