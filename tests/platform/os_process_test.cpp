#include "platform/os_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/test_support.h"

namespace rediv {
namespace {

TEST(OSProcess, NonPositiveIdsAreNeverAlive) {
    EXPECT_FALSE(OSProcess::isAlive(0));
    EXPECT_FALSE(OSProcess::isAlive(-1));
    EXPECT_TRUE(OSProcess::isAlive(OSProcess::currentPID()));
    EXPECT_EQ(OSProcess::currentPID(), ::getpid());
}

TEST(OSProcess, ZombieAndReapedChildAreNotAlive) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    EXPECT_TRUE(OSProcess::isAlive(child));
    ::kill(child, SIGKILL);
    // Unreaped, the child lingers as a zombie: it has ended all the same.
    EXPECT_TRUE(test::eventually([&] { return !OSProcess::isAlive(child); }));
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_FALSE(OSProcess::isAlive(child));
}

} // namespace
} // namespace rediv
