#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "editing/edit_command_result.h"
#include "timeline/source_piece.h"
#include "timeline/timeline_segment.h"

namespace rediv {
struct TimelineDocument;

namespace EditOpApplier {

// The failure side of every operation builder: one Thai message that begins
// with the operation's name and a colon.
struct ReorderRefusal {
    std::string message;
    friend bool operator==(const ReorderRefusal&, const ReorderRefusal&) = default;
};

// What an operation builder answers: its value or a refusal.
template <typename T> using Built = std::variant<T, ReorderRefusal>;

// One main-track shot and its number (from 1 over every main segment).
struct ShotTarget {
    std::int64_t index = 0;
    TimelineSegment segment;
};

// The main-track shot an operation names: "shot" alone when present, else a
// shot starting within 0.08 s of "cut_ms", else the shot playing at "at_ms"
// (or "cut_ms"). Ignored segments and gap clips cannot be named.
std::optional<ShotTarget> speedTarget(const EditCommandBrief::Op& op, const TimelineDocument& document);

// A main segment an agent may name by number: playing and not a gap clip.
bool isNameableShot(const TimelineSegment& segment);
// The listed numbers that name no shot (all of them without a main track), in list order.
std::vector<std::int64_t> unnameableShots(const std::vector<std::int64_t>& shots, const TimelineDocument& document);
// The segment's number on the main track, or none when it is not there.
std::optional<std::int64_t> mainShotNumber(const TimelineDocument& document, const UUID& segmentID);
// The footage a segment plays: its file, source start and end, and its id.
SourcePiece pieceOf(const TimelineSegment& segment);

} // namespace EditOpApplier
} // namespace rediv
