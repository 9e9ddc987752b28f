#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace rediv {

// A serial queue on one thread of its own: tasks run one at a time, in the
// order they were submitted. The thread name must fit Linux's 15 bytes.
class MCPWorkQueue {
public:
    explicit MCPWorkQueue(std::string threadName);
    ~MCPWorkQueue(); // finishes the queued tasks, then joins
    MCPWorkQueue(const MCPWorkQueue&) = delete;
    MCPWorkQueue& operator=(const MCPWorkQueue&) = delete;

    void submit(std::function<void()> task);
    // Blocks until every task submitted before the call has finished.
    void drain();

private:
    void loop();

    std::string m_name;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_tasks;
    bool m_running = false;
    bool m_stopping = false;
    std::thread m_thread;
};

// Names the calling thread (cut to the 15 bytes Linux keeps).
void setCurrentThreadName(const std::string& name);

} // namespace rediv
