// The launch sequence of ProcessRunner on Linux: posix_spawn into a process
// group of its own, one reading thread per output pipe, one waiter thread
// that reaps the child by its id and assembles the result.
#include "runtime/process_runner.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "base/saturating.h"
#include "platform/child_processes.h"
#include "runtime/performance_mode.h"
#include "runtime/runtime_path.h"
#include "platform/stream_collector.h"
#include "base/task_pool.h"
#include "platform/windows_shim.h"

static_assert(__linux__, "this file uses Linux process and pipe calls");

namespace rediv::ProcessRunner {

namespace {

using Clock = std::chrono::steady_clock;

void nameThread(const char* name) { pthread_setname_np(pthread_self(), name); }

// A one-shot signal with a timed wait.
class Signal {
public:
    void raise() {
        {
            std::lock_guard guard(m_lock);
            m_raised = true;
        }
        m_cv.notify_all();
    }
    bool waitFor(double seconds) {
        std::unique_lock guard(m_lock);
        const auto until = saturatingAfter<std::chrono::steady_clock>(std::chrono::steady_clock::now(),
                                                                      std::chrono::duration<double>(seconds));
        return m_cv.wait_until(guard, until, [this] { return m_raised; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_raised = false;
};

// Reads one pipe on a thread of its own until the end of the stream, or until
// `stop()`. Owns the read end.
class PipeReader {
public:
    PipeReader(int fd, StreamCollector& collector, const char* threadName)
        : m_fd(fd), m_stopFd(::eventfd(0, EFD_CLOEXEC)), m_collector(collector) {
        m_thread = std::thread([this, threadName] {
            nameThread(threadName);
            loop();
        });
    }
    ~PipeReader() {
        stop();
        ::close(m_fd);
        if (m_stopFd >= 0)
            ::close(m_stopFd);
    }

    bool waitForEnd(double seconds) { return m_end.waitFor(seconds); }
    void stop() {
        if (!m_thread.joinable())
            return;
        const std::uint64_t one = 1;
        if (m_stopFd >= 0)
            (void)!::write(m_stopFd, &one, sizeof one);
        m_thread.join();
    }

private:
    void loop() {
        char buffer[65536];
        for (;;) {
            pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
            const int ready = ::poll(fds, m_stopFd >= 0 ? 2 : 1, -1);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                return;
            if (fds[1].revents & POLLIN) {
                drain();
                return;
            }
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0) {
                m_end.raise();
                return;
            }
            m_collector.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        }
    }

    // What a child wrote before it exited is kept even when a leftover holds
    // the pipe open: takes what is ready now, bounded, since the holder may
    // go on writing.
    void drain() {
        char buffer[65536];
        for (int round = 0; round < 64; ++round) {
            pollfd fd{m_fd, POLLIN, 0};
            if (::poll(&fd, 1, 0) <= 0 || !(fd.revents & (POLLIN | POLLHUP)))
                return;
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            m_collector.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        }
    }

    int m_fd;
    int m_stopFd;
    StreamCollector& m_collector;
    Signal m_end;
    std::thread m_thread;
};

// Everything one launch owns until its completion has run.
struct Launch {
    ProcessSpec spec;
    std::shared_ptr<ProcessHandle> handle;
    std::function<void(Outcome)> completion;
    Clock::time_point started;
    std::string executable; // as started
    std::shared_ptr<ChildProcess> child;
    std::unique_ptr<StreamCollector> out;
    std::unique_ptr<StreamCollector> err;
    std::unique_ptr<PipeReader> outReader;
    std::unique_ptr<PipeReader> errReader;
    std::stop_source timeout;

    explicit Launch(const ProcessSpec& s) : spec(s) {}
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void closeIfOpen(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Writes the child's standard input on a thread of its own. SIGPIPE is
// blocked there, so a child that stops reading gives EPIPE, not our death.
void feedStdin(int fd, ProcessSpec::Stdin source) {
    std::thread([fd, source = std::move(source)] {
        nameThread("rediv.stdin");
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        StdinWriter writer(fd);
        if (auto* data = std::get_if<ProcessSpec::Stdin::Data>(&source.source))
            writer.write(data->bytes);
        else if (auto* callback = std::get_if<ProcessSpec::Stdin::Writer>(&source.source))
            callback->callback(writer);
        ::close(fd);
        // Swallow a SIGPIPE the writes raised while it was blocked.
        sigset_t pending;
        sigpending(&pending);
        if (sigismember(&pending, SIGPIPE)) {
            timespec zero{0, 0};
            sigtimedwait(&pipeSignal, nullptr, &zero);
        }
    }).detach();
}

void complete(const std::shared_ptr<Launch>& launch, int status, std::uint64_t exitedAt) {
    const std::optional<std::uint64_t> rootStart = ChildProcesses::registeredStart(*launch->child);

    const bool outEnded = launch->outReader->waitForEnd(launch->spec.stdoutEOFGrace);
    if (!outEnded)
        launch->outReader->stop();
    const bool errEnded = launch->errReader->waitForEnd(launch->spec.stderrEOFGrace);
    if (!errEnded)
        launch->errReader->stop();
    launch->outReader.reset();
    launch->errReader.reset();
    launch->out->finish();
    launch->err->finish();

    const bool pipeHeldOpen = !(outEnded && errEnded);
    if (pipeHeldOpen && launch->spec.stopLeftovers && rootStart)
        ChildProcesses::terminateLeftovers(launch->child->pid(), *rootStart, exitedAt);
    ChildProcesses::unregisterChild(*launch->child);
    launch->handle->detach();

    ProcessResult result;
    result.launched = true;
    result.killedBySignal = WIFSIGNALED(status);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.stdout = launch->out->text();
    result.stderr = launch->err->text();
    result.stdoutTruncated = launch->out->truncated();
    const bool cancelled = launch->handle->wasCancelled();
    result.wasCancelled = cancelled;
    result.timedOut = !cancelled && launch->handle->timedOut();
    result.pipeHeldOpen = pipeHeldOpen;
    result.stoppedAfterFinish = !cancelled && launch->handle->stoppedAfterFinish();
    result.seconds = secondsSince(launch->started);
    result.executable = launch->executable;
    auto completion = std::move(launch->completion);
    completion(std::move(result));
}

// Waits for the child's exit without reaping it first, so its id (and
// process group) stays reserved while kills may still be under way.
void watchExit(std::shared_ptr<Launch> launch) {
    std::thread([launch = std::move(launch)] {
        nameThread("rediv.wait");
        const int pid = launch->child->pid();
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        int status = 0;
        launch->child->markExited([&] {
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        });
        const std::uint64_t exitedAt = ChildProcesses::nowStamp();
        launch->timeout.request_stop();
        complete(launch, status, exitedAt);
    }).detach();
}

std::vector<char*> cStrings(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

bool isFolder(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// posix_spawn with our descriptor plan; gives the child's id or errno.
Result<int> spawnChild(const LaunchCommand& command, const EnvironmentMap& env,
                       const std::optional<std::filesystem::path>& cwd, int in, int out, int err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    if (cwd)
        posix_spawn_file_actions_addchdir_np(&actions, cwd->c_str());
    // Whatever a library opened without close-on-exec stays with us too.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> argvTexts{command.executable};
    argvTexts.insert(argvTexts.end(), command.arguments.begin(), command.arguments.end());
    std::vector<std::string> envTexts;
    for (const auto& [name, value] : env)
        envTexts.push_back(name + "=" + value);
    std::vector<char*> argv = cStrings(argvTexts);
    std::vector<char*> envp = cStrings(envTexts);

    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, command.executable.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0)
        return Error::fromErrno("posix_spawn", command.executable, rc);
    return static_cast<int>(pid);
}

// Linux keeps the nice value per thread, and a child starts with the value of
// the thread that spawned it: a lowered child is spawned from a short-lived
// thread that lowered itself first, so it never runs a moment at full
// priority. A value already above 10 is kept.
Result<int> spawnLowered(const LaunchCommand& command, const EnvironmentMap& env,
                         const std::optional<std::filesystem::path>& cwd, int in, int out, int err) {
    std::optional<Result<int>> pid;
    std::thread([&] {
        nameThread("rediv.spawn");
        errno = 0;
        const int current = ::getpriority(PRIO_PROCESS, 0);
        if (errno == 0 && current < 10)
            ::setpriority(PRIO_PROCESS, 0, 10);
        pid.emplace(spawnChild(command, env, cwd, in, out, err));
    }).join();
    return std::move(*pid);
}

std::string describeErrno(int errnum) {
    const char* text = strerrordesc_np(errnum);
    return text ? text : "unknown error";
}

} // namespace

void start(const ProcessSpec& asked, std::shared_ptr<ProcessHandle> handle, ProcessCallbacks callbacks,
           std::function<void(Outcome)> completion) {
    const ProcessSpec spec = withUsableTimes(asked);
    auto launch = std::make_shared<Launch>(spec);
    launch->started = Clock::now();
    launch->handle = handle;
    const std::string childPath = spec.path ? *spec.path : RuntimePath::childPATH();

    if (handle->wasCancelled())
        return completion(ProcessResult::notLaunched(spec.executable));
    std::optional<std::string> resolved = resolve(spec.executable, childPath);
    if (!resolved)
        return completion(ProcessRunnerError::notFound(spec.executable));
    if (spec.cwd && !isFolder(*spec.cwd))
        return completion(ProcessRunnerError::launchFailed(*resolved, "ไม่มีโฟลเดอร์ทำงาน " + spec.cwd->string()));

    // A batch file is never run itself: only an npm launcher is accepted, and
    // Node.js runs the script it names.
    std::string program = *resolved;
    std::vector<std::string> arguments = spec.arguments;
    if (WindowsShim::isBatch(program)) {
        auto findNode = [&childPath]() { return RuntimePath::which("node", childPath, HostPlatforms::current(),
                                                                   currentEnvironment()); };
        auto shim = WindowsShim::launch(program, arguments, WindowsShim::readFileText, WindowsShim::pathExists,
                                        findNode);
        if (auto* failure = std::get_if<WindowsShim::Failure>(&shim))
            return completion(ProcessRunnerError::launchFailed(program, failure->description()));
        auto& node = std::get<WindowsShim::Launch>(shim);
        program = node.executable;
        arguments = node.arguments;
    }

    const bool backgroundAllowed = PerformanceMode::current() != PerformanceMode::turbo;
    const LaunchCommand command =
        launchCommand(program, arguments, spec.priority, taskpolicyPath(), backgroundAllowed);
    launch->executable = program;
    const EnvironmentMap env = childEnvironment(spec, childPath);

    int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1}, inPipe[2] = {-1, -1};
    const bool feedsInput = !std::holds_alternative<ProcessSpec::Stdin::Null>(spec.stdin.source);
    bool opened = ::pipe2(outPipe, O_CLOEXEC) == 0 && ::pipe2(errPipe, O_CLOEXEC) == 0;
    if (opened && feedsInput)
        opened = ::pipe2(inPipe, O_CLOEXEC) == 0;
    else if (opened)
        opened = (inPipe[0] = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;
    if (!opened) {
        const int saved = errno;
        for (int* fd : {&outPipe[0], &outPipe[1], &errPipe[0], &errPipe[1], &inPipe[0], &inPipe[1]})
            closeIfOpen(*fd);
        return completion(ProcessRunnerError::launchFailed(*resolved, describeErrno(saved)));
    }

    launch->out = std::make_unique<StreamCollector>(spec.stdoutCap, spec.lineBreaks, std::move(callbacks.onStdoutLine),
                                                    std::move(callbacks.onStdoutData));
    launch->err = std::make_unique<StreamCollector>(spec.stderrCap, spec.lineBreaks, std::move(callbacks.onStderrLine),
                                                    std::move(callbacks.onStderrData));

    // The start happens under the handle's lock: a cancel either came first
    // (nothing starts) or finds the child attached, and the child is known to
    // the handle and the registry before any of its output is read.
    std::optional<Error> spawnError;
    std::shared_ptr<ChildProcess> started;
    auto spawn = [&]() -> std::shared_ptr<ChildProcess> {
        Result<int> pid = command.lowered ? spawnLowered(command, env, spec.cwd, inPipe[0], outPipe[1], errPipe[1])
                                          : spawnChild(command, env, spec.cwd, inPipe[0], outPipe[1], errPipe[1]);
        if (!pid) {
            spawnError = pid.error();
            return nullptr;
        }
        started = std::make_shared<ChildProcess>(*pid);
        return started;
    };
    const ProcessHandle::Attach attached = handle->attachLaunching(spec.killGrace, spawn);
    closeIfOpen(inPipe[0]);
    closeIfOpen(outPipe[1]);
    closeIfOpen(errPipe[1]);
    if (attached != ProcessHandle::Attach::attached) {
        for (int* fd : {&outPipe[0], &errPipe[0], &inPipe[1]})
            closeIfOpen(*fd);
        if (attached == ProcessHandle::Attach::cancelled)
            return completion(ProcessResult::notLaunched(spec.executable));
        return completion(ProcessRunnerError::launchFailed(*resolved, describeErrno(spawnError->sysErrno)));
    }
    launch->child = std::move(started);
    launch->completion = std::move(completion);
    ChildProcesses::registerChild(launch->child);
    launch->outReader = std::make_unique<PipeReader>(outPipe[0], *launch->out, "rediv.out");
    launch->errReader = std::make_unique<PipeReader>(errPipe[0], *launch->err, "rediv.err");

    if (spec.timeout) {
        // Holds the handle and the child weakly; fires only for this child, so
        // a late timer never touches a later run of the same handle.
        std::weak_ptr<ProcessHandle> weakHandle = handle;
        std::weak_ptr<ChildProcess> weakChild = launch->child;
        launch->timeout = TaskPool::shared().after(std::chrono::duration<double>(std::max(*spec.timeout, 0.05)),
                                                   [weakHandle, weakChild] {
                                                       auto alive = weakHandle.lock();
                                                       auto child = weakChild.lock();
                                                       if (alive && child && child->isRunning())
                                                           alive->fireTimeout();
                                                   });
    }
    watchExit(launch);

    if (feedsInput)
        feedStdin(inPipe[1], spec.stdin);
    if (handle->wasCancelled())
        ChildProcesses::terminate(launch->child, spec.killGrace);
}

} // namespace rediv::ProcessRunner
