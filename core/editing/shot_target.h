#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "editing/edit_command_result.h"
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

} // namespace EditOpApplier
} // namespace rediv
