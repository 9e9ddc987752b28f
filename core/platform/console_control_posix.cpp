#include "platform/console_control.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/child_processes.h"

static_assert(__linux__, "this file uses POSIX signals and pipes");

namespace rediv::ConsoleControl {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

int g_writeEnd = -1; // written by the signal handler only after install

std::mutex& hookLock() {
    static auto* lock = new std::mutex();
    return *lock;
}

std::vector<std::function<void()>>& hooks() {
    static auto* list = new std::vector<std::function<void()>>();
    return *list;
}

// Async-signal-safe: one write, errno kept.
void onSignal(int signal) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    (void)!::write(g_writeEnd, &byte, 1);
    errno = saved;
}

[[noreturn]] void watch(int readEnd) {
    pthread_setname_np(pthread_self(), "rediv.console");
    unsigned char byte = 0;
    for (;;) {
        const ssize_t n = ::read(readEnd, &byte, 1);
        if (n == 1)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        // The pipe cannot end while we hold its write end; never spin.
        ::pause();
    }
    const int signal = byte;
    ChildProcesses::terminateAllNow();
    std::vector<std::function<void()>> toRun;
    {
        std::lock_guard guard(hookLock());
        toRun.swap(hooks());
    }
    for (auto& hook : toRun)
        if (hook)
            hook();
    // End as the signal would have ended us.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

} // namespace

void install(std::function<void()> releaseHook) {
    if (releaseHook) {
        std::lock_guard guard(hookLock());
        hooks().push_back(std::move(releaseHook));
    }
    static std::once_flag once;
    std::call_once(once, [] {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        g_writeEnd = ends[1];
        std::thread(watch, ends[0]).detach();
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : kSignals)
            ::sigaction(signal, &action, nullptr);
    });
}

} // namespace rediv::ConsoleControl
