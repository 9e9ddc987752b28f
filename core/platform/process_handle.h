#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "platform/child_process.h"

namespace rediv {

// Watches and stops one run of the process runner. Shared by the caller, the
// runner and its timers (hold it in a shared_ptr); every member is atomic.
// Meant for one child at a time; runs may follow one another. Once
// cancelled, every later run with the handle returns the not-launched result.
class ProcessHandle {
public:
    ProcessHandle() = default;
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    // Stops the attached child's whole process tree (polite, then forced after
    // the grace); before a run, makes that run return the not-launched result.
    void cancel();
    bool wasCancelled() const;
    bool timedOut() const;
    bool stoppedAfterFinish() const;
    bool isRunning() const;
    // Stops a child that is still running and marks its result
    // `stoppedAfterFinish`; false (and nothing changed) when no child runs or
    // the handle is cancelled.
    bool stopFinished();

    // For the runner only. Starts the child with `launch` under the handle's
    // lock, so a cancel comes either before (nothing is started) or after the
    // child is attached (and reaches it). `launch` gives none when the start
    // failed; it must not call the handle.
    enum class Attach { cancelled, failed, attached };
    Attach attachLaunching(double grace, const std::function<std::shared_ptr<ChildProcess>()>& launch);
    void detach();
    void fireTimeout();

private:
    mutable std::mutex m_lock;
    std::shared_ptr<ChildProcess> m_process;
    double m_grace = 3;
    bool m_cancelled = false;
    bool m_timedOut = false;
    bool m_stoppedFinished = false;
};

} // namespace rediv
