#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace rediv {

// One writer at a time per project folder, across processes and within one:
// an exclusive lock on byte 0 of ".rediv.lock" held through an open file
// description, so a second attempt through another handle fails even in the
// same process, and the lock ends with the holder (a killed holder leaves the
// file but never a stale lock). Readers take no lock. The file keeps the last
// holder's line "<owner> pid <pid>\n"; nothing reads it back.
class FileLock;

class ProjectLock {
public:
    ~ProjectLock();
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    static std::filesystem::path lockFile(const std::filesystem::path& dir);

    // One attempt; null when another handle holds the lock or the file cannot
    // be opened or created.
    static std::unique_ptr<ProjectLock> tryAcquire(const std::filesystem::path& dir, std::string_view owner);
    // Attempts every 0.05 s until `timeoutSeconds` have passed (at least one
    // attempt). Sleeps the calling thread.
    static std::unique_ptr<ProjectLock> acquire(const std::filesystem::path& dir, std::string_view owner,
                                                double timeoutSeconds);
    // Whether someone else holds the lock right now. Without a lock file:
    // false, and nothing is created. A lock file that cannot be opened counts
    // as held.
    static bool isHeld(const std::filesystem::path& dir);

    // Unlocks and closes; safe to call more than once and from any thread.
    void release();
    bool isHeld() const;
    const std::filesystem::path& dir() const { return m_dir; }

private:
    ProjectLock(std::filesystem::path dir, std::shared_ptr<FileLock> lock)
        : m_dir(std::move(dir)), m_lock(std::move(lock)) {}

    std::filesystem::path m_dir;
    std::shared_ptr<FileLock> m_lock;
};

} // namespace rediv
