#include "platform/process_liveness.h"

#include <cerrno>
#include <climits>
#include <signal.h>
#include <string>
#include <unistd.h>

#include "platform/file_util.h"

namespace rediv {

bool processIsRunning(long pid) {
    if (pid <= 0 || pid > INT_MAX)
        return false;
    if (pid == ::getpid())
        return true;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    // A zombie still answers kill(); its state in /proc says it has ended.
    auto stat = readFileBytes("/proc/" + std::to_string(pid) + "/stat");
    if (!stat)
        return true;
    std::size_t close = stat->rfind(')');
    if (close == std::string::npos || close + 2 >= stat->size())
        return true;
    const char state = (*stat)[close + 2];
    return state != 'Z' && state != 'X';
}

} // namespace rediv
