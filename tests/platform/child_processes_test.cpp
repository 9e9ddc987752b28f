#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/child_processes.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using namespace std::chrono_literals;

TEST(ChildProcesses, RegistersOnlyRealIds) {
    auto none = std::make_shared<ChildProcess>(0);
    ChildProcesses::registerChild(none);
    EXPECT_FALSE(ChildProcesses::registeredStart(*none));

    auto child = std::make_shared<ChildProcess>(999999);
    const std::uint64_t before = ChildProcesses::nowStamp();
    ChildProcesses::registerChild(child);
    std::optional<std::uint64_t> start = ChildProcesses::registeredStart(*child);
    ASSERT_TRUE(start);
    EXPECT_GE(*start, before);
    ChildProcesses::unregisterChild(*child);
    EXPECT_FALSE(ChildProcesses::registeredStart(*child));
}

TEST(ChildProcesses, TerminateOfAnExitedChildSignalsNothing) {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    auto child = std::make_shared<ChildProcess>(pid);
    child->markExited([&] { waitpid(pid, nullptr, 0); });
    ChildProcesses::terminate(child, 0.01); // must not reach a recycled id
    EXPECT_FALSE(child->isRunning());
}

TEST(ChildProcesses, DescendantsAreFoundThroughProc) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Child: one grandchild, then wait.
        if (fork() == 0) {
            pause();
            _exit(0);
        }
        pause();
        _exit(0);
    }
    std::vector<int> found;
    test::eventually([&] {
        found = ChildProcesses::descendants(pid);
        return !found.empty();
    });
    EXPECT_EQ(found.size(), 1u);
    for (int grandchild : found)
        kill(grandchild, SIGKILL);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace
} // namespace rediv
