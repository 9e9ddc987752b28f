#include "project/project_lock.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "project_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

std::string ownLine(const std::string& owner) { return owner + " pid " + std::to_string(getpid()) + "\n"; }

// A helper process that holds the lock of `dir` until it is killed.
class Holder {
public:
    explicit Holder(const std::filesystem::path& dir) {
        int out[2];
        EXPECT_EQ(pipe(out), 0);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            execl(test::faultHelper().c_str(), "project_fault_helper", "hold", dir.c_str(), "Dizezov other",
                  nullptr);
            _exit(127);
        }
        close(out[1]);
        char buffer[16] = {};
        ssize_t n = read(out[0], buffer, sizeof buffer - 1);
        close(out[0]);
        m_locked = n > 0 && std::string(buffer).starts_with("locked");
    }
    ~Holder() { kill(); }
    bool locked() const { return m_locked; }
    void kill() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    int pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    bool m_locked = false;
};

TEST(ProjectLock, SecondHandleInTheSameProcessIsRefused) {
    test::TempDir dir;
    std::unique_ptr<ProjectLock> first = ProjectLock::tryAcquire(dir.path(), "Dizezov MCP");
    ASSERT_TRUE(first);
    EXPECT_EQ(test::readFile(ProjectLock::lockFile(dir.path())), ownLine("Dizezov MCP"));
    EXPECT_FALSE(ProjectLock::tryAcquire(dir.path(), "Dizezov rename"));
    // The loser never touched the holder's note.
    EXPECT_EQ(test::readFile(ProjectLock::lockFile(dir.path())), ownLine("Dizezov MCP"));
    EXPECT_TRUE(ProjectLock::isHeld(dir.path()));

    first->release();
    first->release();
    EXPECT_FALSE(first->isHeld());
    std::unique_ptr<ProjectLock> second = ProjectLock::tryAcquire(dir.path(), "Dizezov rename");
    ASSERT_TRUE(second);
    EXPECT_EQ(test::readFile(ProjectLock::lockFile(dir.path())), ownLine("Dizezov rename"));
}

TEST(ProjectLock, ProbeClosingItsHandleKeepsTheHoldersLock) {
    test::TempDir dir;
    std::unique_ptr<ProjectLock> holder = ProjectLock::tryAcquire(dir.path(), "Dizezov MCP");
    ASSERT_TRUE(holder);
    // A stray open and close of the lock file in this process (as a probe does)
    // must not drop the lock, which a per-process record lock would.
    int fd = open(ProjectLock::lockFile(dir.path()).c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_TRUE(ProjectLock::isHeld(dir.path()));
    Holder other(dir.path());
    EXPECT_FALSE(other.locked());
}

TEST(ProjectLock, DroppingTheObjectReleases) {
    test::TempDir dir;
    { auto lock = ProjectLock::tryAcquire(dir.path(), "a"); }
    EXPECT_TRUE(ProjectLock::tryAcquire(dir.path(), "b"));
}

TEST(ProjectLock, ProbeWithoutLockFileCreatesNothing) {
    test::TempDir dir;
    EXPECT_FALSE(ProjectLock::isHeld(dir.path()));
    EXPECT_TRUE(test::folderNames(dir.path()).empty());
}

TEST(ProjectLock, LeftoverFileIsNoLockAndTakesTheProbeLine) {
    test::TempDir dir;
    test::writeFile(ProjectLock::lockFile(dir.path()), "Dizezov AI cut pid 1\nmore\n");
    EXPECT_FALSE(ProjectLock::isHeld(dir.path()));
    EXPECT_EQ(test::readFile(ProjectLock::lockFile(dir.path())), ownLine("probe"));
}

TEST(ProjectLock, MissingFolderCountsAsHeldElsewhere) {
    test::TempDir dir;
    EXPECT_FALSE(ProjectLock::tryAcquire(dir / "missing", "a"));
}

TEST(ProjectLock, OtherProcessExcludesAndItsDeathFreesAtOnce) {
    test::TempDir dir;
    Holder other(dir.path());
    ASSERT_TRUE(other.locked());
    EXPECT_FALSE(ProjectLock::tryAcquire(dir.path(), "Dizezov MCP"));
    EXPECT_TRUE(ProjectLock::isHeld(dir.path()));
    EXPECT_EQ(test::readFile(ProjectLock::lockFile(dir.path())),
              "Dizezov other pid " + std::to_string(other.pid()) + "\n");
    other.kill();
    EXPECT_TRUE(ProjectLock::tryAcquire(dir.path(), "Dizezov MCP"));
}

TEST(ProjectLock, WaitingGivesUpAfterTheTimeout) {
    test::TempDir dir;
    Holder other(dir.path());
    ASSERT_TRUE(other.locked());
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ProjectLock::acquire(dir.path(), "a", 0.3));
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, 0.3);
    EXPECT_LT(waited, 20.0); // gave up rather than waiting on
    // A timeout of 0 still makes one attempt.
    other.kill();
    EXPECT_TRUE(ProjectLock::acquire(dir.path(), "a", 0));
}

TEST(ProjectLock, WaitingSucceedsSoonAfterTheHolderGoes) {
    test::TempDir dir;
    Holder other(dir.path());
    ASSERT_TRUE(other.locked());
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.kill();
    });
    auto start = std::chrono::steady_clock::now();
    // The deadline is far away: succeeding at all shows the attempt that
    // followed the holder's death took the lock.
    std::unique_ptr<ProjectLock> lock = ProjectLock::acquire(dir.path(), "a", 60);
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    killer.join();
    EXPECT_TRUE(lock);
    EXPECT_LT(waited, 50.0);
}

} // namespace
} // namespace rediv
