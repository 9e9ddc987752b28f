#include "runtime/performance_mode.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <unistd.h>
#include <utility>
#include <vector>

#include "runtime/memory_pressure.h"
#include "runtime/user_defaults.h"

namespace rediv {

namespace {

constexpr std::uint64_t kGiB = 1ULL << 30;
constexpr std::uint64_t kMiB = 1ULL << 20;

struct Row {
    std::string_view raw;
    std::string_view title;
    std::string_view symbol;
    float scale;
    int percent;
    bool lowers;
    std::string_view hint;
};

constexpr Row kRows[] = {
    {"saver", "ประหยัด", "leaf", 0.35f, 35, true,
     "เบาเครื่องที่สุด — เหมาะกับ Mac 8 GB หรือเปิดโปรแกรมอื่นอยู่ด้วย พรีวิวคมน้อยลง งานเบื้องหลังทำทีละอย่าง"},
    {"auto", "อัตโนมัติ", "gauge.with.dots.needle.50percent", 0.5f, 50, true, "ปรับตามเครื่องนี้เอง (แนะนำ)"},
    {"turbo", "เทอร์โบ", "bolt.fill", 0.75f, 75, false,
     "ใช้เครื่องเต็มที่ — พรีวิวคมขึ้น เรนเดอร์และถอดเสียงเร็วขึ้น แต่เครื่องร้อนและแรมใช้มากขึ้น"},
};

struct Observers {
    std::mutex lock;
    std::vector<std::pair<std::int64_t, std::function<void(PerformanceMode)>>> list;
    std::int64_t nextID = 0;
};

Observers& observers() {
    static Observers instance;
    return instance;
}

} // namespace

std::uint64_t physicalMemoryBytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long size = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0)
        return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size);
}

std::optional<PerformanceMode> PerformanceMode::fromRawValue(std::string_view raw) {
    for (Value value : allCases)
        if (kRows[value].raw == raw)
            return PerformanceMode(value);
    return std::nullopt;
}

std::string_view PerformanceMode::rawValue() const { return kRows[m_value].raw; }
std::string_view PerformanceMode::title() const { return kRows[m_value].title; }
std::string_view PerformanceMode::symbol() const { return kRows[m_value].symbol; }
std::string_view PerformanceMode::hint() const { return kRows[m_value].hint; }
float PerformanceMode::autoPreviewScale() const { return kRows[m_value].scale; }
bool PerformanceMode::lowersToolPriority() const { return kRows[m_value].lowers; }

PerformanceMode PerformanceMode::current() {
    if (const Value* overridden = testOverride().get())
        return PerformanceMode(*overridden);
    if (const char* env = std::getenv("REDIV_PERFORMANCE_MODE"))
        if (auto mode = fromRawValue(env))
            return *mode;
    if (auto saved = UserDefaults::standard().string(defaultsKey))
        return fromRawValue(*saved).value_or(autoMode);
    return autoMode;
}

Result<void> PerformanceMode::set(PerformanceMode mode) {
    const PerformanceMode old = current();
    if (Result<void> saved = UserDefaults::standard().set(defaultsKey, JSONValue(mode.rawValue())); !saved)
        return saved;
    if (mode == old)
        return {};
    if (mode.value() < old.value())
        MemoryPressure::fire(MemoryPressure::Level::warning);
    std::vector<std::function<void(PerformanceMode)>> toCall;
    {
        Observers& o = observers();
        std::lock_guard guard(o.lock);
        for (const auto& entry : o.list)
            toCall.push_back(entry.second);
    }
    for (const auto& observer : toCall)
        observer(mode);
    return {};
}

std::int64_t PerformanceMode::observeDidChange(std::function<void(PerformanceMode)> observer) {
    Observers& o = observers();
    std::lock_guard guard(o.lock);
    const std::int64_t id = ++o.nextID;
    o.list.emplace_back(id, std::move(observer));
    return id;
}

void PerformanceMode::removeObserver(std::int64_t id) {
    Observers& o = observers();
    std::lock_guard guard(o.lock);
    std::erase_if(o.list, [id](const auto& entry) { return entry.first == id; });
}

const TaskLocal<PerformanceMode::Value>& PerformanceMode::testOverride() {
    static const TaskLocal<Value> local;
    return local;
}

std::uint64_t PerformanceMode::plannedMemory(std::uint64_t physical) const {
    switch (m_value) {
    case saver: return std::min<std::uint64_t>(physical, 8 * kGiB) / 2;
    case autoMode: return physical;
    case turbo: return physical < (1ULL << 63) ? 2 * physical : physical;
    }
    return physical;
}

std::string PerformanceMode::summary(std::uint64_t physical) const {
    const std::uint64_t planned = plannedMemory(physical);
    const auto gigabytes = static_cast<std::int64_t>(std::llround(static_cast<long double>(planned) / kGiB));
    const int renders = ChromeBudget::slots(gigabytes, {});
    const int workers = ChromeBudget::renderWorkers(gigabytes);
    const std::int64_t cacheMiB = MemoryBudget::bytes(384 * kMiB, 32, planned, 16 * kMiB) / static_cast<std::int64_t>(kMiB);
    return "พรีวิวอัตโนมัติ " + std::to_string(kRows[m_value].percent) + "% · เรนเดอร์โมชันพร้อมกัน " +
           std::to_string(renders) + " งาน × " + std::to_string(workers) + " Chrome · แคชภาพ " +
           std::to_string(cacheMiB) + " MB";
}

int ChromeBudget::renderWorkers(std::int64_t memoryGB) {
    if (memoryGB < 8)
        return 1;
    if (memoryGB < 32)
        return static_cast<int>(memoryGB / 8);
    return 4;
}

int ChromeBudget::slots(std::int64_t memoryGB, const EnvironmentMap& environment) {
    if (auto text = nonEmptyValue(environment, "REDIV_CHROME_SLOTS")) {
        long value = 0;
        auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
        if (ec == std::errc() && end == text->data() + text->size() && value >= 1)
            return static_cast<int>(std::min<long>(value, 8));
    }
    if (memoryGB < 32)
        return static_cast<int>(std::max<std::int64_t>(memoryGB / 16 + 1, 1));
    return 3;
}

} // namespace rediv
