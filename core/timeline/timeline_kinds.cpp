#include "timeline/timeline_kinds.h"

#include <array>

#include "timeline/keyframe.h"

namespace rediv {

namespace {

constexpr std::array<std::string_view, 5> kTrackKinds = {"primaryVideo", "overlayVideo", "audio", "alternate",
                                                         "backgroundVideo"};
constexpr std::array<std::string_view, 3> kStates = {"active", "ignored", "proposedCut"};
constexpr std::array<std::string_view, 2> kProvenances = {"ai", "manual"};
constexpr std::array<std::string_view, 2> kStems = {"voice", "ambience"};

template <typename E, std::size_t N>
std::optional<E> fromRaw(const std::array<std::string_view, N>& names, std::string_view raw) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == raw)
            return static_cast<E>(i);
    }
    return std::nullopt;
}

template <typename E>
Result<E> decodeRaw(const JSONValue& json, std::optional<E> (*parse)(std::string_view), std::string_view name) {
    if (json.isString()) {
        if (auto value = parse(json.asString()))
            return *value;
    }
    return invalidEnumValue(name, json);
}

} // namespace

std::string_view rawValue(TrackKind kind) { return kTrackKinds[static_cast<std::size_t>(kind)]; }
std::string_view rawValue(SegmentState state) { return kStates[static_cast<std::size_t>(state)]; }
std::string_view rawValue(Provenance provenance) { return kProvenances[static_cast<std::size_t>(provenance)]; }
std::string_view rawValue(SoundStem stem) { return kStems[static_cast<std::size_t>(stem)]; }

std::optional<TrackKind> trackKindFromRaw(std::string_view raw) { return fromRaw<TrackKind>(kTrackKinds, raw); }
std::optional<SegmentState> segmentStateFromRaw(std::string_view raw) { return fromRaw<SegmentState>(kStates, raw); }
std::optional<Provenance> provenanceFromRaw(std::string_view raw) { return fromRaw<Provenance>(kProvenances, raw); }
std::optional<SoundStem> soundStemFromRaw(std::string_view raw) { return fromRaw<SoundStem>(kStems, raw); }

Result<TrackKind> JSONCoding<TrackKind>::decode(const JSONValue& json, const JSONDecoder&) {
    return decodeRaw<TrackKind>(json, &trackKindFromRaw, "TrackKind");
}
Result<SegmentState> JSONCoding<SegmentState>::decode(const JSONValue& json, const JSONDecoder&) {
    return decodeRaw<SegmentState>(json, &segmentStateFromRaw, "SegmentState");
}
Result<Provenance> JSONCoding<Provenance>::decode(const JSONValue& json, const JSONDecoder&) {
    return decodeRaw<Provenance>(json, &provenanceFromRaw, "Provenance");
}
Result<SoundStem> JSONCoding<SoundStem>::decode(const JSONValue& json, const JSONDecoder&) {
    return decodeRaw<SoundStem>(json, &soundStemFromRaw, "SoundStem");
}

} // namespace rediv
