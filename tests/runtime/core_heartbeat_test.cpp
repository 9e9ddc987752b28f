#include "runtime/core_heartbeat.h"

#include <deque>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_support.h"

namespace rediv {
namespace {

using namespace std::chrono;
using CoreHeartbeat::Watch;

// A watch whose pool answers as scripted, on a clock that only the sleeps and
// the probes move.
struct Scripted {
    std::deque<bool> answers;
    steady_clock::time_point clock{};
    int beats = 0;
    std::vector<std::string> logs;
    Watch watch;

    Scripted() {
        watch.probe = [this](duration<double> limit) {
            bool answered = answers.front();
            answers.pop_front();
            clock += answered ? milliseconds(10) : duration_cast<steady_clock::duration>(limit);
            return answered;
        };
        watch.beat = [this] { ++beats; };
        watch.log = [this](DevLog::Level level, std::string_view message, std::string detail) {
            logs.push_back(std::string(DevLog::levelText(level)) + " " + std::string(message) + " | " + detail);
        };
        watch.sleep = [this](duration<double> pause) { clock += duration_cast<steady_clock::duration>(pause); };
        watch.now = [this] { return clock; };
    }
    void run() {
        while (!answers.empty())
            watch.pass();
    }
};

TEST(CoreHeartbeat, BeatsWhileThePoolAnswers) {
    Scripted s;
    s.answers = {true, true, true};
    s.run();
    EXPECT_EQ(s.beats, 3);
    EXPECT_TRUE(s.logs.empty());
    EXPECT_EQ(CoreHeartbeat::line, "{\"type\":\"heartbeat\"}\n");
    EXPECT_EQ(CoreHeartbeat::line.size(), 21u);
}

TEST(CoreHeartbeat, AStallIsLoggedOnceAtItsStartAndOnceAtItsEnd) {
    Scripted s;
    s.answers = {true, false, false, false, true, true};
    s.run();
    EXPECT_EQ(s.beats, 3);
    ASSERT_EQ(s.logs.size(), 2u);
    EXPECT_EQ(s.logs[0], "ERROR ค้าง: งานเบื้องหลัง (task pool) | ไม่ตอบเกิน 2 วิ");
    // The stall began when the first unanswered probe started: three probes
    // of 2 s and the answering one of 10 ms ago.
    EXPECT_EQ(s.logs[1], "WARN งานเบื้องหลังกลับมาแล้ว | ค้างไป 6 วิ");
}

// Runs `start` in a child process whose standard error is captured for 3 s.
std::string stderrOfChild(const std::function<void()>& start) {
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        start();
        ::usleep(3000 * 1000);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return text;
}

TEST(CoreHeartbeat, TheAppCoreBeatsOncePerPeriodEvenWhenStartedTwice) {
    std::string beats = stderrOfChild([] {
        CoreHeartbeat::startIfAppCore(EnvironmentMap{{"DIZEZOV_APP_CORE", "1"}});
        CoreHeartbeat::startIfAppCore(EnvironmentMap{{"DIZEZOV_APP_CORE", "1"}});
    });
    // One beat at once and one about 2 s later; a busy machine may delay the
    // second past the window, but a second watch would double them.
    std::string one = "{\"type\":\"heartbeat\"}\n";
    EXPECT_TRUE(beats == one || beats == one + one) << beats;
}

TEST(CoreHeartbeat, OnlyTheExactValueOneStartsIt) {
    std::string quiet = stderrOfChild([] {
        for (const char* value : {"", "true", "01", "1 "})
            CoreHeartbeat::startIfAppCore(EnvironmentMap{{"DIZEZOV_APP_CORE", value}});
        CoreHeartbeat::startIfAppCore(EnvironmentMap{});
    });
    EXPECT_EQ(quiet, "");
}

} // namespace
} // namespace rediv
