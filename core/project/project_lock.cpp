#include "project/project_lock.h"

#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/file_lock.h"

namespace rediv {

ProjectLock::~ProjectLock() { release(); }

std::filesystem::path ProjectLock::lockFile(const std::filesystem::path& dir) { return dir / ".rediv.lock"; }

std::unique_ptr<ProjectLock> ProjectLock::tryAcquire(const std::filesystem::path& dir, std::string_view owner) {
    // The file lock opens without truncating and writes the note only once
    // the lock is ours, so a loser never wipes the holder's note.
    std::string note = std::string(owner) + " pid " + std::to_string(::getpid()) + "\n";
    std::shared_ptr<FileLock> lock = FileLock::tryLock(lockFile(dir), 0644, note);
    if (!lock)
        return nullptr;
    return std::unique_ptr<ProjectLock>(new ProjectLock(dir, std::move(lock)));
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
    if (m_lock)
        m_lock->release();
}

bool ProjectLock::isHeld() const { return m_lock && m_lock->isHeld(); }

} // namespace rediv
