#include "platform/file_lock.h"

#include <chrono>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

// A second process that takes the lock with a note, tells the parent, and then
// holds it until it is killed or `holdMs` has passed.
class LockHolder {
public:
    LockHolder(const fs::path& file, const std::string& note, int holdMs = -1) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            auto held = FileLock::tryLock(file, 0644, note);
            char answer = held ? 'y' : 'n';
            (void)::write(ready[1], &answer, 1);
            if (holdMs < 0)
                ::pause();
            else
                ::usleep(static_cast<useconds_t>(holdMs) * 1000);
            ::_exit(0);
        }
        ::close(ready[1]);
        char answer = 0;
        EXPECT_EQ(::read(ready[0], &answer, 1), 1);
        ::close(ready[0]);
        m_held = answer == 'y';
    }
    ~LockHolder() {
        ::kill(m_pid, SIGKILL);
        reap();
    }
    bool held() const { return m_held; }
    void kill() {
        ::kill(m_pid, SIGKILL);
        reap();
    }

private:
    void reap() {
        int status;
        ::waitpid(m_pid, &status, 0);
    }
    pid_t m_pid = -1;
    bool m_held = false;
};

TEST(FileLock, CreatesTheFileAndWritesOnlyTheNote) {
    test::TempDir dir;
    const fs::path file = dir / ".rediv.lock";
    {
        auto lock = FileLock::tryLock(file);
        ASSERT_TRUE(lock);
        EXPECT_TRUE(lock->isHeld());
        EXPECT_EQ(lock->url(), file);
        EXPECT_EQ(test::readFile(file), "");
    }
    test::writeFile(file, "a much longer old note");
    {
        auto lock = FileLock::tryLock(file, 0644, std::string("pid 42"));
        ASSERT_TRUE(lock);
        EXPECT_EQ(test::readFile(file), "pid 42");
    }
    auto empty = FileLock::tryLock(file, 0644, std::string());
    ASSERT_TRUE(empty);
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_FALSE(FileLock::tryLock(dir / "no-such-folder" / "x.lock"));
}

TEST(FileLock, ALockFileThatIsALinkIsRefusedAndItsTargetKept) {
    test::TempDir dir;
    const fs::path target = dir / "precious.txt";
    test::writeFile(target, "keep me");
    fs::create_symlink(target, dir / ".rediv.lock");
    EXPECT_FALSE(FileLock::tryLock(dir / ".rediv.lock", 0644, std::string("pid 42")));
    EXPECT_EQ(test::readFile(target), "keep me");
}

TEST(FileLock, TwoLocksInOneProcessExcludeEachOther) {
    test::TempDir dir;
    auto first = FileLock::tryLock(dir / "l");
    ASSERT_TRUE(first);
    EXPECT_FALSE(FileLock::tryLock(dir / "l"));
    first->release();
    first->release();
    EXPECT_FALSE(first->isHeld());
    EXPECT_TRUE(FileLock::tryLock(dir / "l"));
}

TEST(FileLock, AnotherProcessHoldsItUntilKilled) {
    test::TempDir dir;
    const fs::path file = dir / "project.lock";
    LockHolder holder(file, "holder note");
    ASSERT_TRUE(holder.held());
    EXPECT_FALSE(FileLock::tryLock(file, 0644, std::string("intruder")));
    EXPECT_EQ(test::readFile(file), "holder note");

    holder.kill();
    auto taken = FileLock::tryLock(file, 0644, std::string("new owner"));
    ASSERT_TRUE(taken);
    EXPECT_EQ(test::readFile(file), "new owner");
}

TEST(FileLock, WaitingLockReturnsWhenTheHolderEnds) {
    test::TempDir dir;
    const fs::path file = dir / "slot.lock";
    LockHolder holder(file, "", 300);
    ASSERT_TRUE(holder.held());
    auto started = std::chrono::steady_clock::now();
    auto lock = FileLock::lock(file);
    ASSERT_TRUE(lock);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(150));
}

} // namespace
} // namespace rediv
