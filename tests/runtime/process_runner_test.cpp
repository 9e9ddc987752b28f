#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <limits>
#include <sys/resource.h>
#include <thread>

#include "platform/child_processes.h"
#include "runtime/process_runner.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using namespace std::chrono_literals;

std::string fake(const char* name) { return (test::sourceDir() / "tests/fakes" / name).string(); }

ProcessSpec shell(const std::string& script) { return ProcessSpec("/bin/sh", {"-c", script}); }

ProcessResult runOK(const ProcessSpec& spec, std::shared_ptr<ProcessHandle> handle = std::make_shared<ProcessHandle>(),
                    ProcessCallbacks callbacks = {}, std::stop_token stop = {}) {
    ProcessRunner::Outcome outcome = ProcessRunner::run(spec, std::move(handle), std::move(callbacks), stop);
    EXPECT_TRUE(outcome.ok()) << outcome.error().message;
    return outcome.ok() ? *outcome : ProcessResult{};
}

// Field `index` (3 = state, 4 = ppid, 5 = pgrp, 6 = session) of
// /proc/PID/stat, counted after the command name; empty when it is gone.
std::string statField(int pid, int index) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    for (int i = 3; i <= index && fields >> field; ++i) {
    }
    return field;
}

// A zombie still answers kill(0): read its state instead.
bool processAlive(int pid) {
    const std::string state = statField(pid, 3);
    return !state.empty() && state != "Z";
}

bool waitGone(int pid) {
    return test::eventually([pid] { return !processAlive(pid); });
}

// Lines the helper scripts write to their pid file once all have started.
int linesIn(const std::filesystem::path& file) {
    const std::string written = test::readFile(file);
    return static_cast<int>(std::count(written.begin(), written.end(), '\n'));
}

TEST(ProcessRunner, CollectsBothStreamsAndTheExitStatus) {
    ProcessResult result = runOK(shell("echo out; echo err >&2; exit 3"));
    EXPECT_TRUE(result.launched);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_FALSE(result.killedBySignal);
    EXPECT_EQ(result.stdout, "out\n");
    EXPECT_EQ(result.stderr, "err\n");
    EXPECT_EQ(result.executable, "/bin/sh");
    EXPECT_FALSE(result.succeeded());
    EXPECT_GT(result.seconds, 0);
}

TEST(ProcessRunner, ReportsLaunchFailuresAsErrors) {
    test::TempDir dir;
    test::writeFile(dir / "sub/tool", "#!/bin/sh\necho hi\n");
    test::writeFile(dir / "plain.txt", "not a program");
    std::filesystem::permissions(dir / "sub/tool", std::filesystem::perms::owner_all);

    ProcessRunner::Outcome missing = ProcessRunner::run(ProcessSpec("rediv-no-such-tool", {}));
    EXPECT_ERROR(missing, ErrorCode::NotFound);
    EXPECT_EQ(missing.error().message, "ไม่พบคำสั่ง rediv-no-such-tool");

    ProcessSpec relative("sub/tool", {}, dir.path());
    EXPECT_ERROR(ProcessRunner::run(relative), ErrorCode::NotFound);

    ProcessSpec noFolder("sh", {"-c", "true"}, dir / "gone");
    ProcessRunner::Outcome folder = ProcessRunner::run(noFolder);
    EXPECT_ERROR(folder, ErrorCode::ToolFailed);
    EXPECT_EQ(folder.error().message, "เรียก /usr/bin/sh ไม่ได้: ไม่มีโฟลเดอร์ทำงาน " + (dir / "gone").string());

    ProcessRunner::Outcome refused = ProcessRunner::run(ProcessSpec((dir / "plain.txt").string(), {}));
    EXPECT_ERROR(refused, ErrorCode::ToolFailed);
    EXPECT_TRUE(refused.error().message.starts_with("เรียก " + (dir / "plain.txt").string() + " ไม่ได้: "))
        << refused.error().message;
}

TEST(ProcessRunner, NeverRunsABatchFileThatIsNotAnNpmLauncher) {
    test::TempDir dir;
    test::writeFile(dir / "evil.CMD", "@echo off\r\ndel /q *\r\n");
    std::filesystem::permissions(dir / "evil.CMD", std::filesystem::perms::owner_all);
    ProcessRunner::Outcome refused = ProcessRunner::run(ProcessSpec((dir / "evil.CMD").string(), {}));
    EXPECT_ERROR(refused, ErrorCode::ToolFailed);
    EXPECT_NE(refused.error().message.find("ใช้ได้เฉพาะตัวเรียกของ npm"), std::string::npos)
        << refused.error().message;
}

