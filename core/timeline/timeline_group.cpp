#include "timeline/timeline_group.h"

namespace rediv {

Result<TimelineGroup> JSONCoding<TimelineGroup>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("TimelineGroup", json);
    TimelineGroup group;
    auto id = decodeFieldIfPresent<UUID>(json, "id", decoder);
    if (!id)
        return id.error();
    if (*id)
        group.id = **id;
    auto name = decodeFieldIfPresent<std::string>(json, "name", decoder);
    if (!name)
        return name.error();
    group.name = name->value_or("");
    auto color = decodeFieldIfPresent<std::int64_t>(json, "colorIndex", decoder);
    if (!color)
        return color.error();
    group.colorIndex = color->value_or(0);
    auto members = decodeFieldIfPresent<std::vector<UUID>>(json, "members", decoder);
    if (!members)
        return members.error();
    group.members = members->value_or(std::vector<UUID>{});
    return group;
}

JSONValue JSONCoding<TimelineGroup>::encode(const TimelineGroup& group) {
    JSONValue::Object out;
    encodeField(out, "id", group.id);
    encodeField(out, "name", group.name);
    encodeField(out, "colorIndex", group.colorIndex);
    encodeField(out, "members", group.members);
    return out;
}

} // namespace rediv
