#include "mcp/mcp_work_queue.h"

#include <pthread.h>

namespace rediv {

void setCurrentThreadName(const std::string& name) {
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

MCPWorkQueue::MCPWorkQueue(std::string threadName) : m_name(std::move(threadName)) {
    m_thread = std::thread([this] { loop(); });
}

MCPWorkQueue::~MCPWorkQueue() {
    {
        std::lock_guard guard(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void MCPWorkQueue::submit(std::function<void()> task) {
    {
        std::lock_guard guard(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void MCPWorkQueue::drain() {
    std::unique_lock guard(m_mutex);
    m_idle.wait(guard, [this] { return m_tasks.empty() && !m_running; });
}

void MCPWorkQueue::loop() {
    setCurrentThreadName(m_name);
    std::unique_lock guard(m_mutex);
    for (;;) {
        m_wake.wait(guard, [this] { return m_stopping || !m_tasks.empty(); });
        if (m_tasks.empty()) {
            if (m_stopping)
                return;
            continue;
        }
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_running = true;
        guard.unlock();
        task();
        guard.lock();
        m_running = false;
        if (m_tasks.empty())
            m_idle.notify_all();
    }
}

} // namespace rediv
