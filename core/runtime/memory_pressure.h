#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace rediv {

// Process-wide handlers that purge caches when memory runs low. No system
// signal is watched: they fire when the performance mode is lowered and on
// simulate().
class MemoryPressure final {
public:
    MemoryPressure() = delete;

    enum class Level { warning, critical };
    static std::string_view rawValue(Level level) { return level == Level::warning ? "warning" : "critical"; }

    // Installs no watcher; kept so callers can start it as elsewhere.
    static void start();
    // Identifiers start at 1 and are never reused.
    static std::int64_t registerHandler(std::function<void(Level)> handler);
    static void remove(std::int64_t id);
    static void simulate(Level level);
    static std::int64_t purgeCount();

    // Calls the handlers (outside the lock, in registration order) and logs.
    static void fire(Level level);
};

// Sizes a cache from the memory the performance mode plans for.
class MemoryBudget final {
public:
    MemoryBudget() = delete;

    static constexpr std::int64_t defaultFloor = 16 * 1024 * 1024;

    // max(floor, min(cap, physical ÷ divisor)); a divisor of 0 counts as 1.
    static std::int64_t bytes(std::int64_t cap, std::uint64_t divisor, std::uint64_t physical,
                              std::int64_t floor = defaultFloor);
    // With the memory planned by the current performance mode.
    static std::int64_t bytes(std::int64_t cap, std::uint64_t divisor);
};

} // namespace rediv
