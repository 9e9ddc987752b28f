#include "timeline/timeline_json.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/lenient_json.h"
#include "base/url.h"

namespace rediv {

namespace {

// A stored URL: any string a URL may be.
struct URLString {
    std::string text;
};

} // namespace

template <> struct JSONCoding<URLString> {
    static std::string typeName() { return "URL"; }
    static Result<URLString> decode(const JSONValue& json, const JSONDecoder&) {
        if (!json.isString())
            return typeMismatch("URL", json);
        if (!URL::parse(json.asString()))
            return Error::invalidInput("Invalid URL string.");
        return URLString{json.asString()};
    }
    static JSONValue encode(const URLString& url) { return url.text; }
    static std::string describe(const URLString& url) { return url.text; }
};

namespace {

template <typename T>
std::optional<T> decodeOptional(const JSONValue& object, std::string_view key, const JSONDecoder& decoder) {
    return decodeOr<std::optional<T>>(object, key, std::nullopt, decoder);
}

// Optional values whose failure counts as absent, without an issue line.
template <typename T> std::optional<T> decodeSilently(const JSONValue& object, std::string_view key) {
    JSONDecoder quiet;
    Result<std::optional<T>> value = decodeFieldIfPresent<T>(object, key, quiet);
    return value ? *value : std::nullopt;
}

// A list written back with its set-aside elements. While the list is still
// empty, a non-list value kept for its key is written back too, so a document
// whose list could not be read never saves as an empty one.
template <typename T>
void writeList(JSONValue::Object& out, std::string_view key, const std::vector<T>& values,
               const UnreadableJSON& unreadable) {
    if (values.empty()) {
        auto kept = unreadable.values.find(key);
        if (kept != unreadable.values.end()) {
            out.insert_or_assign(std::string(key), kept->second);
            return;
        }
    }
    encodeMerged(out, key, values, unreadable.preserved(key));
}

double nonNegative(double value) { return value >= 0 ? value : 0; }

// Markers stored without a positive number get the next numbers after the
// largest one, in list order. Stored numbers may be anything: the count is
// saturated so a number at the 64-bit limit cannot overflow.
void numberMarkers(std::vector<TimelineMarker>& markers) {
    std::int64_t largest = 0;
    for (const TimelineMarker& m : markers)
        largest = std::max(largest, m.number);
    std::int64_t next = largest == std::numeric_limits<std::int64_t>::max() ? largest : largest + 1;
    for (TimelineMarker& m : markers) {
        if (m.number > 0)
            continue;
        m.number = next;
        if (next < std::numeric_limits<std::int64_t>::max())
            ++next;
    }
}

// Documents written before overlays followed the main track: a picture that
// covers the whole timeline is a backdrop, not something tied to one shot.
void unlinkFullLengthPictures(TimelineDocument& d) {
    const double length = d.duration();
    for (OverlayItem& item : d.overlays) {
        if (item.kind == OverlayKind::image && item.start < 0.05 && item.start + item.duration >= length - 0.1)
            item.linkedToMain = false;
    }
}

} // namespace

Result<RenderSize> JSONCoding<RenderSize>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isArray() || json.asArray().size() != 2 || !json.asArray()[0].isNumber() ||
        !json.asArray()[1].isNumber())
        return Error::invalidInput("expected a list of two numbers");
    return RenderSize{json.asArray()[0].asNumber(), json.asArray()[1].asNumber()};
}

JSONValue JSONCoding<RenderSize>::encode(const RenderSize& size) { return JSONValue::Array{size.width, size.height}; }

std::string JSONCoding<RenderSize>::describe(const RenderSize& size) {
    return "(" + describeDouble(size.width) + ", " + describeDouble(size.height) + ")";
}

