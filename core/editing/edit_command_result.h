#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "base/result.h"

namespace rediv {

// One point of a speed curve: `x` across the shot's footage (0 first frame,
// 1 last) and the speed factor there.
struct SpeedPointOp {
    double x = 0;
    double speed = 1;
    // [x, speed] (further elements ignored) or {"x"|"at", "speed"|"v"}; each a
    // number or a text holding one. Fails ("point") when either is missing.
    static Result<SpeedPointOp> read(const JSONValue& json);
    friend bool operator==(const SpeedPointOp&, const SpeedPointOp&) = default;
};

// One keyframe point: milliseconds from the item's start, a value in the
// moving property's unit, and the easing to the next point.
struct LookKeyPointOp {
    double timeMS = 0;
    double value = 0;
    std::optional<std::string> easing;
    // [time, value, easing?] or {"t_ms"|"time_ms"|"t", "value"|"v", "easing"?}.
    static Result<LookKeyPointOp> read(const JSONValue& json);
    friend bool operator==(const LookKeyPointOp&, const LookKeyPointOp&) = default;
};

// One word of a caption in its own colour (six hex digits, or "off").
struct LookWordColourOp {
    std::string word;
    std::optional<std::string> color;
    // [word, colour?] or {"word", "color"|"colour"|"hex"}; the word must be text.
    static Result<LookWordColourOp> read(const JSONValue& json);
    friend bool operator==(const LookWordColourOp&, const LookWordColourOp&) = default;
};

// The agent's answer to an edit instruction and the MCP write tools' ops are
// read into these records. Only the answer's frame is strict; every value of
// an operation is read on its own and leniently (a wrong value leaves its
// field absent). The core never writes this format.
namespace EditCommandBrief {

// A shot number as the agent writes it: 3, 3.0, "#3", "[3]", " 3 "; anything
// unreadable is -1, so a list keeps its positions.
struct ShotNumber {
    std::int64_t value = -1;
    static ShotNumber read(const JSONValue& json);
    friend bool operator==(const ShotNumber&, const ShotNumber&) = default;
};

// One JSON value as text: a string, true/false, or a finite number written as
// `rowText` writes numbers; anything else gives nothing.
struct LossyText {
    std::optional<std::string> value;
    static LossyText read(const JSONValue& json);
};

// One edit operation. Fields are named after their JSON keys, except
// `inMotion` ("in"), `outMotion` ("out"), `motionTemplate` ("template"), and
// the second readings of "tint" (`tint_amount`) and "points" (`key_points`).
// Times ending in _ms are milliseconds, _pct percent, _db decibels.
struct Op {
    std::string op;
    std::optional<double> start_ms;
    std::optional<double> end_ms;
    std::optional<double> caption_start_ms;
    std::optional<std::string> text;
    std::optional<double> at_ms;
    std::optional<std::string> clip;
    std::optional<double> source_start_ms;
    std::optional<double> source_end_ms;
    std::optional<std::string> reason;
    std::optional<std::string> sound;
    std::optional<double> volume;
    std::optional<double> cut_ms;
    std::optional<bool> all_cuts;
    std::optional<std::string> kind;
    std::optional<double> seconds;
    std::optional<std::string> style;
    std::optional<std::string> target;
    std::optional<std::string> emphasis;
    std::optional<std::string> emoji;
    std::optional<double> duration_ms;
    std::optional<double> intensity;
    std::optional<std::string> query;
    std::optional<std::vector<std::string>> queries;
    std::optional<double> fade_in_ms;
    std::optional<double> fade_out_ms;
    std::optional<double> vertical_pct;
    std::optional<std::vector<std::int64_t>> order;
    std::optional<std::int64_t> shot;
    std::optional<std::int64_t> before;
    std::optional<std::int64_t> after;
    std::optional<std::string> id;
    std::optional<std::string> layer;
    std::optional<std::string> new_above;
    std::optional<std::string> new_below;
    std::optional<std::string> direction;
    std::optional<std::string> path;
    std::optional<std::string> action;
    std::optional<double> gain_db;
    std::optional<std::string> lane;
    std::optional<double> volume_db;
    std::optional<bool> mute;
    std::optional<bool> duck;
    std::optional<double> duck_db;
    std::optional<double> strength_pct;
    std::optional<std::string> easing;
    std::optional<std::string> tint;
    std::optional<double> tint_amount; // "tint" read as a number
    std::optional<double> speed;
    std::optional<std::string> preset;
    std::optional<std::vector<SpeedPointOp>> points;
    std::optional<std::vector<LookKeyPointOp>> key_points; // "points" read as keyframe points
    std::optional<bool> mute_fast;
    std::optional<double> exposure;
    std::optional<double> contrast;
    std::optional<double> highlights;
    std::optional<double> shadows;
    std::optional<double> saturation;
    std::optional<double> vibrance;
    std::optional<double> temperature;
    std::optional<std::string> filter;
    std::optional<double> filter_strength;
    std::optional<bool> all;
    std::optional<bool> reset;
    std::optional<std::int64_t> reference;
    std::optional<double> reference_cut_ms;
    std::optional<bool> match;
    std::optional<bool> face;
    std::optional<std::string> mood;
    std::optional<std::vector<std::string>> keywords;
    std::optional<std::string> track;
    std::optional<std::string> find;
    std::optional<std::string> replace;
    std::optional<std::string> scope;
    std::optional<bool> whole_word;
    std::optional<double> title_start_ms;
    std::optional<std::string> motionTemplate;
    std::optional<std::map<std::string, std::string>> values;
    std::optional<std::map<std::string, std::string>> images;
    std::optional<std::string> brief;
    std::optional<std::string> position;
    std::optional<std::string> frame_color;
    std::optional<double> frame_width;
    std::optional<double> frame_corner;
    std::optional<double> frame_shadow;
    std::optional<std::string> level;
    std::optional<std::string> role;
    std::optional<double> move_to_ms;
    std::optional<std::vector<std::string>> ids;
    std::optional<std::vector<std::int64_t>> shots;
    std::optional<std::string> group;
    std::optional<std::string> name;
    std::optional<double> to_ms;
    std::optional<bool> locked;
    std::optional<bool> hidden;
    std::optional<std::string> row;
    std::optional<std::string> font;
    std::optional<double> size_pct;
    std::optional<std::string> fill;
    std::optional<std::string> outline;
    std::optional<double> outline_pct;
    std::optional<std::string> accent;
    std::optional<std::string> highlight;
    std::optional<bool> shadow;
    std::optional<double> letter_spacing;
    std::optional<double> line_gap;
    std::optional<double> width_pct;
    std::optional<double> x_pct;
    std::optional<double> y_pct;
    std::optional<double> rotation;
    std::optional<double> opacity;
    std::optional<double> motion_seconds;
    std::optional<std::string> strip;
    std::optional<double> grow_pct;
    std::optional<std::vector<LookWordColourOp>> word_colors;
    std::optional<double> scale_pct;
    std::optional<std::string> property;
    std::optional<bool> clear;
    std::optional<bool> on;
    std::optional<std::string> mode;
    std::optional<std::string> background;
    std::optional<bool> die_cut;
    std::optional<double> stroke_pct;
    std::optional<std::string> inMotion;
    std::optional<std::string> outMotion;

