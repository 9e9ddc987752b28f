#include "project/project_lock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace rediv {
namespace {

// F_OFD_SETLK, not F_SETLK: a classic record lock belongs to the process, so
// a second acquire in the same process would succeed and any close of the
// file by that process (a probe) would drop the holder's lock.
bool lockByteZero(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    lock.l_pid = 0;
    while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

void writeNote(int fd, const std::string& note) {
    // The lock is taken; a note that cannot be written does not undo it.
    if (::ftruncate(fd, 0) != 0)
        return;
    std::size_t done = 0;
    while (done < note.size()) {
        ssize_t n = ::pwrite(fd, note.data() + done, note.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

ProjectLock::~ProjectLock() { release(); }

std::filesystem::path ProjectLock::lockFile(const std::filesystem::path& dir) { return dir / ".rediv.lock"; }

std::unique_ptr<ProjectLock> ProjectLock::tryAcquire(const std::filesystem::path& dir, std::string_view owner) {
    // No O_TRUNC: the file is emptied only once the lock is ours, so a loser
    // never wipes the holder's note.
    std::filesystem::path path = lockFile(dir);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    if (!lockByteZero(fd, F_WRLCK)) {
        ::close(fd);
        return nullptr;
    }
    writeNote(fd, std::string(owner) + " pid " + std::to_string(::getpid()) + "\n");
    return std::unique_ptr<ProjectLock>(new ProjectLock(dir, fd));
}

std::unique_ptr<ProjectLock> ProjectLock::acquire(const std::filesystem::path& dir, std::string_view owner,
                                                  double timeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        if (std::unique_ptr<ProjectLock> lock = tryAcquire(dir, owner))
            return lock;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (std::chrono::steady_clock::now() >= deadline)
            return nullptr;
    }
}

bool ProjectLock::isHeld(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(lockFile(dir), ec)))
        return false;
    std::unique_ptr<ProjectLock> probe = tryAcquire(dir, "probe");
    if (!probe)
        return true;
    probe->release();
    return false;
}

void ProjectLock::release() {
    std::lock_guard guard(m_mutex);
    if (m_fd < 0)
        return;
    (void)lockByteZero(m_fd, F_UNLCK);
    ::close(m_fd);
    m_fd = -1;
}

bool ProjectLock::isHeld() const {
    std::lock_guard guard(m_mutex);
    return m_fd >= 0;
}

} // namespace rediv