Result<TimelineSegment> JSONCoding<TimelineSegment>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("TimelineSegment", json);
    TimelineSegment s;
    s.id = decodeOr<UUID>(json, "id", s.id, decoder);
    Result<URLString> url = decodeField<URLString>(json, "sourceURL", decoder);
    if (!url)
        return url.error();
    s.sourceURL = url->text;
    s.sourceStart = nonNegative(decodeOr<double>(json, "sourceStart", 0, decoder));
    Result<double> duration = decodeField<double>(json, "duration", decoder);
    if (!duration)
        return duration.error();
    s.duration = nonNegative(*duration);
    s.timelineStart = nonNegative(decodeOr<double>(json, "timelineStart", 0, decoder));
    s.state = decodeOr<SegmentState>(json, "state", SegmentState::active, decoder);
    s.provenance = decodeOr<Provenance>(json, "provenance", Provenance::ai, decoder);
    s.label = decodeOr<std::string>(json, "label", "", decoder);
    s.transitionOutSeconds = decodeOr<double>(json, "transitionOutSeconds", 0, decoder);
    s.scale = decodeOr<double>(json, "scale", 1, decoder);
    s.offsetX = decodeOr<double>(json, "offsetX", 0, decoder);
    s.offsetY = decodeOr<double>(json, "offsetY", 0, decoder);
    s.rotationDegrees = decodeOr<double>(json, "rotationDegrees", 0, decoder);
    s.opacity = decodeOr<double>(json, "opacity", 1, decoder);
    // Unreadable keyframes are noted and dropped: the scratch part is not kept.
    UnreadableJSON scratch;
    s.keyframes = decodeLossyArray<Keyframe>(json, "keyframes", scratch, decoder).value_or(std::vector<Keyframe>{});
    double speed = decodeOr<double>(json, "speed", 1, decoder);
    s.speed = speed > 0 ? speed : 1;
    s.transitionKind = decodeOr<TransitionKind>(json, "transitionKind", TransitionKind::dissolve, decoder);
    s.transitionParams = decodeOr<std::map<std::string, double>>(json, "transitionParams", {}, decoder);
    s.audioVolume = decodeOptional<double>(json, "audioVolume", decoder);
    s.audioFadeIn = decodeOr<double>(json, "audioFadeIn", 0, decoder);
    s.audioFadeOut = decodeOr<double>(json, "audioFadeOut", 0, decoder);
    s.backgroundRemoval = decodeOptional<BackgroundRemoval>(json, "backgroundRemoval", decoder);
    s.linkedToMain = decodeOptional<bool>(json, "linkedToMain", decoder);
    auto trueOrAbsent = [&](std::string_view key) -> std::optional<bool> {
        std::optional<bool> flag = decodeOptional<bool>(json, key, decoder);
        return flag == true ? std::optional<bool>(true) : std::nullopt;
    };
    s.audioMuted = trueOrAbsent("audioMuted");
    s.voiceOver = trueOrAbsent("voiceOver");
    s.fromFootage = trueOrAbsent("fromFootage");
    s.stem = decodeOptional<SoundStem>(json, "stem", decoder);
    if (std::optional<URLString> soundFile = decodeOptional<URLString>(json, "soundFile", decoder))
        s.soundFile = soundFile->text;
    s.speaker = decodeOptional<std::int64_t>(json, "speaker", decoder);
    s.speedCurve = decodeOptional<SpeedCurve>(json, "speedCurve", decoder);
    s.color = decodeOptional<ColorGrade>(json, "color", decoder);
    s.splitPrior = decodeOptional<SplitPrior>(json, "splitPrior", decoder);
    s.pictureTrim = decodeOptional<PictureTrim>(json, "pictureTrim", decoder);
    s.insertFrame = decodeOptional<InsertFrame>(json, "insertFrame", decoder);
    s.stabilize = decodeOptional<StabilizeLevel>(json, "stabilize", decoder);
    return s;
}

