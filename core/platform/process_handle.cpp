#include "platform/process_handle.h"

#include "platform/child_processes.h"

namespace rediv {

void ProcessHandle::cancel() {
    std::shared_ptr<ChildProcess> child;
    double grace = 0;
    {
        std::lock_guard guard(m_lock);
        m_cancelled = true;
        child = m_process;
        grace = m_grace;
    }
    if (child)
        ChildProcesses::terminate(child, grace);
}

bool ProcessHandle::wasCancelled() const {
    std::lock_guard guard(m_lock);
    return m_cancelled;
}

bool ProcessHandle::timedOut() const {
    std::lock_guard guard(m_lock);
    return m_timedOut;
}

bool ProcessHandle::stoppedAfterFinish() const {
    std::lock_guard guard(m_lock);
    return m_stoppedFinished;
}

bool ProcessHandle::isRunning() const {
    std::lock_guard guard(m_lock);
    return m_process && m_process->isRunning();
}

bool ProcessHandle::stopFinished() {
    std::shared_ptr<ChildProcess> child;
    double grace = 0;
    {
        std::lock_guard guard(m_lock);
        if (!m_process || !m_process->isRunning() || m_cancelled)
            return false;
        m_stoppedFinished = true;
        child = m_process;
        grace = m_grace;
    }
    ChildProcesses::terminate(child, grace);
    return true;
}

ProcessHandle::Attach ProcessHandle::attachLaunching(double grace,
                                                    const std::function<std::shared_ptr<ChildProcess>()>& launch) {
    std::lock_guard guard(m_lock);
    m_grace = grace;
    if (m_cancelled)
        return Attach::cancelled;
    std::shared_ptr<ChildProcess> child = launch();
    if (!child)
        return Attach::failed;
    m_timedOut = false;
    m_stoppedFinished = false;
    m_process = std::move(child);
    return Attach::attached;
}

void ProcessHandle::detach() {
    std::lock_guard guard(m_lock);
    m_process.reset();
}

void ProcessHandle::fireTimeout() {
    std::shared_ptr<ChildProcess> child;
    double grace = 0;
    {
        std::lock_guard guard(m_lock);
        if (!m_process || !m_process->isRunning())
            return;
        m_timedOut = true;
        child = m_process;
        grace = m_grace;
    }
    ChildProcesses::terminate(child, grace);
}

} // namespace rediv
