// Media job speed: parsing an 18 000-frame motion file (ten minutes at 30 fps,
// a dozen local motions a frame) and planning its camera path and crop
// commands; then the kit's vision script making a person matte of a
// 10-second clip, per frame. Needs /usr/bin/python3 with OpenCV and ffmpeg.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "base/uuid.h"
#include "media/python_vision_engine.h"
#include "media/stabilize_motion.h"
#include "media/stabilize_path.h"
#include "runtime/process_runner.h"

using namespace rediv;
namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 18000;
constexpr int kRuns = 5;

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string motionFile() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> shift(-6, 6);
    std::string text = "VID.STAB 1\n# accuracy = 15\n";
    for (int frame = 1; frame <= kFrames; ++frame) {
        text += "Frame " + std::to_string(frame) + " (List 12 [";
        for (int m = 0; m < 12; ++m) {
            text += (m ? "," : "") + std::string("(LM ") + std::to_string(shift(random)) + " " +
                    std::to_string(shift(random)) + " 120 60 32 0.45 0.1)";
        }
        text += "])\n";
    }
    return text;
}

void benchPlan() {
    const std::string trf = motionFile();
    std::vector<double> times;
    for (int i = 0; i < kFrames; ++i)
        times.push_back(i / 30.0);
    double parse = 0, plan = 0;
    std::size_t bytes = 0;
    for (int run = 0; run < kRuns; ++run) {
        const auto started = std::chrono::steady_clock::now();
        const auto motions = StabilizeFFmpeg::motions(trf, 480, 270, 4, 4);
        const auto parsed = std::chrono::steady_clock::now();
        const auto fixes = StabilizePath::plan(motions, StabilizeLevel::strong, 1920, 1080);
        const std::string commands =
            StabilizeFFmpeg::commands(fixes, times, 1920, 1080, StabilizeFFmpeg::window(1920, 1080, 1.15));
        const auto planned = std::chrono::steady_clock::now();
        parse += seconds(parsed - started);
        plan += seconds(planned - parsed);
        bytes = commands.size();
    }
    std::printf("motion file %.1f MB, %d frames: parse %.1f ms, plan + commands %.1f ms (%zu bytes of commands)\n",
                static_cast<double>(trf.size()) / 1e6, kFrames, 1000 * parse / kRuns, 1000 * plan / kRuns, bytes);
}

void benchMatte() {
    const fs::path dir = fs::temp_directory_path() / ("mv-bench-" + UUID::random().uuidString());
    fs::create_directories(dir / "runtime" / "cutout-env" / "bin");
    fs::create_symlink("/usr/bin/python3", dir / "runtime" / "cutout-env" / "bin" / "python3");
    std::FILE* marker = std::fopen((dir / "runtime" / "cutout-env" / ".dizezov-runtime.json").c_str(), "w");
    if (marker)
        std::fclose(marker);
    setenv("REDIV_HOUSE_SCRIPTS_DIR", (fs::path(REDIV_BENCH_SOURCE_DIR) / "kit" / "house").c_str(), 1);
    const fs::path clip = dir / "talk.mp4";
    ProcessSpec make("ffmpeg", {"-nostdin", "-v", "error", "-y", "-loop", "1", "-framerate", "30", "-t", "10", "-i",
                                "/usr/lib/python3/dist-packages/skimage/data/astronaut.png", "-vf",
                                "scale=720:720,format=yuv420p", "-c:v", "libx264", "-preset", "veryfast",
                                clip.string()});
    make.timeout = 300;
    Result<ProcessResult> made = ProcessRunner::run(make);
    if (!made || made->exitCode != 0) {
        std::printf("matte: no test clip (ffmpeg failed)\n");
        return;
    }
    const PythonVisionEngine engine = PythonVisionEngine::live(AppRuntime{dir / "runtime"});
    const auto started = std::chrono::steady_clock::now();
    Result<void> matte = engine.makeMatte(clip, BackgroundRemoval::Mode::person, dir / "m.mov", {});
    const double took = seconds(std::chrono::steady_clock::now() - started);
    if (matte)
        std::printf("person matte of a 10 s 720x720 clip at 30 fps: %.2f s, %.1f ms a frame\n", took,
                    1000 * took / 300);
    else
        std::printf("matte failed: %s\n", matte.error().message.c_str());
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace

int main() {
    benchPlan();
    benchMatte();
    return 0;
}
