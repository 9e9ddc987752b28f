#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_support.h"

extern char** environ;

namespace rediv {
namespace {

// The real program on the default road, its standard input held open until
// `enough` holds for what it wrote on standard error (or 30 s passed), then
// closed: the server ends at the end of its input.
struct ServerRun {
    int status = -1;
    std::string err;
};

ServerRun runServerUntil(const std::vector<std::string>& extraEnv,
                         const std::function<bool(const std::string&)>& enough) {
    int in[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<std::string> envTexts = extraEnv;
    for (char** entry = environ; *entry; ++entry)
        envTexts.emplace_back(*entry); // the first of two entries with one name wins
    std::vector<char*> envp;
    for (std::string& text : envTexts)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string program = test::coreBinary().string();
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(err[1]);
    if (rc != 0) {
        close(in[1]);
        close(err[0]);
        return {};
    }

    ServerRun run;
    int input = in[1];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    char buffer[4096];
    for (;;) {
        if (input >= 0 && (enough(run.err) || std::chrono::steady_clock::now() > deadline)) {
            close(input);
            input = -1;
        }
        pollfd fd{err[0], POLLIN, 0};
        poll(&fd, 1, 100);
        if (!(fd.revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const ssize_t n = read(err[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        run.err.append(buffer, static_cast<std::size_t>(n));
    }
    if (input >= 0)
        close(input);
    close(err[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

const std::string kBeat = "{\"type\":\"heartbeat\"}\n";

TEST(DefaultRoad, TheAppsOwnCoreBeatsWhileItServes) {
    test::TempDir home;
    const ServerRun run = runServerUntil(
        {"DIZEZOV_APP_CORE=1", "HOME=" + home.path().string(), "REDIV_DEVLOG_DIR=" + (home / "logs").string()},
        [](const std::string& err) { return err.find(kBeat) != std::string::npos; });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(kBeat), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.ends_with("stdin closed — exiting\n")) << run.err;
}

} // namespace
} // namespace rediv
