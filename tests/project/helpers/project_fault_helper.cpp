// A small program that the project tests start, lock with and kill -9.
//   save DIR N         N saves of project.json, record i holding counter i
//   backup DIR N       N backups of project.json
//   hold DIR OWNER     take the project lock, print "locked", wait to be killed
//   increment DIR N    N times: lock (wait), read the counter, add 1, save, release
//   read DIR MS        read project.json for MS milliseconds; exit 3 on a half file
//   limited-save DIR BYTES  save a large record under a file size limit of BYTES
//   limited-duplicate SRC BASE BYTES  duplicate and re-cut under that limit
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "project/helpers/fault_record.h"
#include "project/locked_project.h"
#include "project/project_duplicate.h"
#include "project/project_lock.h"

using namespace rediv;
namespace fs = std::filesystem;

namespace {

int save(const fs::path& dir, int count) {
    for (int i = 1; i <= count; ++i) {
        if (!FaultRecord::save(dir, i, 200))
            return 1;
    }
    return 0;
}

int backup(const fs::path& dir, int count) {
    for (int i = 0; i < count; ++i) {
        if (!FaultRecord::backup(dir))
            return 1;
    }
    return 0;
}

int hold(const fs::path& dir, const char* owner) {
    std::unique_ptr<ProjectLock> lock = ProjectLock::tryAcquire(dir, owner);
    if (!lock)
        return 4;
    std::printf("locked\n");
    std::fflush(stdout);
    while (true)
        pause();
}

int increment(const fs::path& dir, int count) {
    for (int i = 0; i < count; ++i) {
        LockedProject::Opened opened = LockedProject::open(dir, "Dizezov test", 120);
        if (opened.status != LockedProject::Status::opened)
            return 4;
        RedivProjectFile& file = opened.project->file();
        file.lastPhase = "n" + std::to_string(std::stol(file.lastPhase.substr(1)) + 1);
        if (!opened.project->save())
            return 1;
        opened.project->release();
    }
    return 0;
}

int readLoop(const fs::path& dir, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (!FaultRecord::counter(dir))
            return 3;
    }
    return 0;
}

int limitedSave(const fs::path& dir, long bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    limit.rlim_max = static_cast<rlim_t>(bytes);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 5;
    Result<void> saved = FaultRecord::saveReporting(dir, 999, 5000);
    if (saved)
        return 0;
    std::printf("%s\n", saved.error().message.c_str());
    return 1;
}

int limitedDuplicate(const fs::path& source, const fs::path& base, long bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    limit.rlim_max = static_cast<rlim_t>(bytes);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 5;
    Result<ProjectDuplicate::RunResult> run = ProjectDuplicate::run(source, base, projectNow(), std::vector<std::string>{});
    if (run)
        return 0;
    std::printf("%s\n", run.error().message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    std::string command = argv[1];
    fs::path dir = argv[2];
    if (command == "save")
        return save(dir, std::atoi(argv[3]));
    if (command == "backup")
        return backup(dir, std::atoi(argv[3]));
    if (command == "hold")
        return hold(dir, argv[3]);
    if (command == "increment")
        return increment(dir, std::atoi(argv[3]));
    if (command == "read")
        return readLoop(dir, std::atoi(argv[3]));
    if (command == "limited-duplicate" && argc == 5)
        return limitedDuplicate(dir, argv[3], std::atol(argv[4]));
    if (command == "limited-save")
        return limitedSave(dir, std::atol(argv[3]));
    return 2;
}
