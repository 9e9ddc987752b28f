#include "platform/system_open.h"

#ifndef __linux__
#error "system_open_posix.cpp is the Linux implementation"
#endif

#include <cerrno>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/child_io.h"

extern char** environ;

namespace rediv::SystemOpen {

namespace {

// Starts a program found on PATH in a session of its own, with /dev/null for
// all three standard handles: the core's own output may carry a protocol.
pid_t spawnDetached(const std::vector<std::string>& argvText) {
    ChildStdio stdio;
    ChildIO::fill(stdio);
    if (stdio.input.fd < 0 || stdio.output.fd < 0 || stdio.error.fd < 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stdio.input.fd, 0);
    posix_spawn_file_actions_adddup2(&actions, stdio.output.fd, 1);
    posix_spawn_file_actions_adddup2(&actions, stdio.error.fd, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

    std::vector<std::string> copies = argvText;
    std::vector<char*> argv;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int spawned = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return spawned == 0 ? pid : -1;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool isWebAddress(std::string_view text) {
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    for (char c : text.substr(0, colon)) {
        bool schemeChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
                          c == '-' || c == '.';
        if (!schemeChar)
            return false;
    }
    return true;
}

} // namespace

bool open(std::string_view urlOrPath) {
    std::string target;
    if (isWebAddress(urlOrPath)) {
        target = std::string(urlOrPath);
    } else {
        std::error_code error;
        target = fileURL(std::filesystem::absolute(std::string(urlOrPath), error).lexically_normal().string());
    }
    pid_t pid = spawnDetached({"xdg-open", target});
    // xdg-open hands the address over and ends; its status says whether a
    // program took it.
    return pid > 0 && waitFor(pid) == 0;
}

bool newConsole(const std::string& program, const std::vector<std::string>& arguments) {
    // Resolved once: the terminal runs the very file checked here. A bare
    // name handed on as it is would be looked up on the search path instead.
    std::error_code error;
    const std::string resolved = std::filesystem::absolute(program, error).lexically_normal().string();
    if (error || program.empty() || ::access(resolved.c_str(), X_OK) != 0)
        return false;
    std::vector<std::string> argv{"x-terminal-emulator", "-e", resolved};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_t pid = spawnDetached(argv);
    if (pid <= 0)
        return false;
    // Not awaited: a reaper thread only keeps the ended terminal from lingering.
    std::thread([pid] { waitFor(pid); }).detach();
    return true;
}

} // namespace rediv::SystemOpen
