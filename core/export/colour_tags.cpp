#include "export/colour_steps.h"

#include <filesystem>

#include "platform/keep_awake.h"
#include "runtime/process_runner.h"

namespace rediv::FFmpegExport {

std::optional<ColorTags> colorTags(const std::string& path, const std::string& ffprobe) {
    ProcessSpec spec(ffprobe, {"-v", "error", "-select_streams", "v:0", "-show_entries",
                               "stream=color_transfer,color_space", "-of", "default=noprint_wrappers=1", path});
    spec.timeout = 20;
    const auto held = KeepAwake::shared()->hold(std::filesystem::path(path).filename().string());
    const ProcessRunner::Outcome outcome = ProcessRunner::run(spec);
    held->release();
    if (!outcome)
        return std::nullopt;
    return parseColorTags(outcome->stdout);
}

} // namespace rediv::FFmpegExport
