#include "export/loudness_master.h"

#include <cmath>
#include <cstdlib>

#include "base/decimal_text.h"
#include "export/runner_ops.h"
#include "runtime/process_runner.h"

namespace rediv::FFmpegExport {

namespace {

constexpr std::string_view kTarget = "I=-14:TP=-1:LRA=11";
constexpr double kPassTimeout = 1800;

ProcessRunner::Outcome runPass(const std::string& ffmpeg, std::vector<std::string> arguments, std::stop_token stop) {
    ProcessSpec spec(ffmpeg, std::move(arguments));
    spec.timeout = kPassTimeout;
    return ProcessRunner::run(spec, std::make_shared<ProcessHandle>(), {}, stop);
}

} // namespace

Result<std::string> loudnormApplyFilter(std::string_view measureStandardError) {
    const auto report = lastJSON(measureStandardError);
    const Error unmeasured = Error::toolFailed("วัดความดังเสียงไม่ได้");
    if (!report || report->empty())
        return unmeasured;
    for (const char* key : {"input_i", "input_tp", "input_lra", "input_thresh", "target_offset"})
        if (!report->contains(key))
            return unmeasured;
    const std::optional<double> integrated = wholeDecimal(report->at("input_i"));
    if (!integrated || !std::isfinite(*integrated))
        return Error::toolFailed("ไม่มีเสียงให้ปรับความดัง");
    return "loudnorm=" + std::string(kTarget) + ":measured_I=" + report->at("input_i") +
           ":measured_TP=" + report->at("input_tp") + ":measured_LRA=" + report->at("input_lra") +
           ":measured_thresh=" + report->at("input_thresh") + ":offset=" + report->at("target_offset") +
           ":linear=true:print_format=json";
}

Result<CutMaster::Loudness> loudnormMaster(const std::filesystem::path& input, const std::filesystem::path& output,
                                           const std::string& ffmpeg, const std::string& audioBitrate,
                                           const std::optional<std::vector<std::string>>& audio,
                                           std::stop_token stop) {
    const ProcessRunner::Outcome measure =
        runPass(ffmpeg,
                {"-hide_banner", "-nostdin", "-i", input.string(), "-vn", "-af",
                 "loudnorm=" + std::string(kTarget) + ":print_format=json", "-f", "null", "-"},
                stop);
    if (!measure)
        return measure.error();
    if (measure->exitCode != 0)
        return Error::toolFailed("วัดความดังเสียงไม่ได้");
    const Result<std::string> filter = loudnormApplyFilter(measure->stderr);
    if (!filter)
        return filter.error();

    std::vector<std::string> arguments{"-hide_banner", "-nostdin", "-y",   "-i", input.string(), "-map", "0:v?",
                                       "-map",         "0:a",      "-c:v", "copy", "-af",        *filter, "-ar",
                                       "48000"};
    const std::vector<std::string> audioArguments =
        audio ? *audio : std::vector<std::string>{"-c:a", "aac", "-b:a", audioBitrate};
    arguments.insert(arguments.end(), audioArguments.begin(), audioArguments.end());
    arguments.insert(arguments.end(), {"-movflags", "+faststart", output.string()});
    const ProcessRunner::Outcome apply = runPass(ffmpeg, std::move(arguments), stop);
    if (!apply)
        return apply.error();
    const auto report = lastJSON(apply->stderr);
    if (apply->exitCode != 0 || !report)
        return Error::toolFailed("ปรับความดังเสียงไม่สำเร็จ — " + ProcessResult::tail(apply->stderr, 3, true));
    const auto read = [&](const char* key, double fallback) {
        const auto it = report->find(key);
        const std::optional<double> value = it == report->end() ? std::nullopt : wholeDecimal(it->second);
        return value && !std::isnan(*value) ? *value : fallback;
    };
    return CutMaster::Loudness{read("output_i", -14.0), read("output_tp", -1.0)};
}

} // namespace rediv::FFmpegExport