JSONValue JSONCoding<TimelineSegment>::encode(const TimelineSegment& s) {
    JSONValue::Object out;
    encodeField(out, "id", s.id);
    encodeField(out, "sourceURL", s.sourceURL);
    encodeField(out, "sourceStart", s.sourceStart);
    encodeField(out, "duration", s.duration);
    encodeField(out, "timelineStart", s.timelineStart);
    encodeField(out, "state", s.state);
    encodeField(out, "provenance", s.provenance);
    encodeField(out, "label", s.label);
    encodeField(out, "transitionOutSeconds", s.transitionOutSeconds);
    encodeField(out, "scale", s.scale);
    encodeField(out, "offsetX", s.offsetX);
    encodeField(out, "offsetY", s.offsetY);
    encodeField(out, "rotationDegrees", s.rotationDegrees);
    encodeField(out, "opacity", s.opacity);
    encodeField(out, "keyframes", s.keyframes);
    encodeField(out, "speed", s.speed);
    encodeField(out, "transitionKind", s.transitionKind);
    encodeField(out, "transitionParams", s.transitionParams);
    encodeFieldIfPresent(out, "audioVolume", s.audioVolume);
    encodeField(out, "audioFadeIn", s.audioFadeIn);
    encodeField(out, "audioFadeOut", s.audioFadeOut);
    encodeFieldIfPresent(out, "backgroundRemoval", s.backgroundRemoval);
    encodeFieldIfPresent(out, "linkedToMain", s.linkedToMain);
    encodeFieldIfPresent(out, "audioMuted", s.audioMuted);
    encodeFieldIfPresent(out, "voiceOver", s.voiceOver);
    encodeFieldIfPresent(out, "fromFootage", s.fromFootage);
    encodeFieldIfPresent(out, "stem", s.stem);
    encodeFieldIfPresent(out, "soundFile", s.soundFile);
    encodeFieldIfPresent(out, "speaker", s.speaker);
    encodeFieldIfPresent(out, "speedCurve", s.speedCurve);
    encodeFieldIfPresent(out, "color", s.color);
    encodeFieldIfPresent(out, "splitPrior", s.splitPrior);
    encodeFieldIfPresent(out, "pictureTrim", s.pictureTrim);
    encodeFieldIfPresent(out, "insertFrame", s.insertFrame);
    encodeFieldIfPresent(out, "stabilize", s.stabilize);
    return out;
}

Result<TimelineTrack> JSONCoding<TimelineTrack>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("TimelineTrack", json);
    TimelineTrack t;
    t.id = decodeOr<UUID>(json, "id", t.id, decoder);
    Result<std::optional<TrackKind>> kind = decodeFieldIfPresent<TrackKind>(json, "kind", decoder);
    if (!kind)
        return kind.error();
    t.kind = kind->value_or(TrackKind::primaryVideo);
    t.name = decodeOr<std::string>(json, "name", "", decoder);
    t.segments = decodeLossyArray<TimelineSegment>(json, "segments", t.unreadable, decoder)
                     .value_or(std::vector<TimelineSegment>{});
    t.isMagnetic = decodeOr<bool>(json, "isMagnetic", false, decoder);
    t.isMuted = decodeOr<bool>(json, "isMuted", false, decoder);
    t.isHidden = decodeOr<bool>(json, "isHidden", false, decoder);
    t.includesSourceAudio = decodeOr<bool>(json, "includesSourceAudio", false, decoder);
    t.volume = decodeOr<double>(json, "volume", 1, decoder);
    t.duckedByVoice = decodeOr<bool>(json, "duckedByVoice", false, decoder);
    t.isLocked = decodeOr<bool>(json, "isLocked", false, decoder);
    t.isItemRow = decodeOr<bool>(json, "isItemRow", false, decoder);
    t.duckDB = decodeOptional<double>(json, "duckDB", decoder);
    t.musicStyle = decodeOptional<MusicStyle>(json, "musicStyle", decoder);
    t.forward = decodeOptional<ForwardDuck>(json, "forward", decoder);
    return t;
}

JSONValue JSONCoding<TimelineTrack>::encode(const TimelineTrack& t) {
    JSONValue::Object out;
    encodeField(out, "id", t.id);
    encodeField(out, "kind", t.kind);
    encodeField(out, "name", t.name);
    writeList(out, "segments", t.segments, t.unreadable);
    encodeField(out, "isMagnetic", t.isMagnetic);
    encodeField(out, "isMuted", t.isMuted);
    encodeField(out, "isHidden", t.isHidden);
    encodeField(out, "includesSourceAudio", t.includesSourceAudio);
    encodeField(out, "volume", t.volume);
    encodeField(out, "duckedByVoice", t.duckedByVoice);
    encodeField(out, "isLocked", t.isLocked);
    if (t.isItemRow)
        encodeField(out, "isItemRow", true);
    encodeFieldIfPresent(out, "duckDB", t.duckDB);
    encodeFieldIfPresent(out, "musicStyle", t.musicStyle);
    encodeFieldIfPresent(out, "forward", t.forward);
    return out;
}

