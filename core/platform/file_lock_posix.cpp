#include "platform/file_lock.h"

#ifndef __linux__
#error "file_lock_posix.cpp is the Linux implementation"
#endif

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace rediv {

namespace {

// Open-file-description locks, not classic fcntl locks: classic locks belong
// to the process, so a second descriptor in the same process would share the
// lock and closing any descriptor of the file would drop it.
int setLock(int fd, short type, bool wait) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 1;
    range.l_pid = 0;
    int result;
    do {
        result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range);
    } while (result != 0 && wait && errno == EINTR);
    return result;
}

void writeNote(int fd, const std::string& note) {
    // Failures here still leave a held lock, as callers expect.
    if (::ftruncate(fd, 0) != 0)
        return;
    std::size_t written = 0;
    while (written < note.size()) {
        ssize_t n = ::pwrite(fd, note.data() + written, note.size() - written, static_cast<off_t>(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += static_cast<std::size_t>(n);
    }
}

} // namespace

std::shared_ptr<FileLock> FileLock::acquire(const std::filesystem::path& url, bool wait,
                                            const std::optional<std::string>& note) {
    // Never through a link: the note would overwrite whatever the link names.
    int fd = ::open(url.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return nullptr;
    if (setLock(fd, F_WRLCK, wait) != 0) {
        ::close(fd);
        return nullptr;
    }
    if (note)
        writeNote(fd, *note);
    return std::shared_ptr<FileLock>(new FileLock(url, fd));
}

std::shared_ptr<FileLock> FileLock::tryLock(const std::filesystem::path& url, int /*permissions*/,
                                            const std::optional<std::string>& note) {
    return acquire(url, false, note);
}

std::shared_ptr<FileLock> FileLock::lock(const std::filesystem::path& url, int /*permissions*/) {
    return acquire(url, true, std::nullopt);
}

FileLock::~FileLock() { release(); }

void FileLock::release() {
    std::lock_guard guard(m_state);
    if (m_handle < 0)
        return;
    setLock(m_handle, F_UNLCK, false);
    ::close(m_handle);
    m_handle = -1;
}

bool FileLock::isHeld() const {
    std::lock_guard guard(m_state);
    return m_handle >= 0;
}

} // namespace rediv
