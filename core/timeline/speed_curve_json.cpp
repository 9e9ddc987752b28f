#include "timeline/record_json.h"
#include "timeline/speed_curve.h"

namespace rediv {

JSONValue JSONCoding<SpeedPoint>::encode(const SpeedPoint& point) {
    JSONValue object = JSONValue::object();
    object["x"] = point.x;
    object["speed"] = point.speed;
    return object;
}

Result<SpeedPoint> JSONCoding<SpeedPoint>::decode(const JSONValue& value, const JSONDecoder&) {
    if (!value.isObject())
        return Error::invalidInput("SpeedPoint: not an object");
    SpeedPoint point;
    if (readNumber(value, "x", point.x) != MemberRead::Ok)
        return Error::invalidInput("SpeedPoint: unreadable \"x\"");
    if (readNumber(value, "speed", point.speed) != MemberRead::Ok)
        return Error::invalidInput("SpeedPoint: unreadable \"speed\"");
    return point;
}

JSONValue JSONCoding<SpeedCurve>::encode(const SpeedCurve& curve) {
    JSONValue object = JSONValue::object();
    JSONValue list = JSONValue::array();
    for (const SpeedPoint& point : curve.points)
        list.push(JSONCoding<SpeedPoint>::encode(point));
    object["points"] = std::move(list);
    object["preset"] = rawValue(curve.preset);
    if (!curve.isFullDomain()) {
        object["domainStart"] = curve.domainStart;
        object["domainEnd"] = curve.domainEnd;
    }
    if (curve.muteFast)
        object["muteFast"] = *curve.muteFast;
    return object;
}

Result<SpeedCurve> JSONCoding<SpeedCurve>::decode(const JSONValue& value, const JSONDecoder& decoder) {
    if (!value.isObject())
        return Error::invalidInput("SpeedCurve: not an object");
    // One bad point spoils the whole list, which then reads as empty and
    // sanitises to the flat curve.
    std::vector<SpeedPoint> points;
    if (const JSONValue* list = presentMember(value, "points"); list != nullptr && list->isArray()) {
        for (const JSONValue& element : list->asArray()) {
            Result<SpeedPoint> point = JSONCoding<SpeedPoint>::decode(element, decoder);
            if (!point) {
                points.clear();
                break;
            }
            points.push_back(*point);
        }
    }
    SpeedCurvePreset preset = SpeedCurvePreset::custom;
    (void)readEnumeration(value, "preset", preset);
    double start = 0;
    if (readNumber(value, "domainStart", start) != MemberRead::Ok)
        start = 0;
    double end = 1;
    if (readNumber(value, "domainEnd", end) != MemberRead::Ok)
        end = 1;
    std::optional<bool> muteFast;
    if (bool flag = false; readBoolean(value, "muteFast", flag) == MemberRead::Ok)
        muteFast = flag;
    return SpeedCurve(std::move(points), preset, start, end, muteFast);
}

} // namespace rediv
