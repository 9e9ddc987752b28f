#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace rediv {

// The core's shared pool of worker threads. Work submitted here must not block
// for long (no child waits, no network reads): those get threads of their own.
// The pool lives for the whole process and is never torn down, so work may be
// submitted from any thread at any time, also from static destructors.
class TaskPool {
public:
    // The process-wide pool: as many workers as cores, at least four.
    static TaskPool& shared();

    TaskPool(std::size_t workers, std::string threadName);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    void submit(std::function<void()> work);

    // Runs `work` on the pool after `delay` unless the returned stop source is
    // asked to stop first. The delay is measured on the steady clock.
    std::stop_source after(std::chrono::duration<double> delay, std::function<void()> work);

    // True when a job submitted now starts within `limit`; used by the
    // heartbeat of the app's own core.
    bool answersWithin(std::chrono::duration<double> limit);

private:
    struct Timer {
        std::chrono::steady_clock::time_point due;
        std::stop_token stop;
        std::function<void()> work;
    };

    void workerLoop();
    void timerLoop();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<Timer> m_timers;
    std::condition_variable m_timerWake;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

// A cancellable unit of work on the shared pool. The work receives a
// std::stop_token; `cancel()` asks it to stop, `wait()` blocks until it ended.
class Task {
public:
    static Task spawn(std::function<void(std::stop_token)> work, TaskPool& pool = TaskPool::shared());

    void cancel() { m_stop.request_stop(); }
    void wait() const;
    // False when the task was still running after `limit`.
    bool waitFor(std::chrono::duration<double> limit) const;
    bool finished() const;

private:
    struct State {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
    };
    std::stop_source m_stop;
    std::shared_ptr<State> m_state;
};

// Runs submitted jobs one after another, in submission order, on the pool.
// No thread is held while the queue is empty. The label names the queue in
// diagnostics ("th.dizezov.devlog").
class SerialQueue {
public:
    explicit SerialQueue(std::string label, TaskPool& pool = TaskPool::shared());
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return m_label; }
    void async(std::function<void()> job);
    // Queues `job` and waits for it to have run.
    void sync(std::function<void()> job);
    // Queues `job` and waits at most `limit`; false when it had not run by then
    // (it still runs later).
    bool syncFor(std::function<void()> job, std::chrono::duration<double> limit);

private:
    struct Shared {
        std::mutex lock;
        std::deque<std::function<void()>> jobs;
        bool draining = false;
    };
    static void drain(const std::shared_ptr<Shared>& shared);

    std::string m_label;
    TaskPool& m_pool;
    std::shared_ptr<Shared> m_shared;
};

// A value bound to the work of one task: set with `Scope` around the work, read
// by anything the work calls on the same thread. Work that hops threads carries
// the value across by capturing `get()` and opening a new `Scope` there.
template <typename T> class TaskLocal {
public:
    TaskLocal() = default;
    TaskLocal(const TaskLocal&) = delete;
    TaskLocal& operator=(const TaskLocal&) = delete;

    class Scope {
    public:
        Scope(const TaskLocal& local, T value) : m_local(local), m_value(std::move(value)) {
            T*& slot = slots()[&m_local];
            m_previous = slot;
            slot = &m_value;
        }
        ~Scope() {
            if (m_previous)
                slots()[&m_local] = m_previous;
            else
                slots().erase(&m_local);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const TaskLocal& m_local;
        T m_value;
        T* m_previous = nullptr;
    };

    // Null outside every scope on this thread.
    const T* get() const {
        auto& map = slots();
        auto found = map.find(this);
        return found == map.end() ? nullptr : found->second;
    }

private:
    static std::unordered_map<const TaskLocal*, T*>& slots() {
        thread_local std::unordered_map<const TaskLocal*, T*> map;
        return map;
    }
};

} // namespace rediv
