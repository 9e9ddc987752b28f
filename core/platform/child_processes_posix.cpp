#include "platform/child_processes.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include "base/task_pool.h"

static_assert(__linux__, "this file reads /proc and is for Linux only");

namespace rediv::ChildProcesses {

namespace {

std::mutex& registryLock() {
    static auto* lock = new std::mutex();
    return *lock;
}

struct Root {
    std::uint64_t start = 0;
    std::weak_ptr<ChildProcess> child;
};

std::map<int, Root>& roots() {
    static auto* map = new std::map<int, Root>();
    return *map;
}

struct ProcStat {
    int pid = 0;
    int ppid = 0;
    int pgrp = 0;
    unsigned long long startTicks = 0; // clock ticks after boot
};

std::optional<std::string> readSmallFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

// /proc/PID/stat: "pid (comm) state ppid pgrp session ... starttime(22) ...";
// comm may hold spaces and parentheses, so fields are counted after its last ')'.
std::optional<ProcStat> readStat(int pid) {
    std::optional<std::string> text = readSmallFile("/proc/" + std::to_string(pid) + "/stat");
    if (!text)
        return std::nullopt;
    const std::size_t close = text->rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    ProcStat stat;
    stat.pid = pid;
    std::size_t pos = close + 2;
    // Field 3 is the state; ppid is field 4, pgrp 5, starttime 22.
    for (int field = 3; field <= 22 && pos < text->size(); ++field) {
        const std::size_t end = std::min(text->find(' ', pos), text->size());
        const std::string value = text->substr(pos, end - pos);
        if (field == 4)
            stat.ppid = std::atoi(value.c_str());
        else if (field == 5)
            stat.pgrp = std::atoi(value.c_str());
        else if (field == 22)
            stat.startTicks = std::strtoull(value.c_str(), nullptr, 10);
        pos = end + 1;
    }
    return stat;
}

std::vector<ProcStat> allProcesses() {
    std::vector<ProcStat> found;
    DIR* dir = ::opendir("/proc");
    if (!dir)
        return found;
    while (dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        if (std::optional<ProcStat> stat = readStat(static_cast<int>(pid)))
            found.push_back(*stat);
    }
    ::closedir(dir);
    return found;
}

// Boot time in microseconds since 1970, to compare process start times (kept
// on the boot-time clock) with registration stamps. Taken from the two clocks
// now rather than /proc/stat's whole seconds.
std::uint64_t bootMicros() {
    timespec boot{};
    ::clock_gettime(CLOCK_BOOTTIME, &boot);
    const std::uint64_t sinceBoot =
        static_cast<std::uint64_t>(boot.tv_sec) * 1000000ULL + static_cast<std::uint64_t>(boot.tv_nsec) / 1000;
    return nowStamp() - sinceBoot;
}

std::uint64_t startMicros(const ProcStat& stat) {
    static const long ticks = ::sysconf(_SC_CLK_TCK);
    return bootMicros() + stat.startTicks * 1000000ULL / static_cast<unsigned long long>(ticks > 0 ? ticks : 100);
}

// The descendants of `pid` found in /proc now (children first), with their
// start times.
std::vector<ProcStat> descendantStats(int pid) {
    std::multimap<int, ProcStat> byParent;
    for (const ProcStat& stat : allProcesses())
        byParent.emplace(stat.ppid, stat);
    std::vector<ProcStat> found;
    std::vector<int> pending{pid};
    while (!pending.empty()) {
        const int parent = pending.back();
        pending.pop_back();
        auto [first, last] = byParent.equal_range(parent);
        for (auto it = first; it != last; ++it) {
            found.push_back(it->second);
            pending.push_back(it->second.pid);
        }
    }
    return found;
}

// The group first (it holds the tree as started), then every descendant;
// gives the descendants it signalled.
std::vector<ProcStat> signalTree(int pid, int signal) {
    std::vector<ProcStat> below = descendantStats(pid);
    ::kill(-pid, signal);
    ::kill(pid, signal);
    for (const ProcStat& child : below)
        ::kill(child.pid, signal);
    return below;
}

// Whether `seen` still runs as the same process: its id was not given to a
// later one (the start time matches).
bool stillTheSame(const ProcStat& seen) {
    const std::optional<ProcStat> now = readStat(seen.pid);
    return now && now->startTicks == seen.startTicks;
}

// The members of a finished child's process group that started before the
// child exited. The group id cannot name another group while any member is
// left, and a group that emptied and whose id was taken again consists of
// processes started after the exit: those are never touched.
std::vector<int> leftoversOf(int group, std::uint64_t exitedAt) {
    std::vector<int> members;
    // Start times have clock-tick resolution; allow a little slack.
    const std::uint64_t slack = 50000;
    for (const ProcStat& stat : allProcesses())
        if (stat.pgrp == group && startMicros(stat) <= exitedAt + slack)
            members.push_back(stat.pid);
    return members;
}

} // namespace

std::vector<int> descendants(int pid) {
    std::vector<int> found;
    for (const ProcStat& stat : descendantStats(pid))
        found.push_back(stat.pid);
    return found;
}

void registerChild(const std::shared_ptr<ChildProcess>& child) {
    if (!child || child->pid() < 1)
        return;
    std::lock_guard guard(registryLock());
    roots()[child->pid()] = {nowStamp(), child};
}

void unregisterChild(const ChildProcess& child) {
    std::lock_guard guard(registryLock());
    roots().erase(child.pid());
}

std::optional<std::uint64_t> registeredStart(const ChildProcess& child) {
    std::lock_guard guard(registryLock());
    auto found = roots().find(child.pid());
    if (found == roots().end())
        return std::nullopt;
    return found->second.start;
}

std::vector<int> registeredIds() {
    std::lock_guard guard(registryLock());
    std::vector<int> ids;
    for (const auto& [pid, start] : roots())
        ids.push_back(pid);
    return ids;
}

std::uint64_t nowStamp() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

void terminate(const std::shared_ptr<ChildProcess>& child, double grace) {
    if (!child || child->pid() <= 0)
        return;
    std::vector<ProcStat> below;
    const bool signalled = child->whileRunning([&below](int pid) { below = signalTree(pid, SIGTERM); });
    if (!signalled)
        return;
    TaskPool::shared().after(std::chrono::duration<double>(grace), [child, below = std::move(below)] {
        child->whileRunning([](int pid) { signalTree(pid, SIGKILL); });
        // Descendants that outlived the polite step are ended even when the
        // child itself obeyed it and is gone: once orphaned, no walk from the
        // child finds them again.
        for (const ProcStat& member : below)
            if (stillTheSame(member))
                ::kill(member.pid, SIGKILL);
    });
}

void terminateAllNow(double) {
    std::vector<std::shared_ptr<ChildProcess>> children;
    {
        std::lock_guard guard(registryLock());
        for (const auto& [pid, root] : roots())
            if (std::shared_ptr<ChildProcess> child = root.child.lock())
                children.push_back(std::move(child));
    }
    for (const auto& child : children)
        child->whileRunning([](int pid) { signalTree(pid, SIGKILL); });
}

void terminateLeftovers(int group, std::uint64_t, std::uint64_t exitedAt, double grace) {
    if (group <= 0)
        return;
    const std::vector<int> members = leftoversOf(group, exitedAt);
    if (members.empty())
        return;
    for (int pid : members)
        ::kill(pid, SIGTERM);
    TaskPool::shared().after(std::chrono::duration<double>(grace), [group, exitedAt] {
        for (int pid : leftoversOf(group, exitedAt))
            ::kill(pid, SIGKILL);
    });
}

} // namespace rediv::ChildProcesses
