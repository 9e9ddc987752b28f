#include "editing/edit_command_result.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "base/decimal_text.h"
#include "base/json_coding.h"
#include "platform/file_util.h"

namespace rediv {

namespace AnswerValues {
namespace {

constexpr double kTwo63 = 9223372036854775808.0;

const JSONValue* member(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    return value == nullptr || value->isNull() ? nullptr : value;
}

std::optional<double> numberOf(const JSONValue& value) {
    if (value.isNumber())
        return std::isfinite(value.asNumber()) ? std::optional<double>(value.asNumber()) : std::nullopt;
    if (value.isString())
        return plainDecimal(trimBlanks(value.asString()));
    return std::nullopt;
}

bool isWhole64(double value) { return std::trunc(value) == value && value >= -kTwo63 && value < kTwo63; }

std::optional<std::string> lossyOf(const JSONValue& value) {
    if (value.isString())
        return value.asString();
    if (value.isBool())
        return std::string(value.asBool() ? "true" : "false");
    if (value.isNumber() && std::isfinite(value.asNumber()))
        return numberText(value.asNumber());
    return std::nullopt;
}

std::optional<std::vector<std::string>> stringArray(const JSONValue& value) {
    if (!value.isArray())
        return std::nullopt;
    std::vector<std::string> out;
    out.reserve(value.asArray().size());
    for (const JSONValue& element : value.asArray()) {
        if (!element.isString())
            return std::nullopt;
        out.push_back(element.asString());
    }
    return out;
}

template <typename T> std::optional<std::vector<T>> readableElements(const JSONValue* value) {
    if (value == nullptr || !value->isArray())
        return std::nullopt;
    std::vector<T> out;
    for (const JSONValue& element : value->asArray()) {
        Result<T> read = T::read(element);
        if (read)
            out.push_back(std::move(*read));
    }
    return out;
}

} // namespace

std::string numberText(double value) {
    if (isWhole64(value))
        return std::to_string(static_cast<std::int64_t>(value));
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

std::optional<std::string> text(const JSONValue& object, std::string_view key) {
    const JSONValue* value = member(object, key);
    if (value == nullptr || !value->isString())
        return std::nullopt;
    return value->asString();
}

std::optional<double> num(const JSONValue& object, std::string_view key) {
    const JSONValue* value = member(object, key);
    return value == nullptr ? std::nullopt : numberOf(*value);
}

std::optional<bool> boolean(const JSONValue& object, std::string_view key) {
    const JSONValue* value = member(object, key);
    if (value == nullptr || !value->isBool())
        return std::nullopt;
    return value->asBool();
}

std::optional<std::int64_t> shot(const JSONValue& object, std::string_view key) {
    std::optional<double> value = num(object, key);
    if (!value || std::trunc(*value) != *value || *value < 1 || *value >= kTwo63)
        return std::nullopt;
    return static_cast<std::int64_t>(*value);
}

std::optional<std::string> rowText(const JSONValue& object, std::string_view key) {
    const JSONValue* value = member(object, key);
    if (value == nullptr)
        return std::nullopt;
    if (value->isString())
        return value->asString();
    std::optional<double> number = numberOf(*value);
    if (!number)
        return std::nullopt;
    return numberText(*number);
}

std::optional<bool> flag(const JSONValue& object, std::string_view key) {
    const JSONValue* value = member(object, key);
    if (value == nullptr)
        return std::nullopt;
    if (value->isBool())
        return value->asBool();
    if (std::optional<double> number = numberOf(*value))
        return *number != 0;
    if (!value->isString())
        return std::nullopt;
    // The words are ASCII, and no other letter lower-cases into them.
    std::string word = value->asString();
    for (char& c : word) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    if (word == "true" || word == "yes" || word == "on" || word == "1")
        return true;
    if (word == "false" || word == "no" || word == "off" || word == "0")
        return false;
    return std::nullopt;
}

std::optional<std::string> lossy(const JSONValue& object, std::string_view key) {
    const JSONValue* value = member(object, key);
    return value == nullptr ? std::nullopt : lossyOf(*value);
}

std::optional<std::vector<std::string>> textList(const JSONValue& object, std::string_view key) {
    const JSONValue* value = member(object, key);
    return value == nullptr ? std::nullopt : stringArray(*value);
}

std::optional<std::vector<std::string>> keywords(const JSONValue& object, std::string_view key) {
    const JSONValue* value = member(object, key);
    if (value == nullptr)
        return std::nullopt;
    if (std::optional<std::vector<std::string>> list = stringArray(*value))
        return list;
    if (value->isString())
        return std::vector<std::string>{value->asString()};
    return std::nullopt;
}

std::optional<std::vector<std::string>> ids(const JSONValue& object, std::string_view key) {
    const JSONValue* value = member(object, key);
    if (value == nullptr)
        return std::nullopt;
    std::vector<std::string> out;
    if (value->isArray()) {
        for (const JSONValue& element : value->asArray()) {
            if (std::optional<std::string> id = lossyOf(element))
                out.push_back(std::move(*id));
        }
        return out;
    }
    if (!value->isString())
        return std::nullopt;
    std::string piece;
    for (char c : value->asString()) {
        if (c != ',' && c != ' ') {
            piece += c;
            continue;
        }
        if (!piece.empty())
            out.push_back(std::move(piece));
        piece.clear();
    }
    if (!piece.empty())
        out.push_back(std::move(piece));
    return out;
}

std::optional<std::vector<std::int64_t>> shots(const JSONValue& object, std::string_view key) {
    const JSONValue* value = member(object, key);
    if (value == nullptr || !value->isArray())
        return std::nullopt;
    std::vector<std::int64_t> out;
    out.reserve(value->asArray().size());
    for (const JSONValue& element : value->asArray())
        out.push_back(EditCommandBrief::ShotNumber::read(element).value);
    return out;
}

std::optional<std::map<std::string, std::string>> texts(const JSONValue& object, std::string_view key) {
    const JSONValue* value = member(object, key);
    if (value == nullptr || !value->isObject())
        return std::nullopt;
    std::map<std::string, std::string> out;
    for (const auto& [name, element] : value->asObject()) {
        if (std::optional<std::string> text = lossyOf(element))
            out.emplace(name, std::move(*text));
    }
    return out;
}

std::optional<std::vector<SpeedPointOp>> points(const JSONValue& object, std::string_view key) {
    return readableElements<SpeedPointOp>(member(object, key));
}

std::optional<std::vector<LookKeyPointOp>> keyPoints(const JSONValue& object, std::string_view key) {
    return readableElements<LookKeyPointOp>(member(object, key));
}

std::optional<std::vector<LookWordColourOp>> wordColors(const JSONValue& object, std::string_view key) {
    std::optional<std::vector<LookWordColourOp>> read = readableElements<LookWordColourOp>(member(object, key));
    if (!read)
        return read;
    std::erase_if(*read, [](const LookWordColourOp& colour) { return trimBlanks(colour.word).empty(); });
    return read;
}

} // namespace AnswerValues

namespace {

Error pointError() { return Error::invalidInput("point"); }

// The first of the keys whose value reads as a number.
std::optional<double> firstNumber(const JSONValue& object, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) {
        if (std::optional<double> value = AnswerValues::num(object, key))
            return value;
    }
    return std::nullopt;
}

std::optional<double> elementNumber(const JSONValue::Array& array, std::size_t index) {
    if (index >= array.size())
        return std::nullopt;
    JSONValue holder = JSONValue::object();
    holder["v"] = array[index];
    return AnswerValues::num(holder, "v");
}

} // namespace

Result<SpeedPointOp> SpeedPointOp::read(const JSONValue& json) {
    std::optional<double> x;
    std::optional<double> speed;
    if (json.isArray()) {
        x = elementNumber(json.asArray(), 0);
        speed = elementNumber(json.asArray(), 1);
    } else if (json.isObject()) {
        x = firstNumber(json, {"x", "at"});
        speed = firstNumber(json, {"speed", "v"});
    }
    if (!x || !speed)
        return pointError();
    return SpeedPointOp{*x, *speed};
}

Result<LookKeyPointOp> LookKeyPointOp::read(const JSONValue& json) {
    std::optional<double> time;
    std::optional<double> value;
    std::optional<std::string> easing;
    if (json.isArray()) {
        const JSONValue::Array& array = json.asArray();
        time = elementNumber(array, 0);
        value = elementNumber(array, 1);
        if (array.size() > 2 && array[2].isString())
            easing = array[2].asString();
    } else if (json.isObject()) {
        time = firstNumber(json, {"t_ms", "time_ms", "t"});
        value = firstNumber(json, {"value", "v"});
        easing = AnswerValues::text(json, "easing");
    }
    if (!time || !value)
        return pointError();
    return LookKeyPointOp{*time, *value, std::move(easing)};
}

Result<LookWordColourOp> LookWordColourOp::read(const JSONValue& json) {
    if (json.isArray()) {
        const JSONValue::Array& array = json.asArray();
        if (array.empty() || !array[0].isString())
            return Error::invalidInput("word");
        std::optional<std::string> color;
        if (array.size() > 1 && array[1].isString())
            color = array[1].asString();
        return LookWordColourOp{array[0].asString(), std::move(color)};
    }
    std::optional<std::string> word = json.isObject() ? AnswerValues::text(json, "word") : std::nullopt;
    if (!word)
        return Error::invalidInput("word");
    std::optional<std::string> color = AnswerValues::text(json, "color");
    if (!color)
        color = AnswerValues::text(json, "colour");
    if (!color)
        color = AnswerValues::text(json, "hex");
    return LookWordColourOp{std::move(*word), std::move(color)};
}

namespace EditCommandBrief {

ShotNumber ShotNumber::read(const JSONValue& json) {
    if (json.isNumber()) {
        const double value = json.asNumber();
        if (std::isfinite(value) && std::trunc(value) == value && value >= -9223372036854775808.0 &&
            value < 9223372036854775808.0)
            return {static_cast<std::int64_t>(value)};
        return {};
    }
    if (!json.isString())
        return {};
    std::string_view text = json.asString();
    auto trimmed = [](char c) { return c == ' ' || c == '[' || c == ']' || c == '#'; };
    while (!text.empty() && trimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && trimmed(text.back()))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return {};
    }
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || stop != end)
        return {};
    return {value};
}

