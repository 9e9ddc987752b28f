#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/json_coding.h"
#include "base/lenient_json.h"
#include "base/uuid.h"
#include "project/project_date_json.h"
#include "timeline/timeline_document.h"

namespace rediv {

// One source range of a sub-clip variant, in milliseconds of the clip's source.
struct VariantPick {
    UUID id;
    std::string clip; // the clip's name as proposed, with or without extension
    double sourceStartMS = 0;
    double sourceEndMS = 0;
    std::string note;

    // (end − start) / 1000 seconds, 0 when negative.
    double durationSeconds() const;

    friend bool operator==(const VariantPick&, const VariantPick&) = default;
};

// A sub-clip variant kept in project.json. Keys this record does not know,
// unreadable picks, and a stored timeline this version cannot read (under
// "edited"), are kept and written back unchanged. "handEdited" is written
// only with "edited", "needsCaptions" only when true.
struct ClipVariant {
    UUID id;
    std::string title;
    std::string angle;
    std::string why;
    std::vector<VariantPick> picks;
    std::optional<std::string> exportedPath;
    std::optional<TimelineDocument> edited;
    std::optional<ProjectDate> enrichedAt;
    bool handEdited = false;
    bool needsCaptions = false;
    UnreadableJSON unreadable;

    // Sum over the picks of max(0, (end − start) / 1000) seconds.
    double durationSeconds() const;
    // The distinct clip names of the picks, in first-use order.
    std::vector<std::string> sourceClipNames() const;

    friend bool operator==(const ClipVariant&, const ClipVariant&) = default;
};

// The agent's JSON for one proposed variant (snake_case milliseconds), read
// strictly: a missing required key or a value of the wrong type (a number
// written as text included) makes it unreadable. Never written.
struct VariantWire {
    struct Pick {
        std::string clip;
        double sourceStartMS = 0;
        double sourceEndMS = 0;
        std::optional<std::string> note;
        // Required: "clip", "source_start_ms", "source_end_ms"; "note" may be missing or null.
        static Result<Pick> read(const JSONValue& json);
        friend bool operator==(const Pick&, const Pick&) = default;
    };
    std::string title;
    std::optional<std::string> angle;
    std::optional<std::string> why;
    std::vector<Pick> picks;

    // A new variant with new ids, no timeline, no dates and both flags false.
    ClipVariant model() const;

    // Required: "title" and "picks" (may be empty); "angle" and "why" may be missing or null.
    static Result<VariantWire> read(const JSONValue& json);
    // The whole answer, one JSON array; its first unreadable element fails it,
    // with a Thai message for the user.
    static Result<std::vector<VariantWire>> readAnswer(const JSONValue& json);

    friend bool operator==(const VariantWire&, const VariantWire&) = default;
};

template <> struct JSONCoding<VariantPick> {
    static std::string typeName() { return "VariantPick"; }
    static Result<VariantPick> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const VariantPick& pick);
};

// Unreadable when not an object, or when "id", "title", "angle" or "why" is of
// the wrong type; the holder keeps such a variant raw at its position.
template <> struct JSONCoding<ClipVariant> {
    static std::string typeName() { return "ClipVariant"; }
    static Result<ClipVariant> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const ClipVariant& variant);
};

} // namespace rediv
