#pragma once

#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

#include "runtime/house_scripts.h"
#include "base/result.h"
#include "cut/quick_analyzer_failure.h"
#include "project/rediv_clip.h"

namespace rediv {

// The quick form of the AI cut's analysis: the analysis script in its fast
// form, one to three stills a clip tiled into labelled contact sheets, a
// short transcript digest, and the merge of the agent's small answer
// (`quick-fill.json`) into `analyze/context.json`.
namespace QuickAnalyzer {

struct Still {
    std::string clip;         // the clip file's name without its extension
    long long tMS = 0;        // whole milliseconds, cut toward zero
    std::filesystem::path path;
    std::string id;           // "F01", … once numbered
    friend bool operator==(const Still&, const Still&) = default;
};

// The interpreter's arguments that start the analysis script: the app's own
// resumable script when it and its kit files are there, else the kit's.
std::vector<std::string> scriptCommand(const std::filesystem::path& kitRoot);
std::vector<std::string> scriptArguments(const std::filesystem::path& kitRoot,
                                         const std::vector<std::filesystem::path>& clips,
                                         const std::filesystem::path& outputDir);
std::filesystem::path workingDirectory(const std::filesystem::path& kitRoot);
std::vector<ScriptPreflight::Missing> missingScripts(const std::filesystem::path& kitRoot);

// 1 below 12 s, 2 below 60 s, else 3 (also for a length that is not a number).
int stillCount(double durationS);
// The still times of each clip, thinned from the clips with the most until
// the total fits `cap` (no clip loses its last one).
std::vector<std::vector<double>> plannedTimes(const std::vector<RedivClip>& clips, int cap);
// Grabs every clip's stills at once (one task a clip); sorted by clip, then
// time, and numbered. Failed grabs are simply missing.
std::vector<Still> extractStills(const std::vector<RedivClip>& clips, const std::filesystem::path& folder,
                                 int cap = 48, std::stop_token stop = {});
// "sheet-N.jpg" of `perSheet` stills each; failed sheets are left out.
std::vector<std::filesystem::path> contactSheets(const std::vector<Still>& stills, const std::filesystem::path& folder,
                                                 int perSheet = 20, int columns = 5);
// "F03 take2 14s"
std::string sheetLabel(const Still& still);
// "## clip\n[0s] word …" per clip in `clipOrder`, each cut to `perClipChars`
// characters.
std::string transcriptDigest(const std::filesystem::path& contextFile, const std::vector<std::string>& clipOrder,
                             std::size_t perClipChars = 1400);
// Puts the agent's answer into the context file and gives how many clips got
// facts. A missing or unreadable answer is `Failure::noFill`.
Result<int> merge(const std::filesystem::path& fillFile, const std::filesystem::path& contextFile,
                  const std::vector<Still>& stills);

} // namespace QuickAnalyzer
} // namespace rediv