TEST(ProcessRunner, CancelBeforeTheRunStartsNothing) {
    auto handle = std::make_shared<ProcessHandle>();
    handle->cancel();
    for (const char* executable : {"/bin/sh", "rediv-no-such-tool"}) {
        ProcessResult result = runOK(ProcessSpec(executable, {"-c", "echo should-not-run"}), handle);
        EXPECT_FALSE(result.launched);
        EXPECT_EQ(result.exitCode, -1);
        EXPECT_TRUE(result.wasCancelled);
        EXPECT_EQ(result.seconds, 0);
        EXPECT_EQ(result.executable, executable);
    }
    EXPECT_FALSE(handle->stopFinished());

    std::stop_source stop;
    stop.request_stop();
    ProcessResult stopped = runOK(shell("echo no"), std::make_shared<ProcessHandle>(), {}, stop.get_token());
    EXPECT_FALSE(stopped.launched);
}

TEST(ProcessRunner, CancelDuringTheRunKillsTheChild) {
    auto handle = std::make_shared<ProcessHandle>();
    std::atomic<bool> started = false;
    std::thread canceller([&] {
        test::eventually([&] { return started.load(); });
        handle->cancel();
    });
    ProcessCallbacks callbacks;
    callbacks.onStdoutLine = [&](const std::string&) { started = true; };
    const auto begin = std::chrono::steady_clock::now();
    ProcessResult result = runOK(shell("echo up; exec sleep 300"), handle, callbacks);
    canceller.join();
    // Far below the child's own end: the cancel ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 120s);
    EXPECT_TRUE(result.launched);
    EXPECT_TRUE(result.wasCancelled);
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(result.killedBySignal);
    EXPECT_EQ(result.exitCode, 128 + SIGTERM);
    EXPECT_FALSE(handle->isRunning());

    // A cancelled handle stays cancelled.
    EXPECT_FALSE(runOK(shell("true"), handle).launched);
}

TEST(ProcessRunner, StopTokenCancelsARunningChild) {
    std::stop_source stop;
    auto handle = std::make_shared<ProcessHandle>();
    std::thread stopper([&] {
        test::eventually([&] { return handle->isRunning(); });
        stop.request_stop();
    });
    ProcessResult result = runOK(shell("exec sleep 300"), handle, {}, stop.get_token());
    stopper.join();
    EXPECT_TRUE(result.launched);
    EXPECT_TRUE(result.wasCancelled);
    EXPECT_TRUE(result.killedBySignal);
}

TEST(ProcessRunner, TimeOutsKillPolitelyThenByForce) {
    struct Case {
        const char* name;
        std::string executable;
        std::vector<std::string> args;
        double timeout;
        int signal;
    };
    // The script that ignores the polite stop gets a time-out long enough for
    // its trap to be in place even on a busy machine.
    const Case cases[] = {
        {"EndsOnTerm", "/bin/sh", {"-c", "exec sleep 300"}, 0.2, SIGTERM},
        {"ZeroFiresAtOnce", "/bin/sh", {"-c", "exec sleep 300"}, 0, SIGTERM},
        {"IgnoresTerm", fake("ignore_term.sh"), {}, 1.5, SIGKILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessSpec spec(c.executable, c.args);
        spec.timeout = c.timeout;
        spec.killGrace = 0.4;
        const auto begin = std::chrono::steady_clock::now();
        ProcessResult result = runOK(spec);
        EXPECT_LT(std::chrono::steady_clock::now() - begin, 120s);
        EXPECT_TRUE(result.timedOut);
        EXPECT_FALSE(result.wasCancelled);
        EXPECT_TRUE(result.killedBySignal);
        EXPECT_EQ(result.exitCode, 128 + c.signal);
        EXPECT_FALSE(result.succeeded());
    }
}

// A stored time-out or grace of 1e10 s or infinity means "no limit", NaN its
// default: none of them may kill a child that ends by itself.
TEST(ProcessRunner, HugeInfiniteAndNaNTimesDoNotKillAtOnce) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double value : {1e10, inf, nan, 1e300}) {
        SCOPED_TRACE(value);
        ProcessSpec spec = shell("sleep 0.3; exit 3");
        spec.timeout = value;
        spec.killGrace = value;
        spec.stdoutEOFGrace = value;
        spec.stderrEOFGrace = value;
        ProcessResult result = runOK(spec);
        EXPECT_FALSE(result.timedOut);
        EXPECT_FALSE(result.killedBySignal);
        EXPECT_EQ(result.exitCode, 3);
    }
    EXPECT_EQ(withUsableTimes(ProcessSpec("x", {})).killGrace, 3);
    ProcessSpec odd("x", {});
    odd.timeout = nan;
    odd.killGrace = nan;
    EXPECT_FALSE(withUsableTimes(odd).timeout);
    EXPECT_EQ(withUsableTimes(odd).killGrace, 3);
}

