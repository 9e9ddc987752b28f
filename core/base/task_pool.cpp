#include "base/task_pool.h"

#include "base/saturating.h"

#include <algorithm>
#include <pthread.h>

namespace rediv {

namespace {

void nameThisThread(const std::string& name) {
    // Linux keeps at most 15 bytes of a thread's name.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

} // namespace

TaskPool& TaskPool::shared() {
    // Never destroyed: work may still be submitted while the process exits.
    static TaskPool* pool = new TaskPool(std::max(4u, std::thread::hardware_concurrency()), "rediv.pool");
    return *pool;
}

TaskPool::TaskPool(std::size_t workers, std::string threadName) {
    for (std::size_t i = 0; i < workers; ++i)
        m_threads.emplace_back([this, threadName] {
            nameThisThread(threadName);
            workerLoop();
        });
    m_threads.emplace_back([this, threadName] {
        nameThisThread(threadName + ".t");
        timerLoop();
    });
}

TaskPool::~TaskPool() {
    {
        std::lock_guard guard(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_timerWake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void TaskPool::submit(std::function<void()> work) {
    {
        std::lock_guard guard(m_lock);
        m_jobs.push_back(std::move(work));
    }
    m_wake.notify_one();
}

std::stop_source TaskPool::after(std::chrono::duration<double> delay, std::function<void()> work) {
    std::stop_source source;
    const auto due = saturatingAfter<std::chrono::steady_clock>(std::chrono::steady_clock::now(), delay);
    {
        std::lock_guard guard(m_lock);
        m_timers.push_back({due, source.get_token(), std::move(work)});
    }
    m_timerWake.notify_one();
    return source;
}

bool TaskPool::answersWithin(std::chrono::duration<double> limit) {
    return Task::spawn([](std::stop_token) {}, *this).waitFor(limit);
}

void TaskPool::workerLoop() {
    std::unique_lock guard(m_lock);
    for (;;) {
        m_wake.wait(guard, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty())
            return;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        guard.unlock();
        job();
        job = nullptr;
        guard.lock();
    }
}

void TaskPool::timerLoop() {
    std::unique_lock guard(m_lock);
    while (!m_stopping) {
        // Drop cancelled timers, hand due ones to the workers.
        const auto now = std::chrono::steady_clock::now();
        auto next = std::chrono::steady_clock::time_point::max();
        for (std::size_t i = 0; i < m_timers.size();) {
            Timer& timer = m_timers[i];
            if (timer.stop.stop_requested()) {
                m_timers.erase(m_timers.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (timer.due <= now) {
                m_jobs.push_back(std::move(timer.work));
                m_timers.erase(m_timers.begin() + static_cast<std::ptrdiff_t>(i));
                m_wake.notify_one();
                continue;
            }
            next = std::min(next, timer.due);
            ++i;
        }
        // Wake at least every 50 ms so a cancelled timer's work is freed soon.
        const auto limit = now + std::chrono::milliseconds(50);
        m_timerWake.wait_until(guard, std::min(next, limit));
    }
}

Task Task::spawn(std::function<void(std::stop_token)> work, TaskPool& pool) {
    Task task;
    task.m_state = std::make_shared<State>();
    pool.submit([state = task.m_state, token = task.m_stop.get_token(), work = std::move(work)] {
        work(token);
        {
            std::lock_guard guard(state->lock);
            state->finished = true;
        }
        state->done.notify_all();
    });
    return task;
}

void Task::wait() const {
    std::unique_lock guard(m_state->lock);
    m_state->done.wait(guard, [this] { return m_state->finished; });
}

bool Task::waitFor(std::chrono::duration<double> limit) const {
    std::unique_lock guard(m_state->lock);
    return m_state->done.wait_for(guard, limit, [this] { return m_state->finished; });
}

bool Task::finished() const {
    std::lock_guard guard(m_state->lock);
    return m_state->finished;
}

SerialQueue::SerialQueue(std::string label, TaskPool& pool)
    : m_label(std::move(label)), m_pool(pool), m_shared(std::make_shared<Shared>()) {}

SerialQueue::~SerialQueue() = default;

void SerialQueue::async(std::function<void()> job) {
    bool start = false;
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->jobs.push_back(std::move(job));
        if (!m_shared->draining) {
            m_shared->draining = true;
            start = true;
        }
    }
    if (start)
        m_pool.submit([shared = m_shared] { drain(shared); });
}

void SerialQueue::drain(const std::shared_ptr<Shared>& shared) {
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard guard(shared->lock);
            if (shared->jobs.empty()) {
                shared->draining = false;
                return;
            }
            job = std::move(shared->jobs.front());
            shared->jobs.pop_front();
        }
        job();
    }
}

namespace {

struct RanFlag {
    std::mutex lock;
    std::condition_variable cv;
    bool ran = false;
};

} // namespace

void SerialQueue::sync(std::function<void()> job) {
    auto flag = std::make_shared<RanFlag>();
    async([flag, job = std::move(job)] {
        job();
        std::lock_guard guard(flag->lock);
        flag->ran = true;
        flag->cv.notify_all();
    });
    std::unique_lock guard(flag->lock);
    flag->cv.wait(guard, [&] { return flag->ran; });
}

bool SerialQueue::syncFor(std::function<void()> job, std::chrono::duration<double> limit) {
    auto flag = std::make_shared<RanFlag>();
    async([flag, job = std::move(job)] {
        job();
        std::lock_guard guard(flag->lock);
        flag->ran = true;
        flag->cv.notify_all();
    });
    std::unique_lock guard(flag->lock);
    return flag->cv.wait_for(guard, limit, [&] { return flag->ran; });
}

} // namespace rediv
