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
template <typename Fields, typename T>
void writeList(Fields& out, std::string_view key, const std::vector<T>& values, const UnreadableJSON& unreadable) {
    if (values.empty()) {
        auto kept = unreadable.values.find(key);
        if (kept != unreadable.values.end()) {
            out.raw(key, kept->second);
            return;
        }
    }
    mergedListField(out, key, values, unreadable.preserved(key));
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

namespace {

template <typename Fields> void segmentFields(Fields& out, const TimelineSegment& s) {
    // In key byte order, so the text is written in one pass (see JSONTextWriter).
    out.field("audioFadeIn", s.audioFadeIn);
    out.field("audioFadeOut", s.audioFadeOut);
    out.fieldIfPresent("audioMuted", s.audioMuted);
    out.fieldIfPresent("audioVolume", s.audioVolume);
    out.fieldIfPresent("backgroundRemoval", s.backgroundRemoval);
    out.fieldIfPresent("color", s.color);
    out.field("duration", s.duration);
    out.fieldIfPresent("fromFootage", s.fromFootage);
    out.field("id", s.id);
    out.fieldIfPresent("insertFrame", s.insertFrame);
    out.field("keyframes", s.keyframes);
    out.field("label", s.label);
    out.fieldIfPresent("linkedToMain", s.linkedToMain);
    out.field("offsetX", s.offsetX);
    out.field("offsetY", s.offsetY);
    out.field("opacity", s.opacity);
    out.fieldIfPresent("pictureTrim", s.pictureTrim);
    out.field("provenance", s.provenance);
    out.field("rotationDegrees", s.rotationDegrees);
    out.field("scale", s.scale);
    out.fieldIfPresent("soundFile", s.soundFile);
    out.field("sourceStart", s.sourceStart);
    out.field("sourceURL", s.sourceURL);
    out.fieldIfPresent("speaker", s.speaker);
    out.field("speed", s.speed);
    out.fieldIfPresent("speedCurve", s.speedCurve);
    out.fieldIfPresent("splitPrior", s.splitPrior);
    out.fieldIfPresent("stabilize", s.stabilize);
    out.field("state", s.state);
    out.fieldIfPresent("stem", s.stem);
    out.field("timelineStart", s.timelineStart);
    out.field("transitionKind", s.transitionKind);
    out.field("transitionOutSeconds", s.transitionOutSeconds);
    out.field("transitionParams", s.transitionParams);
    out.fieldIfPresent("voiceOver", s.voiceOver);
}

} // namespace

JSONValue JSONCoding<TimelineSegment>::encode(const TimelineSegment& s) {
    JSONObjectFields out;
    segmentFields(out, s);
    return std::move(out.object);
}

void JSONCoding<TimelineSegment>::write(JSONTextWriter& writer, const TimelineSegment& s) {
    JSONTextFields out(writer);
    segmentFields(out, s);
    out.close();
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

namespace {

template <typename Fields> void trackFields(Fields& out, const TimelineTrack& t) {
    // In key byte order, as the segment's.
    out.fieldIfPresent("duckDB", t.duckDB);
    out.field("duckedByVoice", t.duckedByVoice);
    out.fieldIfPresent("forward", t.forward);
    out.field("id", t.id);
    out.field("includesSourceAudio", t.includesSourceAudio);
    out.field("isHidden", t.isHidden);
    if (t.isItemRow)
        out.field("isItemRow", true);
    out.field("isLocked", t.isLocked);
    out.field("isMagnetic", t.isMagnetic);
    out.field("isMuted", t.isMuted);
    out.field("kind", t.kind);
    out.fieldIfPresent("musicStyle", t.musicStyle);
    out.field("name", t.name);
    writeList(out, "segments", t.segments, t.unreadable);
    out.field("volume", t.volume);
}

} // namespace

JSONValue JSONCoding<TimelineTrack>::encode(const TimelineTrack& t) {
    JSONObjectFields out;
    trackFields(out, t);
    return std::move(out.object);
}

void JSONCoding<TimelineTrack>::write(JSONTextWriter& writer, const TimelineTrack& t) {
    JSONTextFields out(writer);
    trackFields(out, t);
    out.close();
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

namespace {

template <typename Fields> void documentFields(Fields& out, const TimelineDocument& d) {
    // In key byte order, as the segment's.
    out.fieldIfPresent("captionRowID", d.captionRowID);
    if (d.captionShift != 0)
        out.field("captionShift", d.captionShift);
    if (!d.captionsFollowSpeech)
        out.field("captionsFollowSpeech", false);
    out.fieldIfPresent("cover", d.cover);
    writeList(out, "effects", d.effects, d.unreadable);
    out.field("effectsHidden", d.effectsHidden);
    out.field("frameRate", d.frameRate);
    out.field("frameRateIsExplicit", d.frameRateIsExplicit);
    const auto* keptGroups = d.unreadable.preserved("groups");
    if (!d.groups.empty() || (keptGroups && !keptGroups->empty()) || d.unreadable.values.count("groups"))
        writeList(out, "groups", d.groups, d.unreadable);
    writeList(out, "hiddenOverlayKinds", d.hiddenOverlayKinds, d.unreadable);
    out.fieldIfPresent("insertFrameDefault", d.insertFrameDefault);
    out.field("linkOverlaysToMain", d.linkOverlaysToMain);
    writeList(out, "markers", d.markers, d.unreadable);
    writeList(out, "overlays", d.overlays, d.unreadable);
    out.field("renderSize", d.renderSize);
    if (!d.speechSpans.empty())
        out.field("speechSpans", d.speechSpans);
    writeList(out, "tracks", d.tracks, d.unreadable);
    auto keptVoice = d.unreadable.values.find("voiceAudio");
    if (d.voiceAudio.empty() && keptVoice != d.unreadable.values.end())
        out.raw("voiceAudio", keptVoice->second);
    else
        out.field("voiceAudio", d.voiceAudio);
}

} // namespace

JSONValue JSONCoding<TimelineDocument>::encode(const TimelineDocument& d) {
    JSONObjectFields out;
    documentFields(out, d);
    return std::move(out.object);
}

void JSONCoding<TimelineDocument>::write(JSONTextWriter& writer, const TimelineDocument& d) {
    JSONTextFields out(writer);
    documentFields(out, d);
    out.close();
}

} // namespace rediv