    // Reads every key on its own; fails only when the value is not an object.
    static rediv::Result<Op> read(const JSONValue& json);
    friend bool operator==(const Op&, const Op&) = default;
};

// The whole answer: a summary, the operations and what the agent could not do.
struct Result {
    std::optional<std::string> summary;
    std::optional<std::vector<Op>> ops;
    std::optional<std::vector<std::string>> unsupported;

    // Fails as a whole when the value is not an object, "summary" is not a
    // string, "ops" not an array of objects or "unsupported" not an array of
    // strings (null counts as absent for all three).
    static rediv::Result<Result> read(const JSONValue& json);
    // The same from text; text that is not JSON (or nested too deep) fails.
    static rediv::Result<Result> read(std::string_view text);
    friend bool operator==(const Result&, const Result&) = default;
};

} // namespace EditCommandBrief

// The value readers of an operation, each on one member of an object. A
// missing member, null or an unusable value gives nothing.
namespace AnswerValues {
// A JSON string, unchanged.
std::optional<std::string> text(const JSONValue& object, std::string_view key);
// A finite number, or a text of one after trimming spaces and tabs (a leading
// "+" is taken; line breaks are not trimmed). Locale-free.
std::optional<double> num(const JSONValue& object, std::string_view key);
// JSON true/false only.
std::optional<bool> boolean(const JSONValue& object, std::string_view key);
// `num` that is whole, at least 1 and below 2^63.
std::optional<std::int64_t> shot(const JSONValue& object, std::string_view key);
// A string unchanged, else a number as text: whole 64-bit numbers as integers, others shortest.
std::optional<std::string> rowText(const JSONValue& object, std::string_view key);
// true/false, a number (non-zero is true), or lower-cased true/yes/on/1 and false/no/off/0.
std::optional<bool> flag(const JSONValue& object, std::string_view key);
std::optional<std::string> lossy(const JSONValue& object, std::string_view key);
// An array of strings only.
std::optional<std::vector<std::string>> textList(const JSONValue& object, std::string_view key);
// An array of strings, or one string as a list of one.
std::optional<std::vector<std::string>> keywords(const JSONValue& object, std::string_view key);
// An array read element by element as LossyText, or one string split at commas and spaces.
std::optional<std::vector<std::string>> ids(const JSONValue& object, std::string_view key);
// An array of ShotNumber values, none dropped.
std::optional<std::vector<std::int64_t>> shots(const JSONValue& object, std::string_view key);
std::optional<std::map<std::string, std::string>> texts(const JSONValue& object, std::string_view key);
std::optional<std::vector<SpeedPointOp>> points(const JSONValue& object, std::string_view key);
std::optional<std::vector<LookKeyPointOp>> keyPoints(const JSONValue& object, std::string_view key);
// Words empty after trimming spaces and tabs are dropped.
std::optional<std::vector<LookWordColourOp>> wordColors(const JSONValue& object, std::string_view key);
// The text of a number as `rowText` writes it; the number must be finite.
std::string numberText(double value);
} // namespace AnswerValues

} // namespace rediv
