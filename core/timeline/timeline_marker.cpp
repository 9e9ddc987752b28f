#include "timeline/timeline_marker.h"

#include <cmath>
#include <cstdio>

#include "base/saturating.h"
#include "timeline/record_json.h"

namespace rediv {

std::string markerTimecode(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        return "0:00";
    const std::int64_t whole = saturatingCast<std::int64_t>(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(whole / 60),
                  static_cast<long long>(whole % 60));
    return text;
}

std::string TimelineMarker::label() const {
    std::string text = "#" + std::to_string(number) + " " + markerTimecode(start);
    if (!isPoint())
        text += "\u2013" + markerTimecode(end);
    return text;
}

Result<TimelineMarker> JSONCoding<TimelineMarker>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isObject())
        return typeMismatch("TimelineMarker", json);
    TimelineMarker marker;
    (void)recordjson::uuid(json, "id", marker.id);
    (void)recordjson::integer(json, "number", marker.number);
    (void)recordjson::number(json, "start", marker.start);
    marker.end = marker.start;
    (void)recordjson::number(json, "end", marker.end);
    (void)recordjson::text(json, "note", marker.note);
    return marker;
}

JSONValue JSONCoding<TimelineMarker>::encode(const TimelineMarker& marker) {
    JSONValue::Object object;
    encodeField(object, "id", marker.id);
    object["number"] = marker.number;
    object["start"] = marker.start;
    object["end"] = marker.end;
    object["note"] = marker.note;
    return object;
}

} // namespace rediv
