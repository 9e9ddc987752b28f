#include "platform/file_replace.h"

#ifndef __linux__
#error "file_replace_posix.cpp is the Linux implementation"
#endif

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rediv {

namespace {

void syncPath(const std::filesystem::path& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The folder that holds `path`, for syncing the directory entry.
std::filesystem::path folderOf(const std::filesystem::path& path) {
    std::filesystem::path parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

bool isFolder(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Error moveError(const std::filesystem::path& target, int errnum) {
    Error error = Error::fromErrno("replace", target.string(), errnum);
    return error;
}

} // namespace

Result<void> mvReplace(const std::filesystem::path& target, const std::filesystem::path& source) {
    if (::rename(source.c_str(), target.c_str()) != 0)
        return moveError(target, errno);
    // The write-through promise: the moved data and the new directory entry are
    // both on disk when this returns.
    syncPath(target, O_RDONLY);
    syncPath(folderOf(target), O_RDONLY | O_DIRECTORY);
    if (folderOf(source) != folderOf(target))
        syncPath(folderOf(source), O_RDONLY | O_DIRECTORY);
    return {};
}

Result<std::filesystem::path> mvReplaceItem(const std::filesystem::path& target,
                                            const std::filesystem::path& source) {
    if (!isFolder(target)) {
        Result<void> moved = mvReplace(target, source);
        if (!moved)
            return moved.error();
        return target;
    }
    struct stat st {};
    if (::lstat(source.c_str(), &st) != 0)
        return Error::fromErrno("replace", source.string(), errno);
    // Swap both names in one step; the old folder then sits at the source's name
    // and is only removed once the new item is in place.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
        return moveError(target, errno);
    syncPath(folderOf(target), O_RDONLY | O_DIRECTORY);
    std::error_code ignored;
    std::filesystem::remove_all(source, ignored);
    if (ignored)
        return Error::fromErrno("remove old item", source.string(), ignored.value());
    return target;
}

} // namespace rediv

namespace rediv {

Result<void> mvNoReplace(const std::filesystem::path& target, const std::filesystem::path& source) {
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
        return Error::fromErrno("renameat2", target.string(), errno);
    return {};
}

} // namespace rediv
