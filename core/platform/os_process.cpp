#include "platform/os_process.h"

#include <cerrno>
#include <fstream>
#include <signal.h>
#include <string>
#include <unistd.h>

namespace rediv::OSProcess {

namespace {

// The state letter of /proc/PID/stat: the field after the parenthesised
// command name, which may itself hold spaces and parentheses.
char procState(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return '?';
    std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return '?';
    return line[close + 2];
}

} // namespace

bool isAlive(int pid) {
    if (pid <= 0)
        return false;
    if (pid == currentPID())
        return true;
    // Signal 0 only asks whether the process exists; EPERM means it exists but
    // belongs to someone else.
    if (::kill(pid, 0) != 0 && errno != EPERM)
        return false;
    char state = procState(pid);
    return state != 'Z' && state != 'X';
}

int currentPID() { return static_cast<int>(::getpid()); }

} // namespace rediv::OSProcess