TEST(ProcessRunner, ASignalDeathIsNeverSuccess) {
    ProcessResult result = runOK(shell("kill -SEGV $$"));
    EXPECT_TRUE(result.killedBySignal);
    EXPECT_EQ(result.exitCode, 128 + SIGSEGV);
    EXPECT_FALSE(result.succeeded());
}

TEST(ProcessRunner, AGrandchildHoldingStdoutOpenEndsTheWaitAfterTheGrace) {
    test::TempDir dir;
    ProcessSpec spec(fake("grandchild_holds_stdout.sh"), {(dir / "pid").string()});
    spec.stdoutEOFGrace = 0.5;
    const auto begin = std::chrono::steady_clock::now();
    ProcessResult result = runOK(spec);
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_GE(took, 450ms);
    EXPECT_LT(took, 25s); // the helper itself sleeps 30 s
    EXPECT_TRUE(result.pipeHeldOpen);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.stdout, "parent-done\n");
    // The leftover of the child's process group is swept.
    const int grandchild = std::stoi(test::readFile(dir / "pid"));
    EXPECT_TRUE(waitGone(grandchild));
}

TEST(ProcessRunner, CancelEndsTheWholeTreeIncludingGrandchildren) {
    test::TempDir dir;
    const auto pids = dir / "pids";
    auto handle = std::make_shared<ProcessHandle>();
    std::thread canceller([&] {
        // Wait until both helpers have written their ids.
        EXPECT_TRUE(test::eventually([&] { return linesIn(pids) >= 2; }));
        handle->cancel();
    });
    ProcessSpec spec(fake("spawn_tree.sh"), {pids.string()});
    spec.killGrace = 0.5;
    ProcessResult result = runOK(spec, handle);
    canceller.join();
    EXPECT_TRUE(result.wasCancelled);
    std::istringstream lines(test::readFile(pids));
    std::string role;
    int pid = 0, seen = 0;
    while (lines >> role >> pid) {
        ++seen;
        EXPECT_TRUE(waitGone(pid)) << role << " " << pid << " survived";
    }
    EXPECT_EQ(seen, 2);
}

TEST(ProcessRunner, TreeKillReachesDescendantsThatLeftTheGroup) {
    test::TempDir dir;
    auto handle = std::make_shared<ProcessHandle>();
    // The helper moves into a session of its own, so only the /proc walk finds it.
    ProcessSpec spec = shell("setsid sleep 30 & echo $! > " + (dir / "pid").string() + "; wait");
    std::thread canceller([&] {
        // Cancel only once the helper leads a session of its own.
        EXPECT_TRUE(test::eventually([&] {
            const std::string pid = test::readFile(dir / "pid");
            return linesIn(dir / "pid") == 1 && statField(std::stoi(pid), 6) == pid.substr(0, pid.size() - 1);
        }));
        handle->cancel();
    });
    ProcessResult result = runOK(spec, handle);
    canceller.join();
    EXPECT_TRUE(result.wasCancelled);
    EXPECT_TRUE(waitGone(std::stoi(test::readFile(dir / "pid"))));
}

TEST(ProcessRunner, TreeKillForcesDescendantsThatOutliveThePoliteStop) {
    test::TempDir dir;
    const auto pidFile = dir / "pid";
    auto handle = std::make_shared<ProcessHandle>();
    // The helper ignores SIGTERM and holds none of our pipes; its parent obeys
    // SIGTERM, so after the polite step the helper is an orphan.
    ProcessSpec spec = shell("sh -c 'trap \"\" TERM; echo $$ > " + pidFile.string() +
                             "; exec sleep 60' >/dev/null 2>&1 & wait");
    spec.killGrace = 0.3;
    std::thread canceller([&] {
        EXPECT_TRUE(test::eventually([&] { return linesIn(pidFile) == 1; }));
        handle->cancel();
    });
    ProcessResult result = runOK(spec, handle);
    canceller.join();
    EXPECT_TRUE(result.wasCancelled);
    EXPECT_EQ(result.exitCode, 128 + SIGTERM);
    EXPECT_TRUE(waitGone(std::stoi(test::readFile(pidFile))));
}

