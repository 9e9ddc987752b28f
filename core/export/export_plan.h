#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/result.h"
#include "export/export_records.h"
#include "export/ffmpeg_dialect.h"

namespace rediv {
struct TimelineDocument;
class ForwardMusicSource;
class GradeTables;

// The facts of the machine the plan depends on.
struct MachineFacts {
    std::string temporaryFolder; // a private folder for generated files
    std::uint64_t memory = 0;    // physical memory, bytes
    int cores = 1;               // processors this process may run on

    // This machine: a private temporary folder of the process (made 0700 on
    // first use), the physical memory and the affinity mask's processor count.
    static MachineFacts current();
    // This machine's memory and processors with `folder` as the temporary
    // folder (an export run's own work folder; no private folder is made).
    static MachineFacts withFolder(std::string folder);
};

namespace FFmpegExport {

// Everything a plan is made from besides the document. A `frameAt` makes a
// one-frame plan, a `piece` one piece of a piecewise export, neither a whole
// export with sound.
struct PlanRequest {
    std::string output;
    std::map<std::string, double> durations;
    Options options;
    std::optional<std::string> titles;
    std::vector<TitleLayer> titleLayers;
    std::optional<CoverFrame> cover;
    std::map<std::string, std::string> transfers;
    std::set<std::string> untagged;
    std::optional<std::string> lutFolder;
    std::map<MatteKey, std::string> mattes;
    std::map<StabilizeKey, std::string> stabilized;
    std::set<std::string> silent;
    std::set<std::string> missing;
    bool appPaints = false;
    std::optional<double> frameAt;
    bool frameSkipsAhead = false;
    std::optional<PiecePart> piece;

    FFmpegDialect dialect = FFmpegDialect::modern();
    std::optional<MachineFacts> machine;               // this machine when absent
    const ForwardMusicSource* forwardMusic = nullptr; // the sound mix's when absent
    const GradeTables* gradeTables = nullptr;         // the colour area's LUTs when absent
};

// The complete FFmpeg run of a document. Fails with the empty-timeline
// message (`PlanError`) when nothing lasts, and with a Thai message naming
// what the export cannot draw yet when the document needs it.
Result<Plan> plan(const TimelineDocument& document, const PlanRequest& request);

} // namespace FFmpegExport
} // namespace rediv
