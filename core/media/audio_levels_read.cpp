// Reading level series with ffmpeg.
#include "media/audio_level.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "runtime/process_runner.h"
#include "runtime/runtime_path.h"
#include "base/uuid.h"
#include "media/float_samples.h"
#include "media/probe_file.h"

namespace rediv::AudioLevels {

namespace fs = std::filesystem;

namespace {

} // namespace

std::optional<Series> readWithFFmpeg(const fs::path& file, double maxSeconds, double stepSeconds) {
    std::optional<std::string> ffmpeg = RuntimePath::which("ffmpeg");
    if (!ffmpeg)
        return std::nullopt;
    const ProbeFile samples("levels", ".f32");
    std::vector<std::string> args{"-v",  "error",         "-y",  "-i",    file.string(), "-map",    "0:a:0",
                                  "-af", "pan=mono|c0=c0", "-ar", "16000", "-f",          "f32le",   "-acodec",
                                  "pcm_f32le"};
    if (std::isfinite(maxSeconds)) {
        char limit[64];
        std::snprintf(limit, sizeof limit, "%.2f", maxSeconds);
        args.insert(args.end(), {"-t", limit});
    }
    args.push_back(samples.path().string());
    ProcessSpec spec(*ffmpeg, std::move(args));
    spec.timeout = 300;
    spec.killGrace = 3;
    ProcessRunner::Outcome outcome = ProcessRunner::runSync(spec);
    if (!outcome || !outcome->succeeded())
        return std::nullopt;

    std::optional<std::vector<float>> values = readFloatSamples(samples.path());
    if (!values)
        return std::nullopt;
    Series levels = levelsFromSamples(*values, stepSeconds);
    if (levels.empty())
        return std::nullopt;
    return levels;
}

std::optional<Series> read(const fs::path& file, double maxSeconds, double stepSeconds) {
    return readWithFFmpeg(file, maxSeconds, stepSeconds);
}

} // namespace rediv::AudioLevels
