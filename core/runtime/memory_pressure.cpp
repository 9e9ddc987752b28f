#include "runtime/memory_pressure.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include "runtime/dev_log.h"
#include "runtime/performance_mode.h"

namespace rediv {

namespace {

struct PressureState {
    std::mutex lock;
    std::vector<std::pair<std::int64_t, std::function<void(MemoryPressure::Level)>>> handlers;
    std::int64_t nextID = 0;
    std::int64_t purges = 0;
};

PressureState& state() {
    static PressureState instance;
    return instance;
}

} // namespace

void MemoryPressure::start() { std::lock_guard guard(state().lock); }

std::int64_t MemoryPressure::registerHandler(std::function<void(Level)> handler) {
    start();
    PressureState& s = state();
    std::lock_guard guard(s.lock);
    const std::int64_t id = ++s.nextID;
    s.handlers.emplace_back(id, std::move(handler));
    return id;
}

void MemoryPressure::remove(std::int64_t id) {
    PressureState& s = state();
    std::lock_guard guard(s.lock);
    std::erase_if(s.handlers, [id](const auto& entry) { return entry.first == id; });
}

void MemoryPressure::simulate(Level level) { fire(level); }

std::int64_t MemoryPressure::purgeCount() {
    PressureState& s = state();
    std::lock_guard guard(s.lock);
    return s.purges;
}

void MemoryPressure::fire(Level level) {
    std::vector<std::function<void(Level)>> handlers;
    {
        PressureState& s = state();
        std::lock_guard guard(s.lock);
        for (const auto& entry : s.handlers)
            handlers.push_back(entry.second);
        ++s.purges;
    }
    for (const auto& handler : handlers)
        handler(level);
    DevLog::log(DevLog::Level::info, "memory",
                "หน่วยความจำเหลือน้อย (" + std::string(rawValue(level)) + ") — ล้างแคชภาพ " +
                    std::to_string(handlers.size()) + " ชุด");
}

std::int64_t MemoryBudget::bytes(std::int64_t cap, std::uint64_t divisor, std::uint64_t physical, std::int64_t floor) {
    const std::uint64_t quotient = physical / std::max<std::uint64_t>(divisor, 1);
    const auto limited = static_cast<std::int64_t>(
        std::min<std::uint64_t>(quotient, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
    return std::max(floor, std::min(cap, limited));
}

std::int64_t MemoryBudget::bytes(std::int64_t cap, std::uint64_t divisor) {
    return bytes(cap, divisor, PerformanceMode::current().plannedMemory(physicalMemoryBytes()));
}

} // namespace rediv
