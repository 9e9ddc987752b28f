// The real-time factor of the local transcription road on a 60-second Thai
// clip: espeak-ng speech, the app's transcribe_local.py and whisper-cli (from
// the tools cache, found on PATH as ./dev sets it) with the generated tiny
// model. Whisper's cost hardly depends on the weights, so the figure is that
// of the road itself (decoding with a real model costs more per layer).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cut/script_runner.h"
#include "runtime/process_runner.h"
#include "words/local_stt.h"
#include "words/whisper_models.h"

using namespace rediv;
namespace fs = std::filesystem;

namespace {

bool run(const std::vector<std::string>& argv) {
    ProcessSpec spec(argv.front(), std::vector<std::string>(argv.begin() + 1, argv.end()), fs::temp_directory_path());
    spec.timeout = 600;
    ProcessRunner::Outcome outcome = ProcessRunner::run(spec);
    return outcome && outcome->exitCode == 0 && !outcome->timedOut;
}

} // namespace

int main() {
    const fs::path source = REDIV_BENCH_SOURCE_DIR;
    const fs::path dir = fs::temp_directory_path() / "rediv-bench-transcribe";
    fs::remove_all(dir);
    fs::create_directories(dir / "models");
    if (!run({"/usr/bin/python3", (source / "tools/make_tiny_whisper_model.py").string(),
              (dir / "models/ggml-large-v3-turbo-q5_0.bin").string()}) ||
        !run({"espeak-ng", "-v", "th", "-s", "140", "-w", (dir / "line.wav").string(),
              "สวัสดีครับ วันนี้เราจะมารีวิวร้านกาแฟ ราคาแก้วละสี่สิบห้าบาท อร่อยมากครับ"}) ||
        !run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-stream_loop", "-1", "-i", (dir / "line.wav").string(),
              "-t", "60", "-ar", "16000", "-ac", "1", (dir / "clip.wav").string()})) {
        std::fprintf(stderr, "could not make the model or the clip (python3, espeak-ng, ffmpeg)\n");
        return 1;
    }
    setenv("REDIV_HOUSE_SCRIPTS_DIR", (source / "kit/house").c_str(), 1);
    WhisperModels::setOverrideModelsDir(dir / "models");
    if (LocalSTT::Availability a = LocalSTT::availability(dir); !a.ready) {
        std::fprintf(stderr, "%s\n", a.reason.c_str());
        return 1;
    }
    ScriptRunner runner;
    LocalSTT::Request request;
    request.clips = {dir / "clip.wav"};
    request.into = dir / "transcripts";
    request.kitRoot = dir;
    request.wordFixes = std::vector<WordFix>{};
    for (bool fast : {false, true}) {
        request.fast = fast;
        const auto started = std::chrono::steady_clock::now();
        Result<LocalSTT::Outcome> outcome = LocalSTT::transcribe(request, runner);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (!outcome || outcome->done.size() != 1) {
            std::fprintf(stderr, "transcription failed: %s\n",
                         !outcome ? outcome.error().message.c_str() : outcome->failed.at(0).why.c_str());
            return 1;
        }
        std::printf("local STT of a 60 s clip%s: %.2f s, real-time factor %.3f\n", fast ? " (fast)" : "", seconds,
                    seconds / 60.0);
        std::fflush(stdout);
    }
    fs::remove_all(dir);
    return 0;
}
