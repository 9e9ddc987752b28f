// The export run's own cost. Makes the demo project (scripts/make_demo_project.py),
// exports it with the whole run (preparation, cover, encode, loudness master,
// poster and embedding) and, for comparison, encodes the same plan bare
// with FFmpeg; prints both times and the share the run adds. Then times the
// largest look texts a plan carries: the 33³ ".cube" table of a colour grade,
// built through the colour area's writer and written to disk.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/json_value.h"
#include "export/export_encode.h"
#include "export/export_run.h"
#include "export/grade_tables.h"
#include "export/runner_ops.h"
#include "runtime/process_runner.h"
#include "timeline/color_grade.h"

using namespace rediv;
namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 3;

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

template <typename F> double timed(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return seconds(std::chrono::steady_clock::now() - start);
}

} // namespace

int main() {
    const fs::path root = fs::temp_directory_path() / ("bench-export-" + std::to_string(::getpid()));
    const fs::path demo = root / "demo";
    fs::create_directories(root);
    ProcessSpec make("python3", {std::string(REDIV_BENCH_SOURCE_DIR) + "/scripts/make_demo_project.py", demo.string()});
    make.timeout = 120;
    if (const auto made = ProcessRunner::run(make); !made || made->exitCode != 0) {
        std::fprintf(stderr, "could not make the demo project\n");
        return 1;
    }

    FFmpegExport::RunRequest request;
    request.project = demo;
    request.output = demo / "final.mp4";

    // The plan of the same export, for the bare encode.
    // Without the cover over the first frames: a dry run names a cover frame it never draws.
    FFmpegExport::RunRequest dry = request;
    dry.dryRun = true;
    dry.coverFirstFrame = false;
    JSONValue planLine;
    FFmpegExport::RunServices services;
    services.writeLine = [&](const JSONValue& line) { planLine = line; };
    (void)FFmpegExport::run(dry, {}, services);
    std::vector<std::string> arguments;
    for (const JSONValue& argument : planLine["arguments"].asArray())
        arguments.push_back(argument.asString());

    double whole = 0;
    double bare = 0;
    for (int i = 0; i < kRuns; ++i) {
        whole += timed([&] { (void)FFmpegExport::run(request); });
        // The bare encode: the plan's own arguments, graph in a script file.
        FFmpegExport::Plan plan;
        plan.arguments = arguments;
        for (std::size_t k = 0; k + 1 < arguments.size(); ++k)
            if (arguments[k] == "-filter_complex")
                plan.filter = arguments[k + 1];
        plan.arguments.back() = (root / "bare.mp4").string();
        plan.duration = planLine["duration"].asNumber();
        FFmpegExport::EncodeContext context{"ffmpeg", FFmpegDialect::detect("ffmpeg")};
        bare += timed([&] { (void)FFmpegExport::encode(plan, context); });
    }
    whole /= kRuns;
    bare /= kRuns;
    std::printf("demo export (5 s, 540x960): whole run %.2f s, bare encode of its plan %.2f s, run overhead %.0f %%\n",
                whole, bare, 100 * (whole - bare) / whole);

    ColorGrade grade;
    grade.contrast = 30;
    grade.saturation = -20;
    grade.temperature = 15;
    constexpr int kTables = 20;
    std::size_t bytes = 0;
    const double build = timed([&] {
        for (int i = 0; i < kTables; ++i) {
            grade.exposure = i;
            const auto cube = defaultGradeTables().cube(grade, 33);
            bytes = cube ? cube->size() : 0;
            (void)FFmpegExport::writeLuts({{(root / ("grade-" + std::to_string(i) + ".cube")).string(), cube.value_or("")}});
        }
    });
    std::printf("33^3 grade table: %.1f ms to build and write (%zu bytes)\n", 1000 * build / kTables, bytes);
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