Result<TimelineDocument> JSONCoding<TimelineDocument>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("TimelineDocument", json);
    TimelineDocument d;
    UnreadableJSON& unreadable = d.unreadable;
    d.tracks = decodeLossyArray<TimelineTrack>(json, "tracks", unreadable, decoder)
                   .value_or(std::vector<TimelineTrack>{});
    d.renderSize = decodeOr<RenderSize>(json, "renderSize", RenderSize{}, decoder);
    d.frameRate = decodeOr<double>(json, "frameRate", 30, decoder);
    d.frameRateIsExplicit = decodeOr<bool>(json, "frameRateIsExplicit", false, decoder);
    d.overlays = decodeLossyArray<OverlayItem>(json, "overlays", unreadable, decoder)
                     .value_or(std::vector<OverlayItem>{});
    d.hiddenOverlayKinds = decodeLossyArray<OverlayKind>(json, "hiddenOverlayKinds", unreadable, decoder)
                               .value_or(std::vector<OverlayKind>{});
    d.markers = decodeLossyArray<TimelineMarker>(json, "markers", unreadable, decoder)
                    .value_or(std::vector<TimelineMarker>{});
    numberMarkers(d.markers);
    d.effects = decodeLossyArray<VideoEffect>(json, "effects", unreadable, decoder)
                    .value_or(std::vector<VideoEffect>{});
    d.effectsHidden = decodeOr<bool>(json, "effectsHidden", false, decoder);
    d.voiceAudio = decodeForgiving<std::map<std::string, std::string>>(json, "voiceAudio", {}, unreadable, decoder);
    d.captionRowID = decodeSilently<UUID>(json, "captionRowID");
    d.insertFrameDefault = decodeSilently<InsertFrame>(json, "insertFrameDefault");
    d.speechSpans = decodeSilently<SpeechSpans>(json, "speechSpans").value_or(SpeechSpans{});
    d.captionShift = decodeSilently<double>(json, "captionShift").value_or(0);
    d.captionsFollowSpeech = decodeSilently<bool>(json, "captionsFollowSpeech").value_or(true);
    d.groups = decodeLossyArray<TimelineGroup>(json, "groups", unreadable, decoder)
                   .value_or(std::vector<TimelineGroup>{});
    d.cover = decodeSilently<ProjectCover>(json, "cover");
    d.pruneGroups();
    if (std::optional<bool> linked = decodeSilently<bool>(json, "linkOverlaysToMain"))
        d.linkOverlaysToMain = *linked;
    else
        unlinkFullLengthPictures(d);
    if (!decoder.flag(redivSkipLayerSettle))
        d.settleLayersAfterDecode();
    return d;
}

JSONValue JSONCoding<TimelineDocument>::encode(const TimelineDocument& d) {
    JSONValue::Object out;
    writeList(out, "tracks", d.tracks, d.unreadable);
    encodeField(out, "renderSize", d.renderSize);
    encodeField(out, "frameRate", d.frameRate);
    encodeField(out, "frameRateIsExplicit", d.frameRateIsExplicit);
    writeList(out, "overlays", d.overlays, d.unreadable);
    writeList(out, "hiddenOverlayKinds", d.hiddenOverlayKinds, d.unreadable);
    writeList(out, "markers", d.markers, d.unreadable);
    encodeField(out, "linkOverlaysToMain", d.linkOverlaysToMain);
    writeList(out, "effects", d.effects, d.unreadable);
    encodeField(out, "effectsHidden", d.effectsHidden);
    auto keptVoice = d.unreadable.values.find("voiceAudio");
    if (d.voiceAudio.empty() && keptVoice != d.unreadable.values.end())
        out.insert_or_assign("voiceAudio", keptVoice->second);
    else
        encodeField(out, "voiceAudio", d.voiceAudio);
    encodeFieldIfPresent(out, "captionRowID", d.captionRowID);
    if (!d.speechSpans.empty())
        encodeField(out, "speechSpans", d.speechSpans);
    encodeFieldIfPresent(out, "insertFrameDefault", d.insertFrameDefault);
    if (d.captionShift != 0)
        encodeField(out, "captionShift", d.captionShift);
    const auto* keptGroups = d.unreadable.preserved("groups");
    if (!d.groups.empty() || (keptGroups && !keptGroups->empty()) || d.unreadable.values.count("groups"))
        writeList(out, "groups", d.groups, d.unreadable);
    encodeFieldIfPresent(out, "cover", d.cover);
    if (!d.captionsFollowSpeech)
        encodeField(out, "captionsFollowSpeech", false);
    return out;
}

} // namespace rediv
