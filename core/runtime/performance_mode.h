#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment_map.h"
#include "base/result.h"
#include "base/task_pool.h"

namespace rediv {

// The machine's physical memory in bytes.
std::uint64_t physicalMemoryBytes();

// How hard the editor may load the machine.
class PerformanceMode {
public:
    enum Value { saver, autoMode, turbo };

    constexpr PerformanceMode(Value value) : m_value(value) {}
    static constexpr std::array<Value, 3> allCases{saver, autoMode, turbo};
    static std::optional<PerformanceMode> fromRawValue(std::string_view raw);

    static constexpr std::string_view defaultsKey = "rediv.performanceMode";
    static constexpr std::string_view didChange = "th.dizezov.performanceModeChanged";

    // Task override, then REDIV_PERFORMANCE_MODE (exact raw value), then the
    // saved setting (unknown text: auto), then auto. Read anew every time.
    static PerformanceMode current();
    // Saves the mode; a lighter mode than before fires the memory-pressure
    // handlers with `warning`; any change posts `didChange`. When the saved
    // settings cannot be written, nothing is announced and the error returns.
    [[nodiscard]] static Result<void> set(PerformanceMode mode);

    // Observers of `didChange`, called on the thread that set the mode.
    static std::int64_t observeDidChange(std::function<void(PerformanceMode)> observer);
    static void removeObserver(std::int64_t id);

    // The task-local override of `current()` (tests); absent unless a task set it.
    static const TaskLocal<Value>& testOverride();
    // While alive, `current()` in this task answers the given mode.
    class ScopedTestOverride {
    public:
        explicit ScopedTestOverride(PerformanceMode mode) : m_scope(testOverride(), mode.value()) {}

    private:
        TaskLocal<Value>::Scope m_scope;
    };

    constexpr Value value() const { return m_value; }
    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    std::string_view title() const;
    std::string_view symbol() const;
    std::string_view hint() const;
    float autoPreviewScale() const;
    bool lowersToolPriority() const;

    std::uint64_t plannedMemory(std::uint64_t physical) const;
    std::uint64_t plannedMemory() const { return plannedMemory(physicalMemoryBytes()); }
    std::string summary(std::uint64_t physical) const;
    std::string summary() const { return summary(physicalMemoryBytes()); }

    friend constexpr bool operator==(PerformanceMode, PerformanceMode) = default;

private:
    Value m_value;
};

// The Chrome render budget of the motion renderer.
class ChromeBudget final {
public:
    ChromeBudget() = delete;

    // 1 below 8 GiB, memoryGB ÷ 8 from 8 to 31, 4 from 32.
    static int renderWorkers(std::int64_t memoryGB);
    // REDIV_CHROME_SLOTS (≥ 1, at most 8) when set; else memoryGB ÷ 16 + 1
    // below 32 GiB and 3 from 32.
    static int slots(std::int64_t memoryGB, const EnvironmentMap& environment);
};

} // namespace rediv
