#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include "runtime/process_runner.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using namespace std::chrono_literals;

bool alive(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

TEST(ConsoleControl, ASignalKillsRegisteredTreesReleasesTheHoldAndEndsTheProcess) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signal);
        test::TempDir dir;
        const std::string host = (test::coreBinary().parent_path() / "fake_console_host").string();
        const std::string tree = (test::sourceDir() / "tests/fakes/spawn_tree.sh").string();
        ProcessSpec spec(host, {dir.path().string(), tree});
        spec.timeout = 20;
        ProcessCallbacks callbacks;
        callbacks.onStdoutLine = [signal](const std::string& line) {
            if (line.starts_with("ready "))
                kill(std::stoi(line.substr(6)), signal);
        };
        ProcessRunner::Outcome outcome = ProcessRunner::run(spec, std::make_shared<ProcessHandle>(), callbacks);
        ASSERT_OK(outcome);
        EXPECT_FALSE(outcome->timedOut);
        EXPECT_TRUE(outcome->killedBySignal);
        EXPECT_EQ(outcome->exitCode, 128 + signal);
        EXPECT_EQ(test::readFile(dir / "released"), "yes\n");

        std::istringstream lines(test::readFile(dir / "pids"));
        std::string role;
        int pid = 0, seen = 0;
        while (lines >> role >> pid) {
            ++seen;
            EXPECT_TRUE(test::eventually([&] { return !alive(pid); })) << role << " " << pid;
        }
        EXPECT_EQ(seen, 2);
    }
}

} // namespace
} // namespace rediv
