#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include "export/export_prepare.h"
#include "export/export_records.h"
#include "export/ffmpeg_delivery.h"
#include "export/ffmpeg_dialect.h"
#include "export/ready_media.h"
#include "export/runner_lines.h"
#include "runtime/house_scripts.h"
#include "timeline/timeline_document.h"

namespace rediv::FFmpegExport {

// What one export is asked to do.
struct RunRequest {
    std::filesystem::path project;
    std::filesystem::path output;
    Options options;
    std::optional<Delivery> delivery;
    std::optional<std::string> titles;
    std::vector<TitleLayer> titleLayers;
    std::optional<bool> coverFirstFrame; // absent counts as yes
    bool appPaints = false;
    bool dryRun = false;
    std::optional<TimelineDocument> document; // loaded from the project when absent
    bool allowMissing = false;
    FractionHandler onProgress; // any thread
};

// The outside services of a run; the defaults are the real ones.
struct RunServices {
    std::optional<std::string> ffmpeg;        // looked up on the children's search path when absent
    std::optional<FFmpegDialect> dialect;     // asked of the program when absent
    PrepareSources prepare;                   // missing members filled from `readyMedia` and the probes
    std::optional<ReadyMediaSource> readyMedia;
    // The kit's mastering command; absent when the kit lacks it.
    std::function<std::optional<HouseScripts::Command>()> masterCommand;
    std::function<void(const JSONValue&)> writeLine; // the plan line; `write` when absent
};

using Outcome = std::variant<Done, Failure>;

// Turns a project's timeline into one finished video file; never throws.
// Nothing at the output changes before the new file is complete: FFmpeg
// writes NAME.part.EXT, the master NAME.master.EXT, and the finished file
// replaces the output in one rename. A stop request cancels the running
// FFmpeg and ends with "ยกเลิกการส่งออกแล้ว".
Outcome run(const RunRequest& request, std::stop_token stop = {}, const RunServices& services = {});

// NAME.part.EXT or NAME.master.EXT beside the output.
std::filesystem::path sidecarFile(const std::filesystem::path& output, std::string_view kind,
                                  std::string_view extension);

} // namespace rediv::FFmpegExport
