// Edit-proxy speed: a generated 60 s 1080x1920 clip at 30 fps with a tone is
// turned into its 540p proxy and 48 kHz WAV with one ffmpeg run, then checked
// by ffprobe, as the AI cut's proxy step does. Prints the seconds taken and
// the speed as a multiple of real time (60 s of footage / seconds taken).
// Run in a temporary folder under TMPDIR (default /tmp).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "cut/edit_proxy.h"
#include "cut/tool_runner.h"

using namespace rediv;
namespace fs = std::filesystem;

namespace {

constexpr double kSeconds = 60;

fs::path scratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    fs::path folder = fs::path(tmp && *tmp ? tmp : "/tmp") / ("rediv-bench-proxy-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder;
}

} // namespace

int main() {
    const fs::path folder = scratchFolder();
    const fs::path source = folder / "talk-1080x1920.mp4";
    ToolRunner runner;
    ToolRunner::Options slow;
    slow.timeoutSeconds = 1800;
    auto made = runner.run("ffmpeg",
                           {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                            "testsrc2=size=1080x1920:rate=30:duration=60", "-f", "lavfi", "-i",
                            "sine=frequency=220:duration=60:sample_rate=48000", "-c:v", "libx264", "-preset",
                            "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", source.string()},
                           slow);
    if (!made) {
        std::fprintf(stderr, "could not make the clip: %s\n", made.error().message.c_str());
        fs::remove_all(folder);
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    auto proxy = EditProxy::buildEditProxy("talk", source, folder / "cache", folder / "audio/talk.wav", runner, {});
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!proxy) {
        std::fprintf(stderr, "proxy failed: %s\n", proxy.error().message.c_str());
        fs::remove_all(folder);
        return 1;
    }
    std::printf("edit proxy of 60 s 1080x1920 30 fps: %.1f s, %.1fx real time (%lld/%lld frames)\n", took,
                kSeconds / took, proxy->proxyFrames, proxy->expectedFrames);
    fs::remove_all(folder);
    return 0;
}
