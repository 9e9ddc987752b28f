#include "runtime/paid_grant.h"

#include "runtime/dev_log.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

// A process id that has certainly ended: a child that exited and was reaped.
long endedPid() {
    pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

TEST(PaidGrant, ChildrenGetNothingUntilTheGrantIsEnabled) {
    // Runs first in its own process: the grant is off at the start.
    test::TempDir dir;
    AppRuntime runtime{dir.path()};
    EXPECT_FALSE(PaidGrant::isEnabled());
    EXPECT_TRUE(PaidGrant::childEnvironment(runtime).empty());
    EXPECT_FALSE(fs::exists(PaidGrant::directory(runtime)));
}

TEST(PaidGrant, FileIsWrittenOncePerRuntimeAndProvesTheToken) {
    test::TempDir a, b;
    AppRuntime first{a.path()}, second{b.path()};
    PaidGrant::enableForThisProcess();
    EnvironmentMap env = PaidGrant::childEnvironment(first);
    ASSERT_EQ(env.size(), 1u);
    const std::string token = env.at("UJUODWF_CELQQ_JBHGS");
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);

    PaidGrant::enableForThisProcess();
    const fs::path file = PaidGrant::fileURL(first);
    std::string written = test::readFile(file);
    EXPECT_TRUE(written.starts_with("{\"created\":\"")) << written;
    EXPECT_NE(written.find("\",\"pid\":" + std::to_string(::getpid()) + ",\"sha256\":\"" + PaidGrant::digest(token) +
                           "\"}"),
              std::string::npos)
        << written;
    struct stat info;
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(PaidGrant::directory(first).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Same runtime: no rewrite. Another runtime: a file of its own.
    fs::remove(file);
    EXPECT_EQ(PaidGrant::childEnvironment(first).at("UJUODWF_CELQQ_JBHGS"), token);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(PaidGrant::childEnvironment(second).at("UJUODWF_CELQQ_JBHGS"), token);
    EXPECT_TRUE(fs::exists(PaidGrant::fileURL(second)));

    EXPECT_TRUE(PaidGrant::verify(token, second));
    EXPECT_FALSE(PaidGrant::verify(token, first));
    EXPECT_FALSE(PaidGrant::verify("", second));
    EXPECT_FALSE(PaidGrant::verify(std::string(64, 'a'), second));
}

TEST(PaidGrant, VerifyAcceptsAnyGrantFileWhateverItsPid) {
    test::TempDir dir;
    AppRuntime runtime{dir.path()};
    fs::create_directories(PaidGrant::directory(runtime));
    test::writeFile(PaidGrant::fileURL(runtime, 4242), "{\"sha256\":\"" + PaidGrant::digest("tok") + "\"}");
    test::writeFile(PaidGrant::directory(runtime) / "app-1.json", "not json");
    EXPECT_TRUE(PaidGrant::verify("tok", runtime));
    EXPECT_EQ(PaidGrant::digest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(PaidGrant, PruningRemovesOnlyFilesOfEndedProcesses) {
    test::TempDir dir;
    const long ended = endedPid();
    const std::vector<std::string> removed = {"app-" + std::to_string(ended) + ".json", "app-0.json", "app--5.json"};
    const std::vector<std::string> kept = {"app-" + std::to_string(::getpid()) + ".json",
                                           "app-" + std::to_string(::getppid()) + ".json",
                                           "app-abc.json",
                                           "app-.json",
                                           "notes.json",
                                           "app-99999999999.json"};
    for (const auto& name : removed)
        test::writeFile(dir / name, "{}");
    for (const auto& name : kept)
        test::writeFile(dir / name, "{}");
    PaidGrant::pruneStale(dir.path());
    for (const auto& name : removed)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
}

TEST(PaidGrant, UnwritableFolderGivesNoTokenLogsAndTriesAgain) {
    test::TempDir dir;
    test::ScopedEnv logs("REDIV_DEVLOG_DIR", (dir / "logs").string());
    test::ScopedEnv home("HOME", dir.path().string());
    test::writeFile(dir / "blocker", "a file where the runtime folder should be");
    AppRuntime runtime{dir / "blocker"};
    PaidGrant::enableForThisProcess();
    EXPECT_TRUE(PaidGrant::childEnvironment(runtime).empty());
    DevLog::drain();
    std::string logged;
    for (const auto& entry : fs::directory_iterator(dir / "logs"))
        logged += test::readFile(entry.path());
    EXPECT_NE(logged.find("[ERROR] [grant] เขียนไฟล์สิทธิ์ใช้คีย์ไม่ได้ | "), std::string::npos) << logged;
    fs::remove(dir / "blocker");
    EXPECT_EQ(PaidGrant::childEnvironment(runtime).size(), 1u);
}

} // namespace
} // namespace rediv
