#include "runtime/performance_mode.h"

#include "runtime/memory_pressure.h"
#include "runtime/user_defaults.h"
#include "support/test_support.h"

namespace rediv {
namespace {

constexpr std::uint64_t GiB = 1ULL << 30;
constexpr std::int64_t MiB = 1LL << 20;

struct PerformanceModeTest : ::testing::Test {
    test::TempDir home;
    test::ScopedEnv homeVar{"HOME", home.path().string()};
    test::ScopedEnv config{"XDG_CONFIG_HOME", nullptr};
    test::ScopedEnv mode{"REDIV_PERFORMANCE_MODE", nullptr};
};

TEST_F(PerformanceModeTest, EnvironmentThenSavedThenAuto) {
    EXPECT_EQ(PerformanceMode::current(), PerformanceMode::autoMode);
    ASSERT_OK(UserDefaults::standard().set(PerformanceMode::defaultsKey, "saver"));
    EXPECT_EQ(PerformanceMode::current(), PerformanceMode::saver);
    for (const char* ignored : {"Turbo", " turbo", "fast"}) {
        test::ScopedEnv env("REDIV_PERFORMANCE_MODE", std::string(ignored));
        EXPECT_EQ(PerformanceMode::current(), PerformanceMode::saver) << ignored;
    }
    test::ScopedEnv env("REDIV_PERFORMANCE_MODE", std::string("turbo"));
    EXPECT_EQ(PerformanceMode::current(), PerformanceMode::turbo);
    PerformanceMode::ScopedTestOverride override(PerformanceMode::saver);
    EXPECT_EQ(PerformanceMode::current(), PerformanceMode::saver);
}

TEST_F(PerformanceModeTest, UnknownSavedTextReadsAsAuto) {
    ASSERT_OK(UserDefaults::standard().set(PerformanceMode::defaultsKey, "max"));
    EXPECT_EQ(PerformanceMode::current(), PerformanceMode::autoMode);
}

TEST_F(PerformanceModeTest, LighterModeFiresThePurgeAndEveryChangeIsAnnounced) {
    std::vector<MemoryPressure::Level> fired;
    std::vector<PerformanceMode> announced;
    auto handler = MemoryPressure::registerHandler([&](MemoryPressure::Level level) { fired.push_back(level); });
    auto observer = PerformanceMode::observeDidChange([&](PerformanceMode mode) { announced.push_back(mode); });

    EXPECT_OK(PerformanceMode::set(PerformanceMode::saver));
    EXPECT_EQ(fired, std::vector<MemoryPressure::Level>{MemoryPressure::Level::warning});
    EXPECT_OK(PerformanceMode::set(PerformanceMode::saver));
    EXPECT_OK(PerformanceMode::set(PerformanceMode::turbo));
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(announced, (std::vector<PerformanceMode>{PerformanceMode::saver, PerformanceMode::turbo}));
    EXPECT_EQ(UserDefaults::standard().string(PerformanceMode::defaultsKey), "turbo");

    // Settings that cannot be written: the change is not announced as made.
    test::writeFile(home / ".config/dizezov/defaults.json", "not json");
    EXPECT_FALSE(PerformanceMode::set(PerformanceMode::saver).ok());
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(announced.size(), 2u);

    MemoryPressure::remove(handler);
    PerformanceMode::removeObserver(observer);
}

TEST(PerformanceModeSummary, PlansMemoryAndBudgets) {
    struct Case {
        PerformanceMode mode;
        std::uint64_t physical;
        std::uint64_t planned;
        const char* summary;
    };
    const Case cases[] = {
        {PerformanceMode::saver, 16 * GiB, 4 * GiB,
         "พรีวิวอัตโนมัติ 35% · เรนเดอร์โมชันพร้อมกัน 1 งาน × 1 Chrome · แคชภาพ 128 MB"},
        {PerformanceMode::autoMode, 16 * GiB, 16 * GiB,
         "พรีวิวอัตโนมัติ 50% · เรนเดอร์โมชันพร้อมกัน 2 งาน × 2 Chrome · แคชภาพ 384 MB"},
        {PerformanceMode::turbo, 16 * GiB, 32 * GiB,
         "พรีวิวอัตโนมัติ 75% · เรนเดอร์โมชันพร้อมกัน 3 งาน × 4 Chrome · แคชภาพ 384 MB"},
        {PerformanceMode::saver, 4 * GiB, 2 * GiB,
         "พรีวิวอัตโนมัติ 35% · เรนเดอร์โมชันพร้อมกัน 1 งาน × 1 Chrome · แคชภาพ 64 MB"},
        {PerformanceMode::autoMode, 6 * GiB, 6 * GiB,
         "พรีวิวอัตโนมัติ 50% · เรนเดอร์โมชันพร้อมกัน 1 งาน × 1 Chrome · แคชภาพ 192 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        EXPECT_EQ(c.mode.plannedMemory(c.physical), c.planned);
        EXPECT_EQ(c.mode.summary(c.physical), c.summary);
    }
    EXPECT_EQ(PerformanceMode(PerformanceMode::turbo).plannedMemory(1ULL << 63), 1ULL << 63);
    EXPECT_FALSE(PerformanceMode(PerformanceMode::turbo).lowersToolPriority());
    EXPECT_EQ(PerformanceMode(PerformanceMode::autoMode).rawValue(), "auto");
}

TEST(ChromeBudget, SlotsAndWorkers) {
    EXPECT_EQ(ChromeBudget::renderWorkers(7), 1);
    EXPECT_EQ(ChromeBudget::renderWorkers(31), 3);
    EXPECT_EQ(ChromeBudget::renderWorkers(32), 4);
    EXPECT_EQ(ChromeBudget::slots(15, {}), 1);
    EXPECT_EQ(ChromeBudget::slots(31, {}), 2);
    EXPECT_EQ(ChromeBudget::slots(64, {}), 3);
    EXPECT_EQ(ChromeBudget::slots(4, {{"REDIV_CHROME_SLOTS", "12"}}), 8);
    EXPECT_EQ(ChromeBudget::slots(4, {{"REDIV_CHROME_SLOTS", "5"}}), 5);
    EXPECT_EQ(ChromeBudget::slots(4, {{"REDIV_CHROME_SLOTS", "0"}}), 1);
    EXPECT_EQ(ChromeBudget::slots(40, {{"REDIV_CHROME_SLOTS", "two"}}), 3);
}

TEST(MemoryBudget, CapFloorAndDivisor) {
    EXPECT_EQ(MemoryBudget::bytes(384 * MiB, 32, 4 * GiB), 128 * MiB);
    EXPECT_EQ(MemoryBudget::bytes(384 * MiB, 32, 256 * MiB), 16 * MiB);
    EXPECT_EQ(MemoryBudget::bytes(384 * MiB, 32, 64 * GiB), 384 * MiB);
    EXPECT_EQ(MemoryBudget::bytes(384 * MiB, 0, 100 * MiB), 100 * MiB);
    EXPECT_EQ(MemoryBudget::bytes(1 * MiB, 1, 100 * MiB, 2 * MiB), 2 * MiB);
}

TEST(MemoryPressure, IdentifiersStartAtOneAndFiringCounts) {
    // Its own process: no other handler is registered.
    auto first = MemoryPressure::registerHandler([](MemoryPressure::Level) {});
    auto second = MemoryPressure::registerHandler([](MemoryPressure::Level) {});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    int calls = 0;
    auto third = MemoryPressure::registerHandler([&](MemoryPressure::Level level) {
        EXPECT_EQ(level, MemoryPressure::Level::critical);
        ++calls;
    });
    MemoryPressure::remove(first);
    MemoryPressure::remove(99);
    const auto before = MemoryPressure::purgeCount();
    MemoryPressure::simulate(MemoryPressure::Level::critical);
    EXPECT_EQ(calls, 1);
    MemoryPressure::remove(second);
    MemoryPressure::remove(third);
    MemoryPressure::simulate(MemoryPressure::Level::warning);
    EXPECT_EQ(MemoryPressure::purgeCount(), before + 2);
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace rediv