TEST(ProcessRunner, KeepsTheTailOfA20MegabyteStream) {
    std::size_t seen = 0;
    ProcessCallbacks callbacks;
    callbacks.onStdoutData = [&](std::string_view chunk) { seen += chunk.size(); };
    ProcessResult result = runOK(shell("head -c 19999999 /dev/zero | tr '\\0' x; printf END"), 
                                 std::make_shared<ProcessHandle>(), callbacks);
    EXPECT_EQ(seen, 20000002u);
    EXPECT_EQ(result.stdout.size(), 8000000u);
    EXPECT_TRUE(result.stdout.ends_with("xxEND"));
    EXPECT_TRUE(result.stdoutTruncated);

    ProcessSpec exact = shell("head -c 1000 /dev/zero | tr '\\0' y");
    exact.stdoutCap = 1000;
    ProcessResult whole = runOK(exact);
    EXPECT_EQ(whole.stdout.size(), 1000u);
    EXPECT_FALSE(whole.stdoutTruncated);
}

TEST(ProcessRunner, OutputThatIsNotUTF8GetsReplacementCharacters) {
    std::vector<std::string> lines;
    ProcessCallbacks callbacks;
    callbacks.onStderrLine = [&](const std::string& line) { lines.push_back(line); };
    ProcessResult result = runOK(shell("printf 'a\\377b\\n'; printf 'ไทย\\376' >&2"),
                                 std::make_shared<ProcessHandle>(), callbacks);
    EXPECT_EQ(result.stdout, "a\xEF\xBF\xBD" "b\n");
    EXPECT_EQ(result.stderr, "ไทย\xEF\xBF\xBD");
    EXPECT_EQ(lines, (std::vector<std::string>{"ไทย\xEF\xBF\xBD"}));
}

TEST(ProcessRunner, LineCallbacksFollowTheChosenBreaks) {
    std::vector<std::string> out;
    ProcessCallbacks callbacks;
    callbacks.onStdoutLine = [&](const std::string& line) { out.push_back(line); };
    ProcessSpec spec = shell("printf '10%%\\r20%%\\rdone\\nno-break'");
    spec.lineBreaks = ProcessSpec::LineBreaks::lfOrCR;
    runOK(spec, std::make_shared<ProcessHandle>(), callbacks);
    EXPECT_EQ(out, (std::vector<std::string>{"10%", "20%", "done", "no-break"}));
}

TEST(ProcessRunner, TheChildSeesTheEnvironmentTheRunnerBuilds) {
    ProcessSpec spec(fake("print_env.sh"), {});
    spec.environment = EnvironmentMap{{"CLAUDECODE", "1"},
                                      {"CLAUDE_CODE_ENTRYPOINT", "cli"},
                                      {"CLAUDE_CODE_OAUTH_TOKEN", "kept"},
                                      {"CLAUDE_CONFIG_DIR", "/cfg"},
                                      {"CLAUDE_AGENT_SDK_VERSION", "1"},
                                      {"ANTHROPIC_BASE_URL", "http://x"},
                                      {"PYTHONIOENCODING", "latin-1"},
                                      {"PYTHONDONTWRITEBYTECODE", "0"},
                                      {"UJUODWF_CELQQ_JBHGS", "token"},
                                      {"PATH", "/nowhere"},
                                      {"KEEP_ME", "ค่า"}};
    spec.path = "/usr/bin:/bin";
    spec.extraEnvironment = {{"EXTRA", "last"}};
    ProcessResult result = runOK(spec);
    const std::string& env = result.stdout;
    for (const char* line : {"CLAUDE_CODE_OAUTH_TOKEN=kept\n", "CLAUDE_CONFIG_DIR=/cfg\n", "PYTHONIOENCODING=latin-1\n",
                             "PYTHONDONTWRITEBYTECODE=1\n", "PATH=/usr/bin:/bin\n", "KEEP_ME=ค่า\n", "EXTRA=last\n"})
        EXPECT_NE(env.find(line), std::string::npos) << line << " missing from\n" << env;
    for (const char* name : {"CLAUDECODE=", "CLAUDE_CODE_ENTRYPOINT=", "CLAUDE_AGENT_SDK_VERSION=",
                             "ANTHROPIC_BASE_URL=", "UJUODWF_CELQQ_JBHGS="})
        EXPECT_EQ(env.find(name), std::string::npos) << name << " leaked into\n" << env;

    ProcessSpec overridden = shell("echo $PATH");
    overridden.path = "/usr/bin:/bin";
    overridden.extraEnvironment = {{"PATH", "/only/this"}};
    EXPECT_EQ(runOK(overridden).stdout, "/only/this\n");
}