LossyText LossyText::read(const JSONValue& json) {
    JSONValue holder = JSONValue::object();
    holder["v"] = json;
    return {AnswerValues::lossy(holder, "v")};
}

rediv::Result<Op> Op::read(const JSONValue& object) {

    if (!object.isObject())
        return typeMismatch("Op", object);
    Op out;
    out.op = AnswerValues::text(object, "op").value_or("");
    out.start_ms = AnswerValues::num(object, "start_ms");
    out.end_ms = AnswerValues::num(object, "end_ms");
    out.caption_start_ms = AnswerValues::num(object, "caption_start_ms");
    out.text = AnswerValues::text(object, "text");
    out.at_ms = AnswerValues::num(object, "at_ms");
    out.clip = AnswerValues::text(object, "clip");
    out.source_start_ms = AnswerValues::num(object, "source_start_ms");
    out.source_end_ms = AnswerValues::num(object, "source_end_ms");
    out.reason = AnswerValues::text(object, "reason");
    out.sound = AnswerValues::text(object, "sound");
    out.volume = AnswerValues::num(object, "volume");
    out.cut_ms = AnswerValues::num(object, "cut_ms");
    out.all_cuts = AnswerValues::boolean(object, "all_cuts");
    out.kind = AnswerValues::text(object, "kind");
    out.seconds = AnswerValues::num(object, "seconds");
    out.style = AnswerValues::text(object, "style");
    out.target = AnswerValues::text(object, "target");
    out.emphasis = AnswerValues::text(object, "emphasis");
    out.emoji = AnswerValues::text(object, "emoji");
    out.duration_ms = AnswerValues::num(object, "duration_ms");
    out.intensity = AnswerValues::num(object, "intensity");
    out.query = AnswerValues::text(object, "query");
    out.queries = AnswerValues::textList(object, "queries");
    out.fade_in_ms = AnswerValues::num(object, "fade_in_ms");
    out.fade_out_ms = AnswerValues::num(object, "fade_out_ms");
    out.vertical_pct = AnswerValues::num(object, "vertical_pct");
    out.order = AnswerValues::shots(object, "order");
    out.shot = AnswerValues::shot(object, "shot");
    out.before = AnswerValues::shot(object, "before");
    out.after = AnswerValues::shot(object, "after");
    out.id = AnswerValues::text(object, "id");
    out.layer = AnswerValues::rowText(object, "layer");
    out.new_above = AnswerValues::rowText(object, "new_above");
    out.new_below = AnswerValues::rowText(object, "new_below");
    out.direction = AnswerValues::text(object, "direction");
    out.path = AnswerValues::text(object, "path");
    out.action = AnswerValues::text(object, "action");
    out.gain_db = AnswerValues::num(object, "gain_db");
    out.lane = AnswerValues::rowText(object, "lane");
    out.volume_db = AnswerValues::num(object, "volume_db");
    out.mute = AnswerValues::flag(object, "mute");
    out.duck = AnswerValues::flag(object, "duck");
    out.duck_db = AnswerValues::num(object, "duck_db");
    out.strength_pct = AnswerValues::num(object, "strength_pct");
    out.easing = AnswerValues::text(object, "easing");
    out.tint = AnswerValues::text(object, "tint");
    out.tint_amount = AnswerValues::num(object, "tint");
    out.speed = AnswerValues::num(object, "speed");
    out.preset = AnswerValues::text(object, "preset");
    out.points = AnswerValues::points(object, "points");
    out.key_points = AnswerValues::keyPoints(object, "points");
    out.mute_fast = AnswerValues::flag(object, "mute_fast");
    out.exposure = AnswerValues::num(object, "exposure");
    out.contrast = AnswerValues::num(object, "contrast");
    out.highlights = AnswerValues::num(object, "highlights");
    out.shadows = AnswerValues::num(object, "shadows");
    out.saturation = AnswerValues::num(object, "saturation");
    out.vibrance = AnswerValues::num(object, "vibrance");
    out.temperature = AnswerValues::num(object, "temperature");
    out.filter = AnswerValues::text(object, "filter");
    out.filter_strength = AnswerValues::num(object, "filter_strength");
    out.all = AnswerValues::flag(object, "all");
    out.reset = AnswerValues::flag(object, "reset");
    out.reference = AnswerValues::shot(object, "reference");
    out.reference_cut_ms = AnswerValues::num(object, "reference_cut_ms");
    out.match = AnswerValues::flag(object, "match");
    out.face = AnswerValues::flag(object, "face");
    out.mood = AnswerValues::text(object, "mood");
    out.keywords = AnswerValues::keywords(object, "keywords");
    out.track = AnswerValues::text(object, "track");
    out.find = AnswerValues::text(object, "find");
    out.replace = AnswerValues::text(object, "replace");
    out.scope = AnswerValues::text(object, "scope");
    out.whole_word = AnswerValues::flag(object, "whole_word");
    out.title_start_ms = AnswerValues::num(object, "title_start_ms");
    out.motionTemplate = AnswerValues::text(object, "template");
    out.values = AnswerValues::texts(object, "values");
    out.images = AnswerValues::texts(object, "images");
    out.brief = AnswerValues::text(object, "brief");
    out.position = AnswerValues::text(object, "position");
    out.frame_color = AnswerValues::text(object, "frame_color");
    out.frame_width = AnswerValues::num(object, "frame_width");
    out.frame_corner = AnswerValues::num(object, "frame_corner");
    out.frame_shadow = AnswerValues::num(object, "frame_shadow");
    out.level = AnswerValues::rowText(object, "level");
    out.role = AnswerValues::text(object, "role");
    out.move_to_ms = AnswerValues::num(object, "move_to_ms");
    out.ids = AnswerValues::ids(object, "ids");
    out.shots = AnswerValues::shots(object, "shots");
    out.group = AnswerValues::rowText(object, "group");
    out.name = AnswerValues::text(object, "name");
    out.to_ms = AnswerValues::num(object, "to_ms");
    out.locked = AnswerValues::flag(object, "locked");
    out.hidden = AnswerValues::flag(object, "hidden");
    out.row = AnswerValues::rowText(object, "row");
    out.font = AnswerValues::text(object, "font");
    out.size_pct = AnswerValues::num(object, "size_pct");
    out.fill = AnswerValues::lossy(object, "fill");
    out.outline = AnswerValues::lossy(object, "outline");
    out.outline_pct = AnswerValues::num(object, "outline_pct");
    out.accent = AnswerValues::lossy(object, "accent");
    out.highlight = AnswerValues::lossy(object, "highlight");
    out.shadow = AnswerValues::flag(object, "shadow");
    out.letter_spacing = AnswerValues::num(object, "letter_spacing");
    out.line_gap = AnswerValues::num(object, "line_gap");
    out.width_pct = AnswerValues::num(object, "width_pct");
    out.x_pct = AnswerValues::num(object, "x_pct");
    out.y_pct = AnswerValues::num(object, "y_pct");
    out.rotation = AnswerValues::num(object, "rotation");
    out.opacity = AnswerValues::num(object, "opacity");
    out.motion_seconds = AnswerValues::num(object, "motion_seconds");
    out.strip = AnswerValues::lossy(object, "strip");
    out.grow_pct = AnswerValues::num(object, "grow_pct");
    out.word_colors = AnswerValues::wordColors(object, "word_colors");
    out.scale_pct = AnswerValues::num(object, "scale_pct");
    out.property = AnswerValues::text(object, "property");
    out.clear = AnswerValues::flag(object, "clear");
    out.on = AnswerValues::flag(object, "on");
    out.mode = AnswerValues::text(object, "mode");
    out.background = AnswerValues::lossy(object, "background");
    out.die_cut = AnswerValues::flag(object, "die_cut");
    out.stroke_pct = AnswerValues::num(object, "stroke_pct");
    out.inMotion = AnswerValues::text(object, "in");
    out.outMotion = AnswerValues::text(object, "out");
    return out;
}

