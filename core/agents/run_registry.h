#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace rediv {

// The runs of one object in progress, for cancelling them all. The lock is
// held only to add, remove or copy entries, never across a call into a run.
template <typename T> class RunRegistry {
public:
    std::uint64_t add(std::shared_ptr<T> run) {
        std::lock_guard guard(m_lock);
        m_runs[m_next] = std::move(run);
        return m_next++;
    }
    void remove(std::uint64_t key) {
        std::lock_guard guard(m_lock);
        m_runs.erase(key);
    }
    std::vector<std::shared_ptr<T>> snapshot() const {
        std::lock_guard guard(m_lock);
        std::vector<std::shared_ptr<T>> runs;
        for (const auto& [key, run] : m_runs)
            runs.push_back(run);
        return runs;
    }

private:
    mutable std::mutex m_lock;
    std::map<std::uint64_t, std::shared_ptr<T>> m_runs;
    std::uint64_t m_next = 0;
};

} // namespace rediv
