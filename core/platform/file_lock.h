#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace rediv {

// The core's cross-process mutual exclusion: an exclusive lock on byte 0 of a
// small lock file, held by an open file description. Whoever holds the object
// holds the lock; two objects for the same file exclude each other even inside
// one process, and a holder that dies releases it with its descriptors. The
// file is only the meeting point (and may carry a note); it is never deleted.
class FileLock {
public:
    // Takes the lock without waiting; nothing when the file cannot be opened or
    // the lock is held elsewhere. With a note, the file's content becomes
    // exactly the note's bytes once the lock is taken. `permissions` is
    // accepted and not used.
    static std::shared_ptr<FileLock> tryLock(const std::filesystem::path& url, int permissions = 0644,
                                             const std::optional<std::string>& note = std::nullopt);
    // Waits until the lock is free; nothing when the file cannot be opened or
    // the wait fails. A thread must not wait for a lock it already holds.
    static std::shared_ptr<FileLock> lock(const std::filesystem::path& url, int permissions = 0644);

    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Gives the lock up; safe to call any number of times, from any thread.
    void release();
    bool isHeld() const;
    const std::filesystem::path& url() const { return m_url; }

private:
    FileLock(std::filesystem::path url, int handle) : m_url(std::move(url)), m_handle(handle) {}
    static std::shared_ptr<FileLock> acquire(const std::filesystem::path& url, bool wait,
                                             const std::optional<std::string>& note);

    const std::filesystem::path m_url;
    mutable std::mutex m_state;
    int m_handle = -1; // guarded by m_state; -1 once released
};

} // namespace rediv