rediv::Result<Result> Result::read(const JSONValue& json) {
    if (!json.isObject())
        return typeMismatch("EditCommandBrief.Result", json);
    Result out;
    if (const JSONValue* summary = json.find("summary"); summary && !summary->isNull()) {
        if (!summary->isString())
            return Error::invalidInput("summary: " + typeMismatch("String", *summary).message);
        out.summary = summary->asString();
    }
    if (const JSONValue* ops = json.find("ops"); ops && !ops->isNull()) {
        if (!ops->isArray())
            return Error::invalidInput("ops: " + typeMismatch("Array<Op>", *ops).message);
        std::vector<Op> read;
        read.reserve(ops->asArray().size());
        for (const JSONValue& element : ops->asArray()) {
            rediv::Result<Op> op = Op::read(element);
            if (!op)
                return Error::invalidInput("ops[" + std::to_string(read.size()) + "]: " + op.error().message);
            read.push_back(std::move(*op));
        }
        out.ops = std::move(read);
    }
    if (const JSONValue* unsupported = json.find("unsupported"); unsupported && !unsupported->isNull()) {
        std::optional<std::vector<std::string>> list = AnswerValues::textList(json, "unsupported");
        if (!list)
            return Error::invalidInput("unsupported: expected Array<String>");
        out.unsupported = std::move(*list);
    }
    return out;
}

rediv::Result<Result> Result::read(std::string_view text) {
    rediv::Result<JSONValue> json = parseJSON(text);
    if (!json)
        return json.error();
    return read(*json);
}

} // namespace EditCommandBrief
} // namespace rediv
