#include <atomic>
#include <chrono>
#include <thread>

#include "base/task_pool.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using namespace std::chrono_literals;

TEST(SerialQueue, RunsJobsOneAfterAnotherInOrder) {
    SerialQueue queue("test.serial");
    std::vector<int> order;
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    for (int i = 0; i < 200; ++i)
        queue.async([&, i] {
            if (++running > 1)
                overlapped = true;
            order.push_back(i);
            --running;
        });
    queue.sync([] {});
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST(SerialQueue, SyncForGivesUpAfterItsLimitButTheJobStillRuns) {
    SerialQueue queue("test.serial");
    std::atomic<bool> release = false, ran = false;
    // The job waits for the test, so the limit passes however busy the machine is.
    EXPECT_FALSE(queue.syncFor([&] {
        test::eventually([&] { return release.load(); });
        ran = true;
    }, 50ms));
    release = true;
    queue.sync([] {});
    EXPECT_TRUE(ran);
}

TEST(Task, CancelReachesTheWorkThroughItsStopToken) {
    std::atomic<bool> sawStop = false;
    Task task = Task::spawn([&](std::stop_token stop) {
        while (!stop.stop_requested())
            std::this_thread::sleep_for(1ms);
        sawStop = true;
    });
    EXPECT_FALSE(task.waitFor(50ms));
    task.cancel();
    task.wait();
    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(task.finished());
}

TEST(TaskPool, DelayedWorkRunsLateOrNotAtAll) {
    std::atomic<int> fired = 0;
    const auto begin = std::chrono::steady_clock::now();
    std::atomic<std::chrono::steady_clock::duration> at{};
    TaskPool::shared().after(100ms, [&] {
        at = std::chrono::steady_clock::now() - begin;
        ++fired;
    });
    std::stop_source cancelled = TaskPool::shared().after(100ms, [&] { fired += 10; });
    cancelled.request_stop();
    // A later timer shows the timers have passed the cancelled one's time.
    std::atomic<bool> later = false;
    TaskPool::shared().after(150ms, [&] { later = true; });
    EXPECT_TRUE(test::eventually([&] { return later && fired > 0; }));
    EXPECT_EQ(fired, 1);
    EXPECT_GE(at.load(), 100ms);
    EXPECT_TRUE(TaskPool::shared().answersWithin(30s));
}

TEST(TaskLocal, ValuesBelongToTheirScopeAndThread) {
    static TaskLocal<std::string> label;
    static TaskLocal<std::string> other;
    EXPECT_EQ(label.get(), nullptr);
    {
        TaskLocal<std::string>::Scope outer(label, "outer");
        TaskLocal<std::string>::Scope second(other, "second");
        {
            TaskLocal<std::string>::Scope inner(label, "inner");
            EXPECT_EQ(*label.get(), "inner");
        }
        EXPECT_EQ(*label.get(), "outer");
        EXPECT_EQ(*other.get(), "second");
        std::thread([] { EXPECT_EQ(label.get(), nullptr); }).join();
    }
    EXPECT_EQ(label.get(), nullptr);
}

} // namespace
} // namespace rediv
