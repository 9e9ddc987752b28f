#include "timeline/sound_records.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "timeline/record_json.h"

namespace rediv {

DuckShape DuckShape::make(double lookAhead, double attack, double release, double bridge) {
    return {lookAhead, attack, release, std::max(bridge, lookAhead + release)};
}

std::string_view rawValue(MusicStyle style) { return style == MusicStyle::forward ? "forward" : "bed"; }

std::string_view rawValue(DuckSpeed speed) {
    switch (speed) {
    case DuckSpeed::fast: return "fast";
    case DuckSpeed::normal: return "normal";
    case DuckSpeed::soft: return "soft";
    }
    return "normal";
}

std::string_view rawValue(SoundRangeTarget target) {
    switch (target) {
    case SoundRangeTarget::speech: return "speech";
    case SoundRangeTarget::ambience: return "ambience";
    case SoundRangeTarget::all: return "all";
    }
    return "all";
}

std::string_view title(MusicStyle style) {
    return style == MusicStyle::forward ? "เพลงเด่น · เบาลงตอนพูด" : "เพลงคลอ";
}

std::string_view title(DuckSpeed speed) {
    switch (speed) {
    case DuckSpeed::fast: return "เร็ว";
    case DuckSpeed::normal: return "ปกติ";
    case DuckSpeed::soft: return "นุ่ม";
    }
    return "ปกติ";
}

DuckShape shape(DuckSpeed speed) {
    switch (speed) {
    case DuckSpeed::fast: return DuckShape::make(0.12, 0.15, 0.35, 0.5);
    case DuckSpeed::normal: return DuckShape::make(0.2, 0.25, 0.6, 0.8);
    case DuckSpeed::soft: return DuckShape::make(0.3, 0.4, 1.0, 1.3);
    }
    return DuckShape::make(0.2, 0.25, 0.6, 0.8);
}

std::optional<MusicStyle> musicStyleFromOp(const std::optional<std::string>& word) {
    if (!word)
        return std::nullopt;
    std::string_view text = *word;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // Thai has no letter case, so ASCII lower-casing is the whole fold here.
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (std::string_view forward : {"forward", "loud", "duck", "foreground", "เพลงเด่น", "เด่น", "ดัง"}) {
        if (folded == forward)
            return MusicStyle::forward;
    }
    for (std::string_view bed : {"bed", "under", "background", "เพลงคลอ", "คลอ"}) {
        if (folded == bed)
            return MusicStyle::bed;
    }
    return std::nullopt;
}

double musicLevelLU(MusicStyle style, const ForwardDuck& forward) {
    return style == MusicStyle::forward ? forward.loudLU : -6;
}

Result<SpeechSpan> JSONCoding<SpeechSpan>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isArray() || json.asArray().size() < 2 || !json.asArray()[0].isNumber() ||
        !json.asArray()[1].isNumber())
        return Error::invalidInput("SpeechSpan: not an array of two numbers");
    return SpeechSpan{json.asArray()[0].asNumber(), json.asArray()[1].asNumber()};
}

JSONValue JSONCoding<SpeechSpan>::encode(const SpeechSpan& span) {
    auto millis = [](double seconds) { return std::round(seconds * 1000) / 1000; };
    return JSONValue::Array{millis(span.start), millis(span.end)};
}

Result<ForwardDuck> JSONCoding<ForwardDuck>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isObject())
        return typeMismatch("ForwardDuck", json);
    ForwardDuck duck;
    double value = 0;
    // A NaN clamps to NaN; it counts as unreadable and takes the default.
    if (readNumber(json, "loudLU", value) == MemberRead::Ok && !std::isnan(value))
        duck.loudLU = std::clamp(value, ForwardDuck::loudMin, ForwardDuck::loudMax);
    if (readNumber(json, "dipDB", value) == MemberRead::Ok && !std::isnan(value))
        duck.dipDB = std::clamp(value, ForwardDuck::dipMin, ForwardDuck::dipMax);
    (void)readEnumeration(json, "speed", duck.speed);
    return duck;
}

JSONValue JSONCoding<ForwardDuck>::encode(const ForwardDuck& duck) {
    JSONValue::Object object;
    object["loudLU"] = duck.loudLU;
    object["dipDB"] = duck.dipDB;
    object["speed"] = rawValue(duck.speed);
    return object;
}

} // namespace rediv
