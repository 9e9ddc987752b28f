#include "export/export_encode.h"

#include <fstream>

#include "base/uuid.h"
#include "export/runner_ops.h"
#include "runtime/process_runner.h"

namespace rediv::FFmpegExport {

bool writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    return static_cast<bool>(out);
}

bool writeLuts(const std::map<std::string, std::string>& luts) {
    for (const auto& [path, text] : luts) {
        std::error_code error;
        const std::filesystem::path file(path);
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path(), error);
        if (error || !writeText(file, text))
            return false;
    }
    return true;
}

RemovedOnExit::~RemovedOnExit() {
    std::error_code ignored;
    if (!path.empty())
        std::filesystem::remove_all(path, ignored);
}

std::string shortID() { return UUID::random().uuidString().substr(0, 8); }

double encodeTimeout(double planDuration) {
    const double scaled = 30 * planDuration;
    return scaled > 1800 ? scaled : 1800; // also 1800 for a duration that is not a number
}

std::optional<ProcessResult> encode(const Plan& plan, const EncodeContext& context, const LineHandler& onLine,
                                    std::function<void(double)> progress) {
    std::error_code error;
    const std::filesystem::path script =
        std::filesystem::temp_directory_path(error) / ("mv-export-" + UUID::random().uuidString() + ".filter");
    const auto removeScript = [&] {
        std::error_code ignored;
        std::filesystem::remove(script, ignored);
    };
    if (error || !writeText(script, plan.filter) || !writeLuts(plan.luts)) {
        removeScript();
        return std::nullopt;
    }
    ProcessSpec spec(context.ffmpeg, withFilterScript(plan.arguments, script.string(), context.dialect));
    spec.timeout = encodeTimeout(plan.duration);
    spec.priority = ProcessSpec::Priority::normal;
    ProcessCallbacks callbacks;
    callbacks.onStdoutLine =
        progressReader(onLine, std::move(progress), plan.duration, context.share, context.onProgress);
    ProcessRunner::Outcome outcome =
        ProcessRunner::run(spec, std::make_shared<ProcessHandle>(), std::move(callbacks), context.stop);
    removeScript();
    // A run stopped before it started still reports the cancellation.
    if (!outcome || (!outcome->launched && !outcome->wasCancelled))
        return std::nullopt;
    return *outcome;
}

} // namespace rediv::FFmpegExport
