#include "timeline/timeline_marker.h"

#include "base/rediv_format.h"
#include "timeline/record_json.h"

namespace rediv {

std::string TimelineMarker::label() const {
    std::string text = "#" + std::to_string(number) + " " + RedivFormat::timecode(start);
    if (!isPoint())
        text += "\u2013" + RedivFormat::timecode(end);
    return text;
}

Result<TimelineMarker> JSONCoding<TimelineMarker>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isObject())
        return typeMismatch("TimelineMarker", json);
    TimelineMarker marker;
    (void)readUUID(json, "id", marker.id);
    (void)readInteger(json, "number", marker.number);
    (void)readNumber(json, "start", marker.start);
    marker.end = marker.start;
    (void)readNumber(json, "end", marker.end);
    (void)readText(json, "note", marker.note);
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
