#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace rediv {

// One started child, from its launch until it was reaped. The process id
// stays reserved (the child is not reaped) until `markExited` runs, and kills
// happen under the same lock, so a signal never reaches a recycled id.
class ChildProcess {
public:
    explicit ChildProcess(int pid) : m_pid(pid) {}

    int pid() const { return m_pid; }
    bool isRunning() const;

    // Runs `action` with the lock held when the child has not been reaped yet;
    // false (and `action` not run) otherwise.
    bool whileRunning(const std::function<void(int pid)>& action) const;
    // Called by the runner's waiter once the child has exited: runs `reap`
    // under the lock, then the child counts as gone.
    void markExited(const std::function<void()>& reap);

private:
    const int m_pid;
    mutable std::mutex m_lock;
    bool m_exited = false;
};

} // namespace rediv
