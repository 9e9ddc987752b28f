#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/json_coding.h"
#include "base/uuid.h"

namespace rediv {

// A user group: items (segments, overlay items, video effects) moved and cut as one.
struct TimelineGroup {
    static constexpr std::int64_t paletteCount = 8;

    UUID id = UUID::random();
    std::string name;
    std::int64_t colorIndex = 0; // 0…7; a stored value outside is kept as it is
    std::vector<UUID> members;   // in timeline order when made by makeGroup

    friend bool operator==(const TimelineGroup&, const TimelineGroup&) = default;
};

// Missing keys take their defaults; a wrongly typed key makes the group unreadable.
template <> struct JSONCoding<TimelineGroup> {
    static std::string typeName() { return "TimelineGroup"; }
    static Result<TimelineGroup> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const TimelineGroup& group);
};

} // namespace rediv
