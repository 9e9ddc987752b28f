// Load and save speed of a project whose timeline holds 10 000 items
// (segments with keyframes over a main track, an insert row and sound lanes),
// with a few variants beside it. A load is the tolerant open of the folder
// (read, parse, lenient decode); a save is the whole atomic write (encode,
// temporary file, sync, rename, folder sync); a backup copies project.json
// aside. Run in a temporary folder under TMPDIR (default /tmp).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench_clock.h"
#include "bench_timeline.h"
#include "platform/heap_settings.h"
#include "project/project_repository.h"
#include "project/project_store.h"

using namespace rediv;
namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 5;

RedivProjectFile makeProject() {
    RedivProjectFile file;
    for (int i = 0; i < 300; ++i)
        file.clipPaths.push_back("/home/user/Videos/project/clips/คลิป-" + std::to_string(i) + ".mp4");
    file.lastPhase = "review";
    file.updatedAt = projectNow();
    file.name = "โปรเจกต์ทดสอบความเร็ว";
    file.mode = RedivMode::aiFull;
    file.timeline = bench::makeTimeline();
    file.timelineSource = "ai-cut";
    std::vector<ClipVariant> variants;
    for (int v = 0; v < 5; ++v) {
        VariantWire wire{"คลิปย่อย " + std::to_string(v), "มุม", "เหตุผล", {}};
        for (int p = 0; p < 8; ++p)
            wire.picks.push_back({"คลิป-" + std::to_string(p), p * 1000.0, p * 1000.0 + 900.0, "ท่อน"});
        variants.push_back(wire.model());
    }
    file.variants = std::move(variants);
    return file;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

} // namespace

int main() {
    keepLargeBlocksInHeap();
    const char* tmp = std::getenv("TMPDIR");
    fs::path dir = fs::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") /
                   ("rediv-bench-project-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const RedivProjectFile project = makeProject();
    if (Result<void> first = ProjectRepository::save(project, dir); !first) {
        std::fprintf(stderr, "save failed: %s\n", first.error().message.c_str());
        return 1;
    }
    std::uintmax_t size = fs::file_size(dir / "project.json");

    bench::Span loadTotal, saveTotal;
    double backupTotal = 0;
    for (int run = 0; run < kRuns; ++run) {
        bench::Stamp stamp = bench::Stamp::now();
        Result<ProjectLoadResult> loaded = ProjectStore::loadChecked(dir);
        loadTotal += bench::between(stamp, bench::Stamp::now());
        if (!loaded || !loaded->issues.empty() || !(loaded->file == project)) {
            std::fprintf(stderr, "load did not give the project back\n");
            return 1;
        }
        stamp = bench::Stamp::now();
        Result<void> saved = ProjectRepository::save(loaded->file, dir);
        saveTotal += bench::between(stamp, bench::Stamp::now());
        if (!saved) {
            std::fprintf(stderr, "save failed: %s\n", saved.error().message.c_str());
            return 1;
        }
        const auto start = std::chrono::steady_clock::now();
        Result<fs::path> backup = ProjectRepository::backup(dir, projectNow() + std::chrono::seconds(run));
        backupTotal += seconds(std::chrono::steady_clock::now() - start);
        if (!backup) {
            std::fprintf(stderr, "backup failed: %s\n", backup.error().message.c_str());
            return 1;
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    std::printf("project with a timeline of %d items, %.1f MB of project.json\n", bench::kTimelineItems,
                static_cast<double>(size) / 1e6);
    // The processor time of a save leaves out the time spent waiting for the
    // disk in its syncs.
    std::printf("load:   %.1f ms per tolerant load (processor %.1f ms)\n", loadTotal.wall / kRuns * 1000,
                loadTotal.cpu / kRuns * 1000);
    std::printf("save:   %.1f ms per atomic save with syncs (processor %.1f ms)\n", saveTotal.wall / kRuns * 1000,
                saveTotal.cpu / kRuns * 1000);
    std::printf("backup: %.1f ms per backup\n", backupTotal / kRuns * 1000);
    return 0;
}
