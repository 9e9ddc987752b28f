#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>

#include "export/export_records.h"
#include "export/ffmpeg_dialect.h"
#include "export/runner_lines.h"
#include "platform/process_spec.h"

namespace rediv::FFmpegExport {

// What one export run hands to each FFmpeg encode: the program, its dialect,
// the part of the progress bar the encode fills and where reports go.
struct EncodeContext {
    std::string ffmpeg;
    FFmpegDialect dialect = FFmpegDialect::debian51();
    double share = 1.0;
    FractionHandler onProgress;
    std::stop_token stop;
};

// Writes every LUT file of a plan (folders made as needed); false at the
// first file or folder that cannot be written. Files already written stay.
bool writeLuts(const std::map<std::string, std::string>& luts);
// Writes a text file in one go; false when it cannot be written whole.
bool writeText(const std::filesystem::path& path, const std::string& text);
// A folder (or file) removed with everything in it when the guard goes;
// errors are ignored.
struct RemovedOnExit {
    std::filesystem::path path;
    RemovedOnExit() = default;
    explicit RemovedOnExit(std::filesystem::path where) : path(std::move(where)) {}
    RemovedOnExit(const RemovedOnExit&) = delete;
    RemovedOnExit& operator=(const RemovedOnExit&) = delete;
    ~RemovedOnExit();
};

// "." + eight upper-case hexadecimal characters of a new UUID.
std::string shortID();

// The time limit of an encode: 30 × the planned duration, at least 1800 s.
double encodeTimeout(double planDuration);

// One FFmpeg run of a plan: the graph in a script "mv-export-UUID.filter" in
// the temporary folder (removed on every way out), the LUT files written
// first. Progress lines go to `onLine` first; with `progress` the output
// position in seconds goes there, else the fraction × share to the context.
// None when a file cannot be written or FFmpeg cannot be started.
std::optional<ProcessResult> encode(const Plan& plan, const EncodeContext& context, const LineHandler& onLine = {},
                                    std::function<void(double)> progress = {});

} // namespace rediv::FFmpegExport
