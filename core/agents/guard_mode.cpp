#include "agents/guard_mode.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <unistd.h>

#include "agents/command_guard.h"
#include "agents/write_guard.h"
#include "platform/host_platform.h"

namespace rediv::GuardMode {

namespace {

constexpr int kBlocked = 2;
// Larger tool calls are refused unread: no agent writes one this big.
constexpr std::size_t kInputLimit = 64u << 20;

constexpr char kFailure[] = "Dizezov: the guard failed - blocked";

void writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n <= 0)
            return;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

extern "C" void fatalSignal(int) {
    writeAll(STDERR_FILENO, kFailure, sizeof kFailure - 1);
    ::_exit(kBlocked);
}

[[noreturn]] void onTerminate() {
    writeAll(STDERR_FILENO, kFailure, sizeof kFailure - 1);
    ::_exit(kBlocked);
}

void installFailureHandlers() {
    std::set_terminate(onTerminate);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS})
        std::signal(sig, fatalSignal);
    std::signal(SIGPIPE, SIG_IGN);
}

std::optional<std::string> readInput() {
    std::string input;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0)
            return input;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (input.size() + static_cast<std::size_t>(n) > kInputLimit)
            return std::nullopt;
        input.append(buffer, static_cast<std::size_t>(n));
    }
}

int answer(const std::optional<std::string>& reason) {
    if (!reason)
        return 0;
    writeAll(STDERR_FILENO, reason->data(), reason->size());
    return kBlocked;
}

} // namespace

int runWriteGuard(const std::vector<std::string>& args) {
    installFailureHandlers();
    std::optional<std::string> input = readInput();
    if (!input)
        return answer(std::string("Dizezov: unreadable tool call - blocked"));
    const WriteGuard::Decision decision =
        WriteGuard::decide(*input, WriteGuard::allowedFolders(args),
                           HostPlatforms::current() == HostPlatform::windows, WriteGuard::FS::live());
    return answer(decision.allowed ? std::nullopt : std::optional<std::string>(decision.reason));
}

int runCommandGuard(const std::vector<std::string>& args) {
    installFailureHandlers();
    std::optional<std::string> input = readInput();
    if (!input)
        return answer(std::string("Dizezov: unreadable command - blocked"));
    return answer(CommandGuard::answer(args, *input));
}

} // namespace rediv::GuardMode
