#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "export/export_encode.h"
#include "export/export_plan.h"
#include "export/export_records.h"
#include "timeline/timeline_document.h"

namespace rediv::FFmpegExport {

// A run of main shots [lower, upper).
struct PieceRange {
    std::size_t lower = 0;
    std::size_t upper = 0;
    friend bool operator==(const PieceRange&, const PieceRange&) = default;
};

// Set only by the self-check: decides `inPieces` alone while set.
std::optional<bool>& piecesOverride();

// Export in pieces: the override, else DIZEZOV_EXPORT_PIECES ("1" only),
// else frames over 2 592 000 pixels or 12 or more shown picture segments.
bool inPieces(const TimelineDocument& document);
// Active segments of the first shown main track by start, trailing gaps dropped.
std::vector<TimelineSegment> mainShots(const TimelineDocument& document);
// Cuts at clean shot boundaries into runs of at least `seconds`; empty when
// there would be one run or none.
std::vector<PieceRange> pieces(const TimelineDocument& document, const std::map<std::string, double>& durations,
                               bool appPaints, double seconds);
// The document of one run, moved to start at `start` on the exported timeline.
TimelineDocument pieceDocument(const TimelineDocument& document, PieceRange run, double start);
// The whole sound track of a document as 32-bit float PCM in a MOV file.
Plan soundPlan(const TimelineDocument& document, const std::string& output, const std::set<std::string>& silent,
               const std::set<std::string>& missing);
// The stream-copy join of the pieces with the rendered sound.
std::vector<std::string> joinArguments(const std::string& list, const std::string& sound, const Options& options,
                                       const std::string& output);

// What the piecewise road needs of the export: the whole export's plan
// request (its output is replaced per piece), the encode context, the part
// file, the work folder and the whole plan's length.
struct PieceRoad {
    const TimelineDocument& document;
    PlanRequest request;
    EncodeContext encode;
    std::filesystem::path part;
    std::filesystem::path work;
    double wholeDuration = 0;
};

// Pieces, the sound and the join, one FFmpeg at a time, in a ".mv-pieces-ID"
// folder beside the part file (removed on every way out). None when the road
// cannot be taken here (no cut point, a piece without a frame, a file that
// cannot be written): the caller then exports the whole timeline.
std::optional<ProcessResult> encodeInPieces(const PieceRoad& road);

} // namespace rediv::FFmpegExport
