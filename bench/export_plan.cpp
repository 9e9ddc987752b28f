// Planning speed of a large export next to the FFmpeg encode of a short one.
// Plans a 500-segment main row (every third cut with a transition, all 38
// kinds in turn) with 200 inset clips on a layer row, two sound lanes and
// 36 video effects (two of each drawn kind),
// then renders a 2-second 1080×1920 export of three clips with FFmpeg and
// prints both times: planning must stay a small fraction of encoding.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "export/export_plan.h"
#include "export/ffmpeg_dialect.h"
#include "export/runner_ops.h"
#include "timeline/timeline_document.h"

using namespace rediv;
namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 5;

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

TimelineSegment clip(const std::string& path, double sourceStart, double duration, double at) {
    TimelineSegment s;
    s.sourceURL = path;
    s.sourceStart = sourceStart;
    s.duration = duration;
    s.timelineStart = at;
    return s;
}

TimelineDocument largeDocument() {
    TimelineDocument doc;
    doc.renderSize = {1080, 1920};
    doc.frameRate = 30;
    TimelineTrack row;
    row.kind = TrackKind::overlayVideo;
    TimelineTrack main;
    main.kind = TrackKind::primaryVideo;
    main.includesSourceAudio = true;
    double at = 0;
    for (int i = 0; i < 500; ++i) {
        TimelineSegment s = clip("/media/take-" + std::to_string(i % 7) + ".mp4", 3.0 + (i % 40) * 1.5, 1.2, at);
        if (i % 3 == 0) {
            s.transitionOutSeconds = 0.3;
            s.transitionKind = static_cast<TransitionKind>((i / 3) % 38);
        }
        main.segments.push_back(s);
        at += 1.2;
    }
    for (int i = 0; i < 200; ++i) {
        TimelineSegment s = clip("/media/broll-" + std::to_string(i % 5) + ".mp4", i * 0.5, 1.5, i * 3.0);
        s.scale = 0.4;
        s.offsetX = 0.2;
        row.segments.push_back(s);
    }
    // Two of every drawn effect kind spread over the timeline.
    const VideoEffectKind drawn[] = {VideoEffectKind::shake,     VideoEffectKind::zoomPulse, VideoEffectKind::slowPush,
                                     VideoEffectKind::slowPull,  VideoEffectKind::zoomLens,  VideoEffectKind::strobe,
                                     VideoEffectKind::flashWhite, VideoEffectKind::dipWhite, VideoEffectKind::dipBlack,
                                     VideoEffectKind::vignette,  VideoEffectKind::letterbox, VideoEffectKind::mono,
                                     VideoEffectKind::softBlur,  VideoEffectKind::blurIn,    VideoEffectKind::glow,
                                     VideoEffectKind::mirror,    VideoEffectKind::rgbSplit,  VideoEffectKind::blurWobble};
    for (int i = 0; i < 36; ++i) {
        VideoEffect e = VideoEffect::make(drawn[i % 18], 5.0 + i * 16.0);
        e.duration = 1.5;
        doc.effects.push_back(e);
    }
    TimelineTrack music;
    music.kind = TrackKind::audio;
    music.duckedByVoice = true;
    music.segments.push_back(clip("/media/music.m4a", 0, at, 0));
    doc.tracks = {row, main, music};
    return doc;
}

bool run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // FFmpeg's progress lines are not part of the report.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, 1);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main() {
    FFmpegExport::PlanRequest request;
    request.output = "/tmp/out.mp4";
    request.machine = MachineFacts{"/tmp", 16ULL << 30, 8};
    for (int i = 0; i < 7; ++i)
        request.durations["/media/take-" + std::to_string(i) + ".mp4"] = 120;
    const TimelineDocument large = largeDocument();
    auto start = std::chrono::steady_clock::now();
    std::size_t graphBytes = 0;
    for (int i = 0; i < kRuns; ++i) {
        const auto plan = FFmpegExport::plan(large, request);
        if (!plan) {
            std::printf("plan failed: %s\n", plan.error().message.c_str());
            return 1;
        }
        graphBytes = plan->filter.size();
    }
    const double planTime = seconds(std::chrono::steady_clock::now() - start) / kRuns;
    std::printf("plan of 500 segments and 200 insets: %.1f ms (graph %zu KiB)\n", planTime * 1000, graphBytes / 1024);

    // A short real export: three clips of a generated source with two dissolves.
    const fs::path dir = fs::temp_directory_path() / ("rediv-bench-export-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string source = (dir / "source.mp4").string();
    if (!run({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
              "testsrc2=size=1080x1920:rate=30:duration=4", "-f", "lavfi", "-i", "sine=duration=4", "-c:v", "libx264",
              "-preset", "ultrafast", "-c:a", "aac", "-shortest", source})) {
        std::printf("ffmpeg could not make the source\n");
        return 1;
    }
    TimelineDocument small;
    small.renderSize = {1080, 1920};
    small.frameRate = 30;
    TimelineTrack main;
    main.kind = TrackKind::primaryVideo;
    main.includesSourceAudio = true;
    for (int i = 0; i < 3; ++i) {
        TimelineSegment s = clip(source, i * 1.0, 0.8, i * 0.8);
        s.transitionOutSeconds = i < 2 ? 0.3 : 0;
        main.segments.push_back(s);
    }
    small.tracks = {main};
    FFmpegExport::PlanRequest shortRequest;
    shortRequest.output = (dir / "out.mp4").string();
    shortRequest.durations[source] = 4;
    shortRequest.dialect = FFmpegDialect::detect("ffmpeg");
    start = std::chrono::steady_clock::now();
    const auto plan = FFmpegExport::plan(small, shortRequest);
    const double smallPlan = seconds(std::chrono::steady_clock::now() - start);
    if (!plan) {
        std::printf("plan failed: %s\n", plan.error().message.c_str());
        return 1;
    }
    const std::string script = (dir / "graph.txt").string();
    std::ofstream(script) << plan->filter;
    std::vector<std::string> argv{"ffmpeg"};
    for (const std::string& a : FFmpegExport::withFilterScript(plan->arguments, script, shortRequest.dialect))
        argv.push_back(a);
    argv.insert(argv.begin() + 1, {"-loglevel", "error"});
    start = std::chrono::steady_clock::now();
    const bool encoded = run(argv);
    const double encodeTime = seconds(std::chrono::steady_clock::now() - start);
    fs::remove_all(dir);
    if (!encoded) {
        std::printf("ffmpeg failed to encode\n");
        return 1;
    }
    std::printf("short export (2.4 s, 1080x1920): plan %.2f ms, encode %.0f ms\n", smallPlan * 1000, encodeTime * 1000);
    return 0;
}
