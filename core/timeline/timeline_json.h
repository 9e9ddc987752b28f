#pragma once

#include "base/json_coding.h"
#include "timeline/timeline_document.h"

// The JSON form of the timeline: lenient reading that keeps what it cannot
// read (set-aside tracks and segments go back in place on writing) and notes
// one issue line per problem; writing fails only on a NaN or infinity.

namespace rediv {

template <> struct JSONCoding<RenderSize> {
    static std::string typeName() { return "RenderSize"; }
    static Result<RenderSize> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const RenderSize& size);
    static std::string describe(const RenderSize& size);
};

// Unreadable when not an object or when sourceURL or duration is missing or bad.
template <> struct JSONCoding<TimelineSegment> {
    static std::string typeName() { return "TimelineSegment"; }
    static Result<TimelineSegment> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const TimelineSegment& segment);
    static void write(JSONTextWriter& out, const TimelineSegment& segment);
};

// Unreadable when not an object or when its kind is present and bad.
template <> struct JSONCoding<TimelineTrack> {
    static std::string typeName() { return "TimelineTrack"; }
    static Result<TimelineTrack> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const TimelineTrack& track);
    static void write(JSONTextWriter& out, const TimelineTrack& track);
};

// Fails only when the value is not an object. Ends with group pruning, the
// link migration of documents that never stored `linkOverlaysToMain`, and the
// layer settle (skipped when the decoder's "rediv.skipLayerSettle" is true).
template <> struct JSONCoding<TimelineDocument> {
    static std::string typeName() { return "TimelineDocument"; }
    static Result<TimelineDocument> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const TimelineDocument& document);
    static void write(JSONTextWriter& out, const TimelineDocument& document);
};

} // namespace rediv
