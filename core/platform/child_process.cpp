#include "platform/child_process.h"

namespace rediv {

bool ChildProcess::isRunning() const {
    std::lock_guard guard(m_lock);
    return !m_exited;
}

bool ChildProcess::whileRunning(const std::function<void(int pid)>& action) const {
    std::lock_guard guard(m_lock);
    if (m_exited)
        return false;
    action(m_pid);
    return true;
}

void ChildProcess::markExited(const std::function<void()>& reap) {
    std::lock_guard guard(m_lock);
    reap();
    m_exited = true;
}

} // namespace rediv
