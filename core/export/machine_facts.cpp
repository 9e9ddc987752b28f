#include "export/export_plan.h"

#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace rediv {

namespace {

// One private folder per process for generated files (0700, made with mkdtemp),
// never a predictable name in the shared temporary folder.
std::string privateFolder() {
    static std::once_flag once;
    static std::string folder;
    std::call_once(once, [] {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec)
            base = "/tmp";
        std::string pattern = (base / "rediv-export-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            folder = pattern;
        else
            folder = base.string();
    });
    return folder;
}

} // namespace

MachineFacts MachineFacts::current() { return withFolder(privateFolder()); }

MachineFacts MachineFacts::withFolder(std::string folder) {
    MachineFacts facts;
    facts.temporaryFolder = std::move(folder);
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        facts.memory = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0)
        facts.cores = CPU_COUNT(&set);
    if (facts.cores < 1)
        facts.cores = 1;
    return facts;
}

} // namespace rediv
