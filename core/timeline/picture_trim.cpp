#include "timeline/picture_trim.h"

#include <cmath>

#include "timeline/music_loop.h"
#include "timeline/timeline_segment.h"

namespace rediv {

PictureTrim PictureTrim::of(const TimelineSegment& segment) {
    PictureTrim trim;
    trim.duration = segment.duration;
    trim.speed = segment.speed;
    trim.speedCurve = segment.speedCurve;
    trim.timelineStart = segment.timelineStart;
    trim.sourceStart = segment.sourceStart;
    if (MusicLoop::isMade(segment.sourceURL))
        trim.fadeOut = segment.audioFadeOut;
    return trim;
}

bool PictureTrim::matches(const TimelineSegment& segment) const {
    return std::abs(segment.timelineStart - timelineStart) < 0.000001 &&
           std::abs(segment.sourceStart - sourceStart) < 0.000001;
}

Result<PictureTrim> JSONCoding<PictureTrim>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("PictureTrim", json);
    PictureTrim trim;
    for (auto [key, field] : {std::pair<std::string_view, double*>{"duration", &trim.duration},
                              {"speed", &trim.speed},
                              {"timelineStart", &trim.timelineStart},
                              {"sourceStart", &trim.sourceStart}}) {
        Result<double> value = decodeField<double>(json, key, decoder);
        if (!value)
            return value.error();
        *field = *value;
    }
    Result<std::optional<SpeedCurve>> curve = decodeFieldIfPresent<SpeedCurve>(json, "speedCurve", decoder);
    if (!curve)
        return curve.error();
    trim.speedCurve = std::move(*curve);
    Result<std::optional<SegmentState>> parked = decodeFieldIfPresent<SegmentState>(json, "parkedFrom", decoder);
    if (!parked)
        return parked.error();
    trim.parkedFrom = *parked;
    Result<std::optional<double>> fadeOut = decodeFieldIfPresent<double>(json, "fadeOut", decoder);
    if (!fadeOut)
        return fadeOut.error();
    trim.fadeOut = *fadeOut;
    return trim;
}

JSONValue JSONCoding<PictureTrim>::encode(const PictureTrim& trim) {
    JSONValue::Object object;
    object["duration"] = trim.duration;
    object["speed"] = trim.speed;
    encodeFieldIfPresent(object, "speedCurve", trim.speedCurve);
    object["timelineStart"] = trim.timelineStart;
    object["sourceStart"] = trim.sourceStart;
    encodeFieldIfPresent(object, "parkedFrom", trim.parkedFrom);
    encodeFieldIfPresent(object, "fadeOut", trim.fadeOut);
    return object;
}

} // namespace rediv
