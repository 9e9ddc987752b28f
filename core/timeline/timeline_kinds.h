#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json_coding.h"

namespace rediv {

// What a track carries; `primaryVideo` is the main track.
enum class TrackKind { primaryVideo, overlayVideo, audio, alternate, backgroundVideo };
// Whether a segment plays: `ignored` is parked (no time on a magnetic track);
// `proposedCut` still plays until the proposal is resolved.
enum class SegmentState { active, ignored, proposedCut };
// Who last placed or changed a segment.
enum class Provenance { ai, manual };
// The part of a split sound a segment plays.
enum class SoundStem { voice, ambience };

std::string_view rawValue(TrackKind kind);
std::string_view rawValue(SegmentState state);
std::string_view rawValue(Provenance provenance);
std::string_view rawValue(SoundStem stem);
// Exact, case-sensitive match of the case names.
std::optional<TrackKind> trackKindFromRaw(std::string_view raw);
std::optional<SegmentState> segmentStateFromRaw(std::string_view raw);
std::optional<Provenance> provenanceFromRaw(std::string_view raw);
std::optional<SoundStem> soundStemFromRaw(std::string_view raw);

// Every kind but `audio` carries pictures.
inline bool isVideo(TrackKind kind) { return kind != TrackKind::audio; }
// Background rows are grouped with the overlay rows.
inline TrackKind focusGroup(TrackKind kind) {
    return kind == TrackKind::backgroundVideo ? TrackKind::overlayVideo : kind;
}

#define REDIV_RAW_ENUM_CODING(Type)                                                                                 \
    template <> struct JSONCoding<Type> {                                                                          \
        static std::string typeName() { return #Type; }                                                            \
        static Result<Type> decode(const JSONValue& json, const JSONDecoder&);                                     \
        static JSONValue encode(Type value) { return rawValue(value); }                                            \
        static void write(JSONTextWriter& out, Type value) { out.string(rawValue(value)); }                        \
        static std::string describe(Type value) { return std::string(rawValue(value)); }                           \
    };

REDIV_RAW_ENUM_CODING(TrackKind)
REDIV_RAW_ENUM_CODING(SegmentState)
REDIV_RAW_ENUM_CODING(Provenance)
REDIV_RAW_ENUM_CODING(SoundStem)

#undef REDIV_RAW_ENUM_CODING

} // namespace rediv
