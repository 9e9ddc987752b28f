#pragma once

#include <cstdint>
#include <string>

#include "base/json_coding.h"
#include "base/uuid.h"

namespace rediv {

// A numbered point or range on the timeline, shown as "#" and the number.
// A point marker ends less than 0.05 s after it starts.
struct TimelineMarker {
    UUID id = UUID::random();
    std::int64_t number = 0;
    double start = 0; // timeline seconds
    double end = 0;
    std::string note;

    // False when either time is not a number.
    bool isPoint() const { return end - start < 0.05; }
    // "#3 1:05" for a point, "#2 0:05–0:12" for a range.
    std::string label() const;

    friend bool operator==(const TimelineMarker&, const TimelineMarker&) = default;
};

// Every key is read on its own and a bad value counts as missing: a fresh id,
// number 0, start 0, end = start, an empty note. Only a value that is not an
// object fails. All five keys are always written.
template <> struct JSONCoding<TimelineMarker> {
    static std::string typeName() { return "TimelineMarker"; }
    static Result<TimelineMarker> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const TimelineMarker& marker);
};

} // namespace rediv
