#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/result.h"
#include "export/colour_steps.h"
#include "export/export_records.h"

namespace rediv {
struct TimelineDocument;
}

namespace rediv::FFmpegExport {

// What the preparation asks of the machine and of the caches; every member
// has a working default, tests replace them.
struct PrepareSources {
    // The ffprobe to ask for colour tags; looked up on the children's search path when absent.
    std::optional<std::string> ffprobe;
    std::function<std::optional<double>(const std::string& path)> duration;
    std::function<std::optional<ColorTags>(const std::string& path, const std::string& ffprobe)> colorTags;
    // The ready mattes and stabilised renders in the project's cache folder.
    std::function<std::map<MatteKey, std::string>(const TimelineDocument&, const std::filesystem::path& cache)> mattes;
    std::function<std::map<StabilizeKey, std::string>(const TimelineDocument&, const std::filesystem::path& cache)>
        stabilized;
    // The sources without a sound stream.
    std::function<std::set<std::string>(const TimelineDocument&, const std::optional<std::string>& ffprobe)> silent;
};

// The facts about a document's sources that the planner needs. A missing
// source fails with "ไม่พบไฟล์ต้นฉบับ: " and its path unless `allowMissing`.
Result<Prepared> prepare(const TimelineDocument& document, bool allowMissing, const std::filesystem::path& project,
                         const PrepareSources& sources = {});

// The "--title-groups" file: a JSON array of {"under": track id, "list": ffconcat path}.
Result<std::vector<TitleLayer>> titleGroups(const std::string& path);

} // namespace rediv::FFmpegExport
