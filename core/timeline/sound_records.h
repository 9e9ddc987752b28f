#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_coding.h"
#include "timeline/enum_cases.h"

namespace rediv {

// One stretch of speech inside a source file, in that file's own seconds.
struct SpeechSpan {
    double start = 0;
    double end = 0;
    friend bool operator==(const SpeechSpan&, const SpeechSpan&) = default;
};

// Spoken spans per source file, keyed by the path text of the file's URL;
// each list ascending by start. A key with an empty list: known to hold no speech.
using SpeechSpans = std::map<std::string, std::vector<SpeechSpan>>;

// How a music lane behaves under speech: quiet under everything, or loud
// and dipping while someone speaks. A lane without a style is a bed.
enum class MusicStyle { bed, forward };

// How quickly forward music dips and recovers.
enum class DuckSpeed { fast, normal, soft };

// The timing of one dip, in seconds; `bridge` joins phrases separated by a
// shorter pause. Never stored.
struct DuckShape {
    double lookAhead = 0;
    double attack = 0;
    double release = 0;
    double bridge = 0;

    // Raises `bridge` to at least lookAhead + release.
    static DuckShape make(double lookAhead, double attack, double release, double bridge);
    friend bool operator==(const DuckShape&, const DuckShape&) = default;
};

template <> struct EnumCases<MusicStyle> {
    static constexpr std::string_view name = "MusicStyle";
    static constexpr std::array all{MusicStyle::bed, MusicStyle::forward};
};
template <> struct EnumCases<DuckSpeed> {
    static constexpr std::string_view name = "DuckSpeed";
    static constexpr std::array all{DuckSpeed::fast, DuckSpeed::normal, DuckSpeed::soft};
};
std::string_view rawValue(MusicStyle style);
std::string_view rawValue(DuckSpeed speed);
// "เพลงคลอ", "เพลงเด่น · เบาลงตอนพูด"; "เร็ว", "ปกติ", "นุ่ม".
std::string_view title(MusicStyle style);
std::string_view title(DuckSpeed speed);
DuckShape shape(DuckSpeed speed);
// A style from a free word of an AI operation or a music wish: trimmed of
// blanks and tabs, lower-cased, then matched against English and Thai words.
std::optional<MusicStyle> musicStyleFromOp(const std::optional<std::string>& word);

// Which sound a sound-range edit touches: the lanes that carry speech, the
// ambience lanes, or every lane with sound.
enum class SoundRangeTarget { speech, ambience, all };
template <> struct EnumCases<SoundRangeTarget> {
    static constexpr std::string_view name = "SoundRangeTarget";
    static constexpr std::array all{SoundRangeTarget::speech, SoundRangeTarget::ambience, SoundRangeTarget::all};
};
std::string_view rawValue(SoundRangeTarget target);

// The settings of a forward lane. Making one does not clamp; reading does.
struct ForwardDuck {
    static constexpr double defaultLoudLU = -2;
    static constexpr double defaultDipDB = -8;
    static constexpr double loudMin = -12;
    static constexpr double loudMax = 0;
    static constexpr double dipMin = -30;
    static constexpr double dipMax = -6;

    double loudLU = defaultLoudLU; // music loudness where nobody speaks, against the voice
    double dipDB = defaultDipDB;   // how far the music dips under speech
    DuckSpeed speed = DuckSpeed::normal;

    friend bool operator==(const ForwardDuck&, const ForwardDuck&) = default;
};

// The reference level of a music lane in loudness units: the settings'
// `loudLU` for forward music, -6 for a bed.
double musicLevelLU(MusicStyle style, const ForwardDuck& forward);

// Written as [start, end], each rounded to the millisecond; read from the
// first two numbers of an array (fewer, or a non-number, fails).
template <> struct JSONCoding<SpeechSpan> {
    static std::string typeName() { return "SpeechSpan"; }
    static Result<SpeechSpan> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const SpeechSpan& span);
};

// Fails only for a value that is not an object; bad fields take their
// defaults, numbers are clamped into range. All three keys always written.
template <> struct JSONCoding<ForwardDuck> {
    static std::string typeName() { return "ForwardDuck"; }
    static Result<ForwardDuck> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const ForwardDuck& duck);
};

} // namespace rediv
