#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "picture/cut_grammar.h"
#include "timeline/speed_curve.h"

namespace rediv {

struct TimelineDocument;
struct TimelineSegment;

// Small camera moves on the main-track shots after an AI cut: a slow push in
// or pull out, or a named speed ramp. Rows come from the cut agent (one per
// move) or, when it plans none, from a default set; placing refuses each row
// that would double a move, move a moving or short shot, ramp under speech or
// need more footage than the shot has, with a Thai reason.
namespace ShotMotion {

enum class Move { push, pull, montage, hero, bullet, jumpCut, flashIn, flashOut };
inline constexpr std::array allMoves{Move::push,    Move::pull,    Move::montage, Move::hero,
                                     Move::bullet,  Move::jumpCut, Move::flashIn, Move::flashOut};
std::string_view rawValue(Move move);
std::optional<Move> moveFromRaw(std::string_view raw);
// The speed ramp a move stands for; none for push and pull.
std::optional<SpeedCurvePreset> preset(Move move);

struct Row {
    double at = 0;       // seconds on the cut
    Move move = Move::push;
    double amount = 0.1; // scale change of a push or pull
    std::string why;
    friend bool operator==(const Row&, const Row&) = default;
};

struct Parsed {
    std::vector<Row> rows;
    std::vector<std::string> skipped; // one Thai text per refused row
};

struct Placed {
    int applied = 0;
    std::vector<std::string> skipped; // in row order
};

// A cut time to its timeline time, none when it has none.
using TimeMap = std::function<std::optional<double>(double)>;
// The usable source seconds after a shot's last frame, none when unknown.
using FootageLeft = std::function<std::optional<double>(const TimelineSegment&)>;

// The agent's row objects ("at_ms", "move", "amount", "why"); rows of any
// shape are refused one by one.
Parsed parse(const std::vector<JSONValue>& objects);
// Places the rows on the main-track shots they point at; the document
// changes only for applied rows.
Placed apply(const std::vector<Row>& rows, TimelineDocument& document, const TimeMap& map,
             const FootageLeft& footageLeft);
// The preset's ramp at the strongest of the strengths 1, 0.75, 0.5, 0.3 whose
// footage the shot (and what follows it) can feed; none when none fits.
std::optional<SpeedCurve> fitted(SpeedCurvePreset preset, const TimelineSegment& segment,
                                 std::optional<double> footageAfter);
// Gentle alternating pushes and pulls on calm shots, or the learned habits.
std::vector<Row> defaultRows(const TimelineDocument& document, const std::optional<CutGrammar::Summary>& learned);

} // namespace ShotMotion
} // namespace rediv
