// Decoding a stretch of a media file for the meter.
#include "soundmix/mix_meter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "media/float_samples.h"
#include "media/probe_file.h"
#include "runtime/process_runner.h"
#include "runtime/runtime_path.h"

namespace rediv::MixMeter {

namespace {

std::string seconds(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

} // namespace

Samples filePCM(const std::filesystem::path& file, double from, double maxSeconds, std::stop_token stop) {
    // ffmpeg decodes the whole input for "-t 0.000"; no length, no run.
    if (!(std::isfinite(maxSeconds) && maxSeconds > 0))
        return {};
    std::optional<std::string> ffmpeg = RuntimePath::which("ffmpeg");
    if (!ffmpeg)
        return {};
    std::error_code error;
    // A relative "x:y" would be a protocol to ffmpeg.
    const std::filesystem::path input = std::filesystem::absolute(file, error);
    if (error)
        return {};
    const ProbeFile pcm("pcm", ".f32");
    ProcessSpec spec(*ffmpeg, {"-v", "error", "-y", "-ss", seconds(std::max(0.0, from)), "-t", seconds(maxSeconds),
                               "-i", input.string(), "-map", "0:a:0", "-ac", "2", "-ar", "48000", "-f", "f32le",
                               "-acodec", "pcm_f32le", pcm.path().string()});
    spec.timeout = 120;
    spec.killGrace = 3;
    ProcessRunner::Outcome outcome = ProcessRunner::run(spec, std::make_shared<ProcessHandle>(), {}, stop);
    if (!outcome || !outcome->succeeded() || outcome->wasCancelled || outcome->timedOut)
        return {};
    return readFloatSamples(pcm.path()).value_or(Samples{});
}

} // namespace rediv::MixMeter
