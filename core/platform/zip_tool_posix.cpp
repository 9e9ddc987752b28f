#include "platform/zip_tool.h"

#ifndef __linux__
#error "zip_tool_posix.cpp is the Linux implementation"
#endif

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/child_io.h"
#include "base/utf8_repair.h"

extern char** environ;

namespace rediv::ZipTool {

RunResult runArchiveJob(const Command& command);

namespace {

std::vector<std::string> childEnvironment(const std::map<std::string, std::string>& extra) {
    std::vector<std::string> out;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string text = *entry;
        std::string name = text.substr(0, text.find('='));
        if (!extra.count(name))
            out.push_back(std::move(text));
    }
    for (const auto& [name, value] : extra)
        out.push_back(name + "=" + value);
    return out;
}

} // namespace

RunResult run(const Command& command) {
    if (command.inProcess != Command::InProcess::none)
        return runArchiveJob(command);

    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return {127, std::string("pipe: ") + std::strerror(errno)};
    ChildStdio stdio;
    stdio.output = ChildHandle::descriptor(output[1]);
    stdio.error = ChildHandle::descriptor(output[1]);
    ChildIO::fill(stdio);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stdio.input.fd, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, output[1], 2);

    std::vector<std::string> argvText{command.executable};
    argvText.insert(argvText.end(), command.arguments.begin(), command.arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argvText)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = command.environment.empty() ? std::vector<std::string>{}
                                                                   : childEnvironment(command.environment);
    std::vector<char*> envp;
    for (std::string& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    int spawned = ::posix_spawn(&pid, command.executable.c_str(), &actions, nullptr, argv.data(),
                                command.environment.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        return {127, "start " + command.executable + ": " + std::strerror(spawned)};
    }
    std::string collected;
    char buffer[4096];
    while (true) {
        ssize_t n = ::read(output[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        collected.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(output[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return {code, repairUTF8(collected)};
}

} // namespace rediv::ZipTool