TEST(ProcessRunner, TheChildNeverInheritsOurStreamsOrDescriptors) {
    // Standard input is /dev/null unless fed, so `cat` ends at once.
    ProcessResult input = runOK(shell("cat; exec readlink /proc/self/fd/0"));
    EXPECT_EQ(input.stdout, "/dev/null\n");
    // Only descriptors 0-2 reach the child (3 is the folder `ls` reads).
    ProcessResult fds = runOK(ProcessSpec("ls", {"/proc/self/fd"}));
    EXPECT_EQ(fds.stdout, "0\n1\n2\n3\n");

    ProcessSpec fed("cat", {});
    fed.stdin = ProcessSpec::Stdin::data("ข้อมูล\n");
    EXPECT_EQ(runOK(fed).stdout, "ข้อมูล\n");

    ProcessSpec written("cat", {});
    written.stdin = ProcessSpec::Stdin::writer([](StdinWriter& writer) {
        writer.write("one\n");
        writer.write("two\n");
    });
    EXPECT_EQ(runOK(written).stdout, "one\ntwo\n");

    // A child that stops reading does not take us down with SIGPIPE.
    ProcessSpec refuses = shell("exec true");
    refuses.stdin = ProcessSpec::Stdin::data(std::string(1 << 20, 'z'));
    EXPECT_EQ(runOK(refuses).exitCode, 0);
}

TEST(ProcessRunner, RunsInItsOwnProcessGroupWithLoweredPriorityWhenAsked) {
    // The test itself may run lowered already; a child never runs higher.
    const int ours = getpriority(PRIO_PROCESS, 0);
    // `nice` runs at once, before any later change from outside could land.
    ProcessSpec spec = shell("nice; echo $$; cut -d ' ' -f 5 /proc/$$/stat");
    spec.priority = ProcessSpec::Priority::utility;
    ProcessResult result = runOK(spec);
    std::istringstream lines(result.stdout);
    std::string niceness, pid, pgid;
    lines >> niceness >> pid >> pgid;
    EXPECT_EQ(niceness, std::to_string(std::max(ours, 10)));
    EXPECT_EQ(pgid, pid);
    // Lowering a child leaves the runner's own threads as they were.
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), ours);

    ProcessSpec normal("nice", {});
    normal.priority = ProcessSpec::Priority::normal;
    EXPECT_EQ(runOK(normal).stdout, std::to_string(ours) + "\n");
}

TEST(ProcessRunner, StopFinishedMarksTheResult) {
    auto handle = std::make_shared<ProcessHandle>();
    EXPECT_FALSE(handle->stopFinished());
    std::thread stopper([&] {
        test::eventually([&] { return handle->isRunning(); });
        EXPECT_TRUE(handle->stopFinished());
    });
    ProcessResult result = runOK(shell("exec sleep 300"), handle);
    stopper.join();
    EXPECT_TRUE(result.stoppedAfterFinish);
    EXPECT_FALSE(result.wasCancelled);
    EXPECT_FALSE(result.timedOut);
    // The handle runs the next child afresh.
    ProcessResult next = runOK(shell("echo again"), handle);
    EXPECT_FALSE(next.stoppedAfterFinish);
    EXPECT_EQ(next.stdout, "again\n");
}

TEST(ProcessRunner, ChildrenAreRegisteredOnlyWhileTheyRun) {
    auto handle = std::make_shared<ProcessHandle>();
    std::vector<int> during;
    ProcessCallbacks callbacks;
    callbacks.onStdoutLine = [&](const std::string&) { during = ChildProcesses::registeredIds(); };
    ProcessResult result = runOK(shell("echo $$"), handle, callbacks);
    const int pid = std::stoi(result.stdout);
    EXPECT_NE(std::find(during.begin(), during.end(), pid), during.end());
    const std::vector<int> after = ChildProcesses::registeredIds();
    EXPECT_EQ(std::find(after.begin(), after.end(), pid), after.end());
}

TEST(ProcessRunner, StartCompletesExactlyOnceOnAnotherThread) {
    std::mutex lock;
    std::condition_variable cv;
    int calls = 0;
    ProcessRunner::start(shell("echo async"), std::make_shared<ProcessHandle>(), {},
                         [&](ProcessRunner::Outcome outcome) {
                             EXPECT_OK(outcome);
                             std::lock_guard guard(lock);
                             ++calls;
                             cv.notify_all();
                         });
    std::unique_lock guard(lock);
    ASSERT_TRUE(cv.wait_for(guard, 60s, [&] { return calls == 1; }));
    guard.unlock();
    std::this_thread::sleep_for(100ms);
    guard.lock();
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace rediv
