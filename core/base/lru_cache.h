#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rediv {

// A thread-safe cache bounded by entry count and total cost, pushing out the
// least recently used entry first. The entry just stored is never pushed out
// by its own store. `onEvict` runs outside the lock, after the store.
template <typename Key, typename Value, typename Hash = std::hash<Key>> class LRUCache {
public:
    explicit LRUCache(std::int64_t countLimit, std::int64_t costLimit = std::numeric_limits<std::int64_t>::max())
        : m_countLimit(std::max<std::int64_t>(countLimit, 1)), m_costLimit(std::max<std::int64_t>(costLimit, 1)) {}

    std::int64_t countLimit() const { return m_countLimit; }
    std::int64_t costLimit() const { return m_costLimit; }
    std::int64_t totalCost() const {
        std::lock_guard guard(m_lock);
        return m_totalCost;
    }
    std::size_t count() const {
        std::lock_guard guard(m_lock);
        return m_entries.size();
    }
    void setOnEvict(std::function<void(const Key&, const Value&)> onEvict) {
        std::lock_guard guard(m_lock);
        m_onEvict = std::move(onEvict);
    }

    // A hit makes the entry the most recently used.
    std::optional<Value> value(const Key& key) {
        std::lock_guard guard(m_lock);
        auto found = m_entries.find(key);
        if (found == m_entries.end())
            return std::nullopt;
        found->second.tick = ++m_tick;
        return found->second.value;
    }

    // Does not change recency.
    bool contains(const Key& key) const {
        std::lock_guard guard(m_lock);
        return m_entries.contains(key);
    }

    void set(Value value, const Key& key, std::int64_t cost = 0) {
        std::vector<std::pair<Key, Value>> evicted;
        std::function<void(const Key&, const Value&)> onEvict;
        {
            std::lock_guard guard(m_lock);
            ++m_tick;
            if (auto old = m_entries.find(key); old != m_entries.end())
                m_totalCost -= old->second.cost;
            cost = std::max<std::int64_t>(cost, 0);
            m_entries.insert_or_assign(key, Entry{std::move(value), cost, m_tick});
            m_totalCost += cost;
            while (static_cast<std::int64_t>(m_entries.size()) > m_countLimit ||
                   (m_totalCost > m_costLimit && m_entries.size() >= 2)) {
                auto oldest = m_entries.end();
                for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
                    if (it->first == key)
                        continue;
                    if (oldest == m_entries.end() || it->second.tick < oldest->second.tick)
                        oldest = it;
                }
                if (oldest == m_entries.end())
                    break;
                m_totalCost -= oldest->second.cost;
                evicted.emplace_back(oldest->first, std::move(oldest->second.value));
                m_entries.erase(oldest);
            }
            onEvict = m_onEvict;
        }
        if (onEvict)
            for (const auto& [evictedKey, evictedValue] : evicted)
                onEvict(evictedKey, evictedValue);
    }

    std::optional<Value> remove(const Key& key) {
        std::lock_guard guard(m_lock);
        auto found = m_entries.find(key);
        if (found == m_entries.end())
            return std::nullopt;
        Value value = std::move(found->second.value);
        m_totalCost -= found->second.cost;
        m_entries.erase(found);
        return value;
    }

    void removeAll() {
        std::lock_guard guard(m_lock);
        m_entries.clear();
        m_totalCost = 0;
    }

    // The test runs under the cache's lock.
    template <typename Test> void removeAll(Test&& test) {
        std::lock_guard guard(m_lock);
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (test(it->first, it->second.value)) {
                m_totalCost -= it->second.cost;
                it = m_entries.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    struct Entry {
        Value value;
        std::int64_t cost;
        std::uint64_t tick;
    };

    mutable std::mutex m_lock;
    std::unordered_map<Key, Entry, Hash> m_entries;
    std::uint64_t m_tick = 0;
    std::int64_t m_countLimit;
    std::int64_t m_costLimit;
    std::int64_t m_totalCost = 0;
    std::function<void(const Key&, const Value&)> m_onEvict;
};

} // namespace rediv
