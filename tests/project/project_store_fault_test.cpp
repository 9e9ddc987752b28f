// Processes killed with -9 at random moments while they save, back up and
// update a project: afterwards project.json is always a whole record, no
// backup is ever cut short, and no update of a locked writer is lost.
#include <chrono>
#include <csignal>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "project/file_io.h"
#include "project/project_copies.h"
#include "project/project_repository.h"
#include "project/helpers/fault_record.h"
#include "project_fixture.h"
#include "support/test_support.h"

extern char** environ;

namespace rediv {
namespace {

pid_t start(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = test::faultHelper().string();
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (std::string& arg : copy)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    return pid;
}

int finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits until the helper shows progress (so the kill lands in its loop, not
// in its start-up), then a random while longer, then kills it. A loaded
// machine may start the helper slowly: the wait has a generous deadline, and
// whether progress was seen is the caller's to check.
template <typename Started> bool killAfter(pid_t pid, int micros, Started started) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool progressed = started();
    while (!progressed && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        progressed = started();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
    kill(pid, SIGKILL);
    finish(pid);
    return progressed;
}

std::vector<std::string> temporaries(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    for (const std::string& name : test::folderNames(dir)) {
        if (name.starts_with("mv-"))
            out.push_back(name);
    }
    return out;
}

TEST(ProjectStoreFault, KilledSaverLeavesTheOldOrTheNewRecord) {
    std::mt19937 random(12345);
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        test::TempDir dir;
        ASSERT_TRUE(FaultRecord::save(dir.path(), 0, 200));
        ASSERT_TRUE(killAfter(start({"save", dir.path().string(), "1000000"}), int(random() % 20000),
                              [&] { return FaultRecord::counter(dir.path()).value_or(0) > 0; }));
        std::optional<long> counter = FaultRecord::counter(dir.path());
        ASSERT_TRUE(counter) << test::readFile(dir / "project.json").substr(0, 200);
        EXPECT_GT(*counter, 0);
        // The kill may leave its temporary file, never a damaged project.json.
        EXPECT_EQ(test::readFile(dir / "project.json"),
                  *ProjectRepository::encode(FaultRecord::record(*counter, 200)));
        EXPECT_LE(temporaries(dir.path()).size(), 1u);
    }
}

TEST(ProjectStoreFault, KilledBackupNeverLeavesATruncatedBackup) {
    // Surplus backups go to the app trash under HOME: keep it in a test folder.
    test::TempDir home;
    test::ScopedEnv homeEnv("HOME", home.path().string());
    std::mt19937 random(777);
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        test::TempDir dir;
        ASSERT_TRUE(FaultRecord::save(dir.path(), 42, 3000));
        std::string original = test::readFile(dir / "project.json");
        ASSERT_TRUE(killAfter(start({"backup", dir.path().string(), "1000000"}), int(random() % 20000),
                              [&] { return !ProjectCopies::backupNames(dir.path()).empty(); }));
        EXPECT_FALSE(ProjectCopies::backupNames(dir.path()).empty());
        for (const std::string& name : ProjectCopies::backupNames(dir.path()))
            EXPECT_EQ(test::readFile(dir / name), original) << name;
        EXPECT_EQ(test::readFile(dir / "project.json"), original);
    }
}

TEST(ProjectStoreFault, LockedWritersLoseNoUpdateAndReadersNeverSeeHalfFiles) {
    test::TempDir dir;
    ASSERT_TRUE(FaultRecord::save(dir.path(), 0, 20));
    const int writers = 4, each = 40;
    std::vector<pid_t> pids;
    for (int i = 0; i < writers; ++i)
        pids.push_back(start({"increment", dir.path().string(), std::to_string(each)}));
    pid_t reader = start({"read", dir.path().string(), "1500"});
    for (pid_t pid : pids)
        EXPECT_EQ(finish(pid), 0);
    EXPECT_EQ(finish(reader), 0) << "a reader saw a half-written project.json";
    EXPECT_EQ(FaultRecord::counter(dir.path()), writers * each);
    EXPECT_TRUE(temporaries(dir.path()).empty());
}

TEST(ProjectStoreFault, KilledLockedWriterFreesTheProjectForTheNext) {
    std::mt19937 random(99);
    test::TempDir dir;
    ASSERT_TRUE(FaultRecord::save(dir.path(), 0, 20));
    long last = 0;
    for (int round = 0; round < 10; ++round) {
        ASSERT_TRUE(killAfter(start({"increment", dir.path().string(), "100000"}), int(random() % 20000),
                              [&] { return FaultRecord::counter(dir.path()).value_or(0) > last; }));
        std::optional<long> counter = FaultRecord::counter(dir.path());
        ASSERT_TRUE(counter);
        EXPECT_GE(*counter, last);
        last = *counter;
        pid_t next = start({"increment", dir.path().string(), "1"});
        EXPECT_EQ(finish(next), 0);
        EXPECT_EQ(FaultRecord::counter(dir.path()), last + 1);
        last += 1;
    }
}

} // namespace
} // namespace rediv
