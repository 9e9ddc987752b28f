#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "timeline/matte_key.h"
#include "timeline/stabilize_key.h"

namespace rediv {
struct TimelineDocument;
}

namespace rediv::FFmpegExport {

// Where the export learns which stabilised renders and mattes are already
// made in a project's cache folder (the media jobs' caches), and which
// stabilised shots still wait for their render. Tests hand in their own.
struct ReadyMediaSource {
    std::function<std::map<MatteKey, std::string>(const TimelineDocument&, const std::filesystem::path& cache)> mattes;
    std::function<std::map<StabilizeKey, std::string>(const TimelineDocument&, const std::filesystem::path& cache)>
        stabilized;
    // The stabilise keys of the document's clips that `ready` lacks, in clip order.
    std::function<std::vector<StabilizeKey>(const TimelineDocument&, const std::map<StabilizeKey, std::string>& ready)>
        pendingStabilizations;
};

// The one place the media caches are read from.
ReadyMediaSource readyMediaSource();

} // namespace rediv::FFmpegExport
